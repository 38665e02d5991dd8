#pragma once
// Milliseconds on the monotonic clock, for waits and ends measured in time.
// Async-signal-safe: a signal handler reads it.

#include <time.h>

namespace quenlo {

inline long long MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace quenlo
