/*
 * Answers the UDP search for the devices added to it. Start binds a socket and runs Run on its own
 * thread, which keeps each datagram from this machine in requests_ and hands it to Handle. Handle
 * builds 76-byte answers from devices_, and may change a device's address first. Send then writes
 * each answer to the loopback reply port, shaped by the fault settings. mutex_ guards the devices,
 * the request log and the fault settings, which tests change while the thread runs; Stop wakes the
 * blocking poll through the eventfd so the thread can be joined.
 */
#include "simulator/SearchResponder.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace devicesim {

namespace {

// Reads at most size bytes from at, stopping at the first zero byte, so a name that fills its
// whole field comes back without a terminator.
std::string TextAt(const std::vector<std::uint8_t>& r, std::size_t at, std::size_t size) {
    std::string text;
    for (std::size_t i = at; i < at + size && r[i] != 0; ++i)
        text += static_cast<char>(r[i]);
    return text;
}

// The four bytes from at, in the order sent.
void Copy4(std::array<std::uint8_t, 4>& to, const std::vector<std::uint8_t>& r, std::size_t at) {
    std::copy_n(r.begin() + static_cast<long>(at), 4, to.begin());
}

}  // namespace

SearchResponder::SearchResponder(SearchResponderOptions options) : options_(std::move(options)) {}

void SearchResponder::AddDevice(const SearchDevice& device) {
    std::lock_guard lock(mutex_);
    devices_.push_back(device);
}

void SearchResponder::SetAnswerChanges(bool answer) {
    std::lock_guard lock(mutex_);
    answerChanges_ = answer;
}

void SearchResponder::SetShortDatagramFirst(std::size_t size) {
    std::lock_guard lock(mutex_);
    // Capped at 75 so the early datagram stays shorter than the 76-byte answer; 0 turns it off.
    shortDatagram_ = std::min<std::size_t>(size, 75);
}

void SearchResponder::SetReplyTwice(bool twice) {
    std::lock_guard lock(mutex_);
    replyTwice_ = twice;
}

std::vector<std::vector<std::uint8_t>> SearchResponder::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<SearchDevice> SearchResponder::Devices() const {
    std::lock_guard lock(mutex_);
    return devices_;
}

// Polls every 5 ms instead of waiting on a condition. With a zero timeout the loop never runs, so
// the result is false.
bool SearchResponder::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex_);
            if (requests_.size() >= n)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The fields sit at fixed offsets: the text at 0, 1 at 16, type at 17, MAC at 18, the four
// addresses at 56, 60, 64 and 68. The web port goes low byte first, so 8080 (0x1F90) gives 0x90 at
// 72 and 0x1F at 73. Bytes not set here stay zero.
std::array<std::uint8_t, 76> SearchResponder::SearchReply(const SearchDevice& d) {
    std::array<std::uint8_t, 76> r{};
    std::memcpy(r.data(), "AV_SEARCH", 9);
    r[16] = 1;
    r[17] = d.type;
    std::copy(d.mac.begin(), d.mac.end(), r.begin() + 18);
    std::copy(d.ipAddress.begin(), d.ipAddress.end(), r.begin() + 56);
    std::copy(d.subnetMask.begin(), d.subnetMask.end(), r.begin() + 60);
    std::copy(d.gateway.begin(), d.gateway.end(), r.begin() + 64);
    std::copy(d.dnsServer.begin(), d.dnsServer.end(), r.begin() + 68);
    r[72] = static_cast<std::uint8_t>(d.webPort & 0xFF);
    r[73] = static_cast<std::uint8_t>(d.webPort >> 8);
    return r;
}

SearchDevice SearchDeviceFor(const DeviceProfile& profile, std::uint16_t webPort) {
    SearchDevice device;
    device.type = profile.SearchType();
    device.ipAddress = {127, 0, 0, 1};
    device.webPort = webPort;
    device.userName = profile.userName;
    device.password = profile.password;
    // The MAC is read as hex pairs at offsets 0, 2, 4 and on: "001122334455" gives 00 11 22 33 44
    // 55. A shorter text leaves the last bytes zero.
    for (std::size_t i = 0; i < device.mac.size() && 2 * i + 1 < profile.macAddress.size(); ++i)
        device.mac[i] = static_cast<std::uint8_t>(std::strtoul(profile.macAddress.substr(2 * i, 2).c_str(), nullptr, 16));
    return device;
}

bool IsThisMachine(std::uint32_t address) {
    // Any address with 127 in its first octet is loopback.
    if ((ntohl(address) >> 24) == 127)
        return true;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    // Only IPv4 entries are compared; entries without an address are skipped.
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next)
        found = i->ifa_addr && i->ifa_addr->sa_family == AF_INET &&
                reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == address;
    ::freeifaddrs(list);
    return found;
}

bool SearchResponder::Start() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.listenPort);
    // A listenPort of 0 lets the kernel choose; getsockname then reads the chosen port into
    // address for Port().
    address.sin_addr.s_addr = ::inet_addr(options_.listenAddress.c_str());
    socklen_t length = sizeof address;
    if (socket_ < 0 || wake_ < 0 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Closes whichever of the two handles did open before reporting failure.
        Stop();
        return false;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    return true;
}

void SearchResponder::Stop() {
    if (thread_.joinable()) {
        thread_.request_stop();
        const std::uint64_t one = 1;
        // poll waits with no timeout, so request_stop alone would not end Run; the eventfd count
        // makes it return.
        [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (socket_ >= 0)
        ::close(socket_);
    if (wake_ >= 0)
        ::close(wake_);
    socket_ = wake_ = -1;
}

void SearchResponder::Run(std::stop_token stop) {
    std::vector<std::uint8_t> buffer(2048);
    while (!stop.stop_requested()) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // Once the wake handle is readable, it stays readable, because it is never read. Each
        // later pass then goes back to the stop check.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
            continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // MSG_DONTWAIT keeps the thread from blocking if poll woke without a datagram to read.
        const ssize_t n = ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        // Datagrams from other hosts are neither logged nor answered.
        if (n < 0 || !IsThisMachine(from.sin_addr.s_addr))
            continue;
        std::vector<std::uint8_t> request(buffer.begin(), buffer.begin() + n);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        Handle(request);
    }
}

void SearchResponder::Handle(const std::vector<std::uint8_t>& request) {
    // Shorter datagrams are logged but get no answer, since every field read below lies within the
    // first 76 bytes.
    if (request.size() < 76)
        return;
    std::vector<std::array<std::uint8_t, 76>> answers;
    {
        std::lock_guard lock(mutex_);
        const std::uint8_t operation = request[16];
        // Byte 16 picks the operation. Operation 1 answers with every device; operations 2 and 3
        // go only to the device whose MAC matches bytes 18 to 23.
        if (operation == 1) {
            for (const auto& device : devices_)
                answers.push_back(SearchReply(device));
        } else if ((operation == 2 || operation == 3) && answerChanges_) {
            for (auto& device : devices_) {
                if (!std::equal(device.mac.begin(), device.mac.end(), request.begin() + 18))
                    continue;
                // Status 0 means a wrong name (bytes 24 to 39) or password (40 to 55). Next comes
                // a forced status, then 2 for a fixed address, else 1.
                std::uint8_t status = 1;
                if (TextAt(request, 24, 16) != device.userName || TextAt(request, 40, 16) != device.password)
                    status = 0;
                else if (device.forcedStatus)
                    status = *device.forcedStatus;
                else if (device.fixedAddress)
                    status = 2;
                // Only operation 2 with status 1 takes the new addresses and port, so the answer
                // built next already shows them.
                if (status == 1 && operation == 2) {
                    Copy4(device.ipAddress, request, 56);
                    Copy4(device.subnetMask, request, 60);
                    Copy4(device.gateway, request, 64);
                    Copy4(device.dnsServer, request, 68);
                    device.webPort = static_cast<std::uint16_t>(request[72] | (request[73] << 8));
                }
                auto answer = SearchReply(device);
                // The answer echoes the request's first 17 bytes, its operation included, and puts
                // the status where a search reply has the type.
                std::copy_n(request.begin(), 17, answer.begin());
                answer[17] = status;
                answers.push_back(answer);
            }
        }
    }
    // A search from this machine's own network address is answered over the loopback too.
    for (const auto& answer : answers)
        Send(answer, htonl(INADDR_LOOPBACK));
}

void SearchResponder::Send(const std::array<std::uint8_t, 76>& record, std::uint32_t address) {
    std::size_t shortSize;
    bool twice;
    {
        std::lock_guard lock(mutex_);
        // Both settings are read once under the lock, so a change made meanwhile applies to a
        // whole answer or not at all.
        shortSize = shortDatagram_;
        twice = replyTwice_;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(options_.replyPort);
    to.sin_addr.s_addr = address;
    const auto* target = reinterpret_cast<const sockaddr*>(&to);
    if (shortSize > 0)
        ::sendto(socket_, record.data(), shortSize, 0, target, sizeof to);
    for (int i = 0; i < (twice ? 2 : 1); ++i)
        ::sendto(socket_, record.data(), record.size(), 0, target, sizeof to);
}

}  // namespace devicesim
