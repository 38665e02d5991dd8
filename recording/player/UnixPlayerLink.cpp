/*
 * Implements the player link on a listening Unix-domain socket. The constructor picks a folder the
 * socket path fits in, binds the socket and starts one worker thread, which polls the listening
 * socket, a stop descriptor and each open connection. Each connection's bytes are cut into frames.
 * Hellos and copy-data answers are recorded under mutex_ and announced through changed_, and every
 * other frame goes to the notice handler. Calling threads start a player and wait for its hello,
 * send records and wait for their answers, post messages or forget a connection, all meeting the
 * worker through mutex_, changed_ and shared Connection objects.
 */
#include "recording/player/UnixPlayerLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "session/tools/CompanionPlayer.h"

namespace recording {

namespace {

// Connections beyond this count are accepted and closed at once.
constexpr std::size_t kMaxConnections = 16;
// How often a send that cannot go on looks at its time limit.
constexpr int kPollSliceMs = 50;

// Numbers each link made in this process, so two links in one process get different socket names.
std::atomic<unsigned> g_linkCounter{0};

bool FitsSocketAddress(const std::filesystem::path& path) {
    // Strictly less than the sun_path size leaves room for the terminating zero that the
    // constructor copies in.
    return path.string().size() < sizeof(sockaddr_un::sun_path);
}

// The longest name a socket of the link can have.
const std::string kLongestSocketName = "quenlo-player-4194304-4294967295.sock";

}  // namespace

// One accepted player connection, held by shared pointer so the link thread and senders can keep
// using it while another thread removes it from connections_.
struct UnixPlayerLink::Connection {
    explicit Connection(int f) : fd(f) {}
    // Closing here rather than in Close or Forget keeps the descriptor valid for any holder of the
    // shared pointer.
    ~Connection() { ::close(fd); }
    const int fd;
    pid_t hello = 0;                     // under the link's mutex
    std::vector<std::uint32_t> answered;  // under the link's mutex
    PlayerFrameReader reader;             // the link's thread only
    // Serializes whole frames, so two senders never interleave bytes on one connection.
    std::mutex writeMutex;
};

bool UnixPlayerLink::FolderFits(const std::filesystem::path& folder) {
    return FitsSocketAddress(folder / kLongestSocketName);
}

UnixPlayerLink::UnixPlayerLink(platform::Millis answerWait, std::filesystem::path folder)
    : answerWait_(answerWait), folder_(std::move(folder)) {
    const std::string name =
        "quenlo-player-" + std::to_string(::getpid()) + "-" + std::to_string(g_linkCounter.fetch_add(1)) + ".sock";
    const auto fits = [&name](const std::filesystem::path& place) { return FitsSocketAddress(place / name); };
    // When a folder was asked for, the problem text also names it as too long.
    if (folder_.empty() || !fits(folder_)) {
        const bool asked = !folder_.empty();
        ownFolder_ = asked ? platform::RunFolder::MakePrivate(fits) : platform::RunFolder::Make(fits);
        if (ownFolder_.Path().empty()) {
            problem_ = "no companion player can be reached: " +
                       (asked ? "the name of " + folder_.string() + " is too long for its socket, and " : std::string()) +
                       ownFolder_.Problem();
            return;
        }
        folder_ = ownFolder_.Path();
    }
    address_ = folder_ / name;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = address_.string();
    // The fit test guarantees the path plus its terminating zero fits in sun_path, so this copy
    // stays inside it.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        problem_ = std::string("no companion player can be reached: no socket: ") + std::strerror(errno);
        return;
    }
    ::unlink(path.c_str());
    // The unlink just before removes a socket file left at this path, which would otherwise make
    // bind fail.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 8) != 0) {
        problem_ = "no companion player can be reached: cannot listen at " + path + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    // If the wake descriptor or the thread fails, the socket is closed and its file removed, so
    // Listening reports false and StartPlayer returns 0.
    if (!stopWake_.Valid() || !thread_.Start([this](std::stop_token stop) { Run(stop); })) {
        problem_ = "no companion player can be reached: the link's thread cannot start";
        ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(path.c_str());
    }
}

UnixPlayerLink::~UnixPlayerLink() {
    // The thread is stopped before the listening descriptor is closed, since Run polls it.
    thread_.Stop();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(address_.c_str());
    }
    // A folder of the link's own holds nothing but its socket and the backups'
    // lock files; ownFolder_ removes it.
}

void UnixPlayerLink::Run(std::stop_token stop) {
    // The thread sleeps until a player calls or writes, or the stop request
    // rings the stop descriptor; a forgotten connection wakes it by its hang-up.
    const std::stop_callback ring(stop, [this] { stopWake_.Ring(); });
    while (!stop.stop_requested()) {
        // Connections are copied under the mutex so poll runs unlocked; one removed meanwhile
        // stays alive through its shared pointer until this pass ends.
        std::vector<std::pair<PlayerConnection, std::shared_ptr<Connection>>> open;
        {
            std::lock_guard lock(mutex_);
            open.assign(connections_.begin(), connections_.end());
        }
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}, {stopWake_.Fd(), POLLIN, 0}};
        for (auto& [id, c] : open)
            fds.push_back({c->fd, POLLIN, 0});
        // Errors and interruptions just start a new pass.
        if (::poll(fds.data(), fds.size(), -1) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                std::lock_guard lock(mutex_);
                if (connections_.size() < kMaxConnections)
                    connections_.emplace(nextId_++, std::make_shared<Connection>(fd));
                else
                    ::close(fd);
            }
        }
        // Entry i+2 matches open[i], because the first two entries are the listening socket and
        // the stop descriptor; any event, a hang-up included, leads to a read.
        for (std::size_t i = 0; i < open.size(); ++i)
            if (fds[i + 2].revents)
                Read(open[i].first, open[i].second);
    }
}

void UnixPlayerLink::Read(PlayerConnection id, const std::shared_ptr<Connection>& connection) {
    std::uint8_t chunk[4096];
    const ssize_t got = ::recv(connection->fd, chunk, sizeof(chunk), 0);
    // No data yet or an interrupted call leaves the connection open; zero bytes means the player
    // closed, and any other error closes it too.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        Close(id, connection);
        return;
    }
    const bool good = connection->reader.Receive({chunk, static_cast<std::size_t>(got)}, [&](const PlayerFrame& frame) {
        // The handler is copied under the mutex and called after releasing it, so it may call back
        // into the link without deadlocking.
        NoticeHandler handler;
        {
            std::lock_guard lock(mutex_);
            // The link keeps hellos and copy-data answers for WaitForHello and SendRecord; only
            // other messages reach the handler.
            if (frame.message == kPlayerHello) {
                connection->hello = static_cast<pid_t>(frame.lParam);
                helloConnection_ = id;
                helloPid_ = connection->hello;
            } else if (frame.message == kPlayerCopyData) {
                connection->answered.push_back(frame.wParam);
            } else {
                handler = handler_;
            }
        }
        // Woken for every frame, so each waiter rechecks its condition.
        changed_.notify_all();
        if (handler)
            handler(id, frame);
    });
    // After an oversized length the stream cannot be resynchronised, so the connection is dropped.
    if (!good)
        Close(id, connection);
}

void UnixPlayerLink::Close(PlayerConnection id, const std::shared_ptr<Connection>& connection) {
    {
        std::lock_guard lock(mutex_);
        // Counted only when this call removed the entry and no hello came on it, so a connection
        // that was already forgotten or closed is not counted again.
        if (connections_.erase(id) && connection->hello == 0)
            ++silentHangUps_;
    }
    ::shutdown(connection->fd, SHUT_RDWR);
    changed_.notify_all();
}

std::shared_ptr<UnixPlayerLink::Connection> UnixPlayerLink::Find(PlayerConnection id) {
    std::lock_guard lock(mutex_);
    const auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second;
}

pid_t UnixPlayerLink::StartPlayer(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    if (!Listening())
        return 0;
    {
        std::lock_guard lock(mutex_);
        // Clears what an earlier start left, so WaitForHello judges only what follows this start.
        silentHangUps_ = 0;
        helloConnection_ = 0;
        helloPid_ = 0;
    }
    // The player learns the socket path from the environment variable.
    return session::SpawnProgram(program, arguments, {std::string(kPlayerLinkVariable) + "=" + address_.string()});
}

PlayerHello UnixPlayerLink::WaitForHello(pid_t pid, platform::Millis timeout, std::stop_token stop) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
        // A hello takes precedence over hang-ups; a hello from a different process id is reported
        // as OtherProcess along with its connection.
        if (helloConnection_ != 0)
            return {helloPid_ == pid ? PlayerHello::Kind::Hello : PlayerHello::Kind::OtherProcess, helloConnection_};
        // A connection that closed before any hello counts as the player having gone.
        if (silentHangUps_ != 0)
            return {PlayerHello::Kind::Gone, 0};
        // ProgramRunning is called without the mutex, so the link thread can record frames
        // meanwhile.
        lock.unlock();
        const bool running = session::ProgramRunning(pid);
        lock.lock();
        // A hello may have come in just before the process ended.
        if (!running && helloConnection_ == 0)
            return {PlayerHello::Kind::Gone, 0};
        if (stop.stop_requested())
            return {PlayerHello::Kind::Stopped, 0};
        if (std::chrono::steady_clock::now() >= end)
            return {PlayerHello::Kind::Timeout, 0};
        // The 20 ms slices make sure process exit, a stop and the deadline are noticed even when
        // no frame arrives to notify.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

bool UnixPlayerLink::IsAlive(PlayerConnection connection, pid_t pid) {
    // Alive only while the link still holds the connection and the process runs; connection 0
    // never counts.
    return connection != 0 && Find(connection) != nullptr && session::ProgramRunning(pid);
}

bool UnixPlayerLink::Send(Connection& connection, const PlayerFrame& frame) {
    const auto bytes = EncodePlayerFrame(frame);
    // The deadline starts before writeMutex is taken, so time spent waiting behind another sender
    // counts too.
    const auto end = std::chrono::steady_clock::now() + answerWait_;
    std::lock_guard lock(connection.writeMutex);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the send then fails with an error
        // and returns false.
        const ssize_t n = ::send(connection.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{connection.fd, POLLOUT, 0};
        // Each poll waits at most 50 ms before the loop retries; example: with 200 ms left, up to
        // four full slices pass before the deadline ends the send.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kPollSliceMs))) < 0)
            return false;
    }
    return true;
}

bool UnixPlayerLink::SendRecord(PlayerConnection id, std::uint32_t record, std::span<const std::uint8_t> data) {
    const auto connection = Find(id);
    if (!connection)
        return false;
    {
        std::lock_guard lock(mutex_);
        // An earlier answer to the same record number is dropped first, so only an answer to this
        // send ends the wait.
        std::erase(connection->answered, record);
    }
    if (!Send(*connection, {kPlayerCopyData, record, 0, {data.begin(), data.end()}}))
        return false;
    std::unique_lock lock(mutex_);
    // Ends on the answer, on the connection's removal, or after answerWait_; the final check makes
    // a removal count as failure even if the answer also came.
    return changed_.wait_for(lock, answerWait_, [&] {
        return std::ranges::find(connection->answered, record) != connection->answered.end() ||
               !connections_.contains(id);
    }) && connections_.contains(id);
}

bool UnixPlayerLink::Post(PlayerConnection id, std::uint32_t message, std::uint32_t wParam, std::uint64_t lParam) {
    const auto connection = Find(id);
    // A post waits for no answer; only the send itself is bounded by answerWait_.
    return connection && Send(*connection, {message, wParam, lParam, {}});
}

void UnixPlayerLink::Forget(PlayerConnection id) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        const auto it = connections_.find(id);
        if (it == connections_.end())
            return;
        connection = it->second;
        // Removed before shutting down, so the hang-up the link thread then sees finds nothing to
        // erase and counts no silent hang-up.
        connections_.erase(it);
    }
    ::shutdown(connection->fd, SHUT_RDWR);
    changed_.notify_all();
}

void UnixPlayerLink::SetNoticeHandler(NoticeHandler handler) {
    std::lock_guard lock(mutex_);
    // Set under the mutex because Read copies it on the link thread.
    handler_ = std::move(handler);
}

}  // namespace recording
