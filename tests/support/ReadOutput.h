#pragma once
// Reads what a program the test started writes to a pipe, until it has said
// enough.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace testutil {

enum class Output { Said, Ended, TimedOut };

// Reads `fd` into `said` until `enough` holds for it (Said), the writer has
// closed it (Ended) or `patience` has run out (TimedOut).
inline Output ReadOutputUntil(int fd, const std::function<bool(const std::string&)>& enough, std::string& said,
                              std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return Output::Ended;
        said.append(buffer, static_cast<std::size_t>(got));
        if (enough(said))
            return Output::Said;
    }
    return Output::TimedOut;
}

}  // namespace testutil
