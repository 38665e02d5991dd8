/*
 * A loopback HTTP server standing in for the device. Start opens listeners, and an accept thread
 * polls them and runs each accepted connection on its own thread. Serve reads one request, logs
 * it, dispatches it by path to a connection handler or a reply handler (404 otherwise), applies
 * any scripted fault, sends the reply and closes. Profile state, handlers, faults, the request log
 * and the last reply's writes are shared under mutex_, and the connection list under
 * connectionsMutex_. The eventfd stopEvent_ wakes every blocking wait in connections on Stop, and
 * acceptWake_ ends the accept thread, which must be stopped whenever listeners_ changes.
 */
#include "simulator/DeviceSimulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <random>

namespace devicesim {

namespace {

using Clock = std::chrono::steady_clock;

// ReadRequest gives up once more than this has arrived without a blank line ending the header.
constexpr std::size_t kRequestHeaderLimit = 64 * 1024;
constexpr std::size_t kRequestBodyLimit = 16 * 1024 * 1024;
// The limit applies to each wait for data, not to the whole request.
constexpr Millis kIdleLimit{10000};  // a client that sends nothing for this long is dropped
// Start picks ports from this range: 8976 ports in all.
constexpr std::uint16_t kLowestPort = 1024;
constexpr std::uint16_t kHighestPort = 9999;

// Strings of different length are unequal, and the rest is compared byte by byte after tolower.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Waits for the handle to be ready or the stop event; false on stop or time-out.
bool WaitReady(int handle, short events, int stopEvent, Millis timeout) {
    // Returns false when the stop event is readable even if the handle is ready too, and also on
    // time-out or a poll error. After EINTR the wait restarts with the full timeout.
    pollfd fds[2] = {{handle, events, 0}, {stopEvent, POLLIN, 0}};
    for (;;) {
        int result = ::poll(fds, 2, static_cast<int>(timeout.count()));
        if (result < 0 && errno == EINTR)
            continue;
        return result > 0 && fds[1].revents == 0;
    }
}

}  // namespace

// --- Request -----------------------------------------------------------------------

std::optional<std::string> Request::Param(std::string_view key) const {
    for (const auto& [name, value] : query)
        if (name == key)
            return value;
    return std::nullopt;
}

// Splits at the first blank line: the lines before it are the request line and header lines, and
// the rest is the body. Without a blank line, all the text counts as header and the body stays
// empty. For example, "GET /a?x=1&y HTTP/1.1" gives method GET, path "/a" and query (x,1),(y,"").
Request ParseRequest(std::string raw, bool complete) {
    Request request;
    request.raw = std::move(raw);
    request.complete = complete;
    const std::string& text = request.raw;
    std::size_t headerEnd = text.find("\r\n\r\n");
    std::size_t lineStart = 0;
    bool first = true;
    const std::size_t headerLimit = headerEnd == std::string::npos ? text.size() : headerEnd;
    while (lineStart < headerLimit) {
        std::size_t lineEnd = text.find("\r\n", lineStart);
        if (lineEnd == std::string::npos || lineEnd > headerLimit)
            lineEnd = headerLimit;
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        if (first)
            request.requestLine = std::move(line);
        else
            request.headerLines.push_back(std::move(line));
        first = false;
        // Skips the CRLF. When lineEnd was clamped to headerLimit, this moves past it and ends the
        // loop.
        lineStart = lineEnd + 2;
    }
    if (headerEnd != std::string::npos)
        request.body = text.substr(headerEnd + 4);

    // The target runs from the method to the protocol at the line's end, so
    // a value's blanks stay in it; values are read as sent, nothing decoded.
    std::string_view line = request.requestLine;
    std::size_t space = line.find(' ');
    request.method = std::string(line.substr(0, space));
    if (space != std::string_view::npos) {
        std::string_view rest = line.substr(space + 1);
        // The last " HTTP/" ends the target. Without it the target stops at the next space, and
        // without any space the method is the whole line and the target is empty.
        const std::size_t protocol = rest.rfind(" HTTP/");
        request.target = std::string(rest.substr(0, protocol == std::string_view::npos ? rest.find(' ') : protocol));
    }
    std::string_view target = request.target;
    std::size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        std::string_view params = target.substr(question + 1);
        // Pairs keep their order and duplicates, and Param returns the first. An empty piece from
        // "&&" adds an empty name with an empty value.
        while (!params.empty()) {
            std::string_view piece = params.substr(0, params.find('&'));
            // The min covers the last piece, which has no '&' after it.
            params.remove_prefix(std::min(params.size(), piece.size() + 1));
            std::size_t equals = piece.find('=');
            request.query.emplace_back(std::string(piece.substr(0, equals)),
                                       equals == std::string_view::npos ? std::string()
                                                                        : std::string(piece.substr(equals + 1)));
        }
    }
    return request;
}

// --- Connection ----------------------------------------------------------------------

bool Connection::Pause(Millis duration) {
    // Returns true once the duration has passed and false if the stop event fires. The ceil makes
    // a sub-millisecond remainder still wait 1 ms, and a poll error just loops to recompute what
    // is left.
    pollfd fd{stopEvent_, POLLIN, 0};
    const auto until = Clock::now() + duration;
    for (;;) {
        auto left = std::chrono::ceil<Millis>(until - Clock::now()).count();
        if (left <= 0)
            return true;
        int result = ::poll(&fd, 1, static_cast<int>(left));
        if (result > 0)
            return false;
        if (result == 0)
            return true;
    }
}

bool Connection::Send(std::string_view bytes) {
    // Each call's requested size is recorded before sending, even if the send fails, and
    // LastReplyWrites reports these sizes.
    writes_.push_back(bytes.size());
    while (!bytes.empty()) {
        if (!WaitReady(handle_, POLLOUT, stopEvent_, kIdleLimit))
            return false;
        // MSG_NOSIGNAL keeps a vanished client from raising SIGPIPE. Readiness comes from
        // WaitReady, so a non-blocking send is used and partial sends loop.
        ssize_t sent = ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Discards incoming data until the client closes, an error occurs, the stop event fires or 60 s
// pass with nothing received.
void Connection::WaitUntilClientLeaves() {
    char scratch[4096];
    while (WaitReady(handle_, POLLIN, stopEvent_, Millis(60000))) {
        ssize_t got = ::recv(handle_, scratch, sizeof scratch, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return;
    }
}

std::string Connection::Receive(std::size_t count, Millis idle) {
    std::string bytes;
    char scratch[4096];
    while (bytes.size() < count && WaitReady(handle_, POLLIN, stopEvent_, idle)) {
        // The read size is capped so the result never exceeds count. It returns fewer bytes on
        // idle time-out, stop, close or error.
        ssize_t got = ::recv(handle_, scratch, std::min(sizeof scratch, count - bytes.size()), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        bytes.append(scratch, static_cast<std::size_t>(got));
    }
    return bytes;
}

// closeWithoutReply sends nothing, and Serve then closes. silent holds the connection open until
// the client leaves. Otherwise the delay comes first, then each piece followed by piecePause, then
// the rest in one Send. With pieces {5,3} and a 20-byte reply, the writes are 5, 3 and 12. Pieces
// beyond the reply are cut or skipped.
bool Connection::SendReply(const Reply& reply) {
    if (reply.closeWithoutReply)
        return true;
    if (reply.silent) {
        WaitUntilClientLeaves();
        return true;
    }
    if (reply.delay.count() > 0 && !Pause(reply.delay))
        return false;
    const std::string bytes = reply.WireBytes();
    std::string_view rest = bytes;
    if (!reply.pieces.empty()) {
        // Small writes must leave as separate segments.
        int on = 1;
        ::setsockopt(handle_, SOL_TCP, TCP_NODELAY, &on, sizeof on);
    }
    for (std::size_t piece : reply.pieces) {
        if (rest.empty())
            break;
        piece = std::min(piece, rest.size());
        if (!Send(rest.substr(0, piece)) || !Pause(reply.piecePause))
            return false;
        rest.remove_prefix(piece);
    }
    return Send(rest);
}

// --- DeviceSimulator ------------------------------------------------------------------

DeviceSimulator::DeviceSimulator(DeviceProfile profile) {
    // The event handles are created before the handlers are installed and before any listener
    // exists.
    state_.profile = std::move(profile);
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    acceptWake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    InstallDeviceHandlers(*this);
}

DeviceSimulator::~DeviceSimulator() {
    // Stop joins every thread that polls the event handles before those handles are closed.
    Stop();
    ::close(stopEvent_);
    ::close(acceptWake_);
}

// Listens on loopback only, with a backlog of 64. SO_REUSEADDR lets SetRefusing or a restart bind
// a port that was just closed.
bool DeviceSimulator::OpenListener(std::uint16_t port) {
    int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    int on = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(handle, 64) != 0) {
        ::close(handle);
        return false;
    }
    listeners_.emplace_back(handle, port);
    return true;
}

// Starts at a random offset and walks consecutive ports with wrap-around. For example, offset 8975
// tries 9999 and then 1024. Ports already in ports_, or that fail to bind, are skipped. Ports that
// did open stay open even when fewer than portCount were found, which returns false.
bool DeviceSimulator::Start(int portCount) {
    std::vector<std::uint16_t> chosen;
    // AcceptLoop builds its poll set from listeners_ once, so it is stopped before listeners are
    // added and restarted afterwards.
    StopAcceptLoop();
    std::mt19937 random{std::random_device{}()};
    const int span = kHighestPort - kLowestPort + 1;
    int candidate = static_cast<int>(random() % span);
    for (int tried = 0; tried < span && static_cast<int>(chosen.size()) < portCount; ++tried) {
        auto port = static_cast<std::uint16_t>(kLowestPort + (candidate + tried) % span);
        if (std::find(ports_.begin(), ports_.end(), port) == ports_.end() && OpenListener(port)) {
            chosen.push_back(port);
            ports_.push_back(port);
        }
    }
    StartAcceptLoop();
    return static_cast<int>(chosen.size()) == portCount;
}

// Ports that fail to open are not recorded, and the result is false if any failed.
bool DeviceSimulator::Start(const std::vector<std::uint16_t>& ports) {
    StopAcceptLoop();
    bool all = true;
    for (std::uint16_t port : ports) {
        if (OpenListener(port))
            ports_.push_back(port);
        else
            all = false;
    }
    StartAcceptLoop();
    return all;
}

// The order matters. New accepts stop and listeners close, then stopEvent_ is signalled so every
// connection's wait returns. ReapConnections then joins the connection threads, and the final read
// resets the counter. ports_ is kept, so Port and Ports still report the old numbers.
void DeviceSimulator::Stop() {
    StopAcceptLoop();
    for (auto& [handle, port] : listeners_)
        ::close(handle);
    listeners_.clear();
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stopEvent_, &one, sizeof one);
    ReapConnections(true);
    // A stopped simulator can start again.
    std::uint64_t count;
    ignored = ::read(stopEvent_, &count, sizeof count);
}

std::uint16_t DeviceSimulator::Port(std::size_t index) const {
    // An index past the known ports gives 0.
    return index < ports_.size() ? ports_[index] : 0;
}

std::vector<std::uint16_t> DeviceSimulator::Ports() const {
    return ports_;
}

// Refusing closes the listeners but keeps ports_, so clients get refused connections on the same
// numbers. Turning it off reopens those ports and ignores any bind failures.
void DeviceSimulator::SetRefusing(bool refuse) {
    StopAcceptLoop();
    for (auto& [handle, port] : listeners_)
        ::close(handle);
    listeners_.clear();
    if (!refuse)
        for (std::uint16_t port : ports_)
            OpenListener(port);
    StartAcceptLoop();
}

void DeviceSimulator::StartAcceptLoop() {
    // With no listener, no accept thread is started.
    if (!listeners_.empty())
        acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// The eventfd read resets the counter, so the next accept thread does not see the old wake at
// once.
void DeviceSimulator::StopAcceptLoop() {
    if (!acceptThread_.joinable())
        return;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(acceptWake_, &one, sizeof one);
    acceptThread_.join();
    std::uint64_t count;
    ignored = ::read(acceptWake_, &count, sizeof count);
}

// fds[i] lines up with listeners_[i], and the wake handle is last. The 500 ms timeout lets
// finished connection threads be reaped even when nothing arrives.
void DeviceSimulator::AcceptLoop() {
    std::vector<pollfd> fds;
    for (auto& [handle, port] : listeners_)
        fds.push_back({handle, POLLIN, 0});
    fds.push_back({acceptWake_, POLLIN, 0});
    for (;;) {
        int result = ::poll(fds.data(), fds.size(), 500);
        if (result < 0 && errno != EINTR)
            return;
        // A wake ends the loop before accepting, so pending connections stay in the backlog.
        if (fds.back().revents != 0)
            return;
        ReapConnections(false);
        for (std::size_t i = 0; i + 1 < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            int handle = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (handle < 0)
                continue;
            std::uint16_t port = listeners_[i].second;
            std::lock_guard lock(connectionsMutex_);
            // A std::list element keeps its address, so the thread's reference to entry stays
            // valid until it is reaped. The lock makes ReapConnections wait until the thread has
            // been assigned.
            auto& entry = connections_.emplace_back();
            entry.thread = std::thread([this, handle, port, &entry] {
                Serve(handle, port);
                entry.done = true;
            });
        }
    }
}

// Entries are spliced out under the lock and joined outside it. With all=true this joins every
// thread, so stopEvent_ must already be signalled or the join waits on open connections.
void DeviceSimulator::ReapConnections(bool all) {
    std::list<ConnectionThread> finished;
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            auto next = std::next(it);
            if (all || it->done)
                finished.splice(finished.end(), connections_, it);
            it = next;
        }
    }
    for (auto& entry : finished)
        entry.thread.join();
}

// Reads until the header plus Content-Length bytes have arrived. For example, a blank line at
// index 100 with Content-Length 10 makes wanted 114. On idle time-out, stop, close or a size
// limit, the bytes so far come back with complete=false, and nothing received gives nullopt.
std::optional<Request> DeviceSimulator::ReadRequest(int handle, std::uint16_t port) {
    std::string raw;
    char buffer[4096];
    std::size_t wanted = std::string::npos;  // total bytes, once the header is known
    bool complete = false;
    while (!complete) {
        if (!WaitReady(handle, POLLIN, stopEvent_, kIdleLimit))
            break;
        ssize_t got = ::recv(handle, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        raw.append(buffer, static_cast<std::size_t>(got));
        if (wanted == std::string::npos) {
            std::size_t headerEnd = raw.find("\r\n\r\n");
            if (headerEnd == std::string::npos) {
                if (raw.size() > kRequestHeaderLimit)
                    break;
                continue;
            }
            std::size_t bodyLength = 0;
            Request header = ParseRequest(raw.substr(0, headerEnd + 4), false);
            for (const auto& line : header.headerLines) {
                std::size_t colon = line.find(':');
                // The last Content-Length line wins, and a value strtoull cannot read counts as 0.
                if (colon != std::string::npos && EqualsNoCase(Trim(line.substr(0, colon)), "Content-Length"))
                    bodyLength = std::strtoull(std::string(Trim(line.substr(colon + 1))).c_str(), nullptr, 10);
            }
            if (bodyLength > kRequestBodyLimit)
                break;
            wanted = headerEnd + 4 + bodyLength;
        }
        // Bytes beyond wanted stay in raw and end up in the body.
        complete = raw.size() >= wanted;
    }
    if (raw.empty())
        return std::nullopt;
    Request request = ParseRequest(std::move(raw), complete);
    request.port = port;
    return request;
}

// Incomplete requests are logged but get no reply. A connection handler is preferred over a plain
// one.
void DeviceSimulator::Serve(int handle, std::uint16_t port) {
    std::optional<Request> request = ReadRequest(handle, port);
    if (request) {
        Log(*request);
        if (request->complete) {
            Connection connection(handle, stopEvent_);
            ConnectionHandler takeOver;
            ReplyHandler handler;
            {
                std::lock_guard lock(mutex_);
                if (auto found = connectionHandlers_.find(request->path); found != connectionHandlers_.end())
                    takeOver = found->second;
                else if (auto plain = handlers_.find(request->path); plain != handlers_.end())
                    handler = plain->second;
            }
            if (takeOver) {
                takeOver(*this, *request, connection);
            } else {
                Reply reply = handler ? handler(*this, *request) : Reply::WithStatus(404);
                std::optional<Fault> fault;
                // A fault keyed "path?Option=value" is taken before one keyed by the bare path.
                // The fault changes the reply after the handler has built it.
                if (auto option = request->Param("Option"))
                    fault = TakeFault(request->path + "?Option=" + *option);
                if (!fault)
                    fault = TakeFault(request->path);
                if (fault)
                    fault->apply(reply);
                connection.SendReply(reply);
                std::lock_guard lock(mutex_);
                // Each reply overwrites this, so the last connection to finish wins.
                lastReplyWrites_ = connection.Writes();
            }
        }
    }
    ::shutdown(handle, SHUT_WR);
    ::close(handle);
}

std::vector<std::size_t> DeviceSimulator::LastReplyWrites() const {
    std::lock_guard lock(mutex_);
    return lastReplyWrites_;
}

// The observer is copied under mutex_ and called without it, so it may call back into the
// simulator.
void DeviceSimulator::Log(const Request& request) {
    std::function<void(const Request&)> observer;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(request);
        observer = observer_;
    }
    logChanged_.notify_all();
    if (observer)
        observer(request);
}

DeviceState DeviceSimulator::State() const {
    // Returns a copy taken under the lock.
    std::lock_guard lock(mutex_);
    return state_;
}

void DeviceSimulator::Update(const std::function<void(DeviceState&)>& change) {
    std::lock_guard lock(mutex_);
    // change runs while mutex_ is held, so it must not call simulator methods that take mutex_.
    change(state_);
}

void DeviceSimulator::UpdateProfile(const std::function<void(DeviceProfile&)>& change) {
    std::lock_guard lock(mutex_);
    change(state_.profile);
}

void DeviceSimulator::SetHandler(const std::string& path, ReplyHandler handler) {
    std::lock_guard lock(mutex_);
    // A plain handler replaces a connection handler for the same path, since Serve would otherwise
    // prefer the connection handler.
    connectionHandlers_.erase(path);
    handlers_[path] = std::move(handler);
}

void DeviceSimulator::SetConnectionHandler(const std::string& path, ConnectionHandler handler) {
    std::lock_guard lock(mutex_);
    connectionHandlers_[path] = std::move(handler);
}

ConnectionHandler DeviceSimulator::ConnectionHandlerFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = connectionHandlers_.find(path);
    return found == connectionHandlers_.end() ? ConnectionHandler() : found->second;
}

void DeviceSimulator::SetReply(const std::string& path, Reply reply) {
    // The reply is copied into the handler, and every request to the path gets that same reply.
    SetHandler(path, [reply](DeviceSimulator&, const Request&) { return reply; });
}

void DeviceSimulator::AddFault(const std::string& path, Fault fault, int times) {
    std::lock_guard lock(mutex_);
    // Faults queue per path in the order they were added, and each keeps its remaining use count.
    faults_[path].push_back({std::move(fault), times});
}

void DeviceSimulator::AddFaultOnRequest(const std::string& path, int k, Fault fault) {
    // The k-th request gets the fault: the first k-1 take a no-op fault, then the fault follows
    // with AddFault's default count. For example, k=3 gives two no-op uses and then the fault.
    if (k > 1)
        AddFault(path, Fault{"none", [](Reply&) {}}, k - 1);
    AddFault(path, std::move(fault));
}

void DeviceSimulator::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<Fault> DeviceSimulator::TakeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The exact path is tried before "*", and only the front of a queue is used. A positive count
    // is decremented and removed at zero, so times 2 serves two requests. A count of 0 or less is
    // never removed.
    for (const std::string& key : {path, std::string("*")}) {
        auto found = faults_.find(key);
        if (found == faults_.end() || found->second.empty())
            continue;
        ScriptedFault& next = found->second.front();
        Fault fault = next.fault;
        if (next.times > 0 && --next.times == 0)
            found->second.pop_front();
        return fault;
    }
    return std::nullopt;
}

std::vector<Request> DeviceSimulator::Requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<Request> DeviceSimulator::RequestsFor(std::string_view path) const {
    std::vector<Request> matching;
    std::lock_guard lock(mutex_);
    for (const auto& request : log_)
        if (request.path == path)
            matching.push_back(request);
    return matching;
}

bool DeviceSimulator::WaitForRequests(std::size_t count, Millis timeout) const {
    std::unique_lock lock(mutex_);
    // True once the log holds at least count requests (incomplete ones included) before the
    // timeout ends.
    return logChanged_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

void DeviceSimulator::ClearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void DeviceSimulator::SetRequestObserver(std::function<void(const Request&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

bool DeviceSimulator::IsSession(const std::string& cookie) const {
    std::lock_guard lock(mutex_);
    return state_.sessions.count(cookie) != 0;
}

bool DeviceSimulator::NewHeaderRequested(const std::string& cookie) const {
    std::lock_guard lock(mutex_);
    auto found = state_.sessions.find(cookie);
    // An unknown cookie gives false.
    return found != state_.sessions.end() && found->second.newHeader;
}

}  // namespace devicesim
