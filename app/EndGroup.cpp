#include "app/EndGroup.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "app/MonotonicClock.h"

namespace quenlo {

namespace {

// How often a leader that has not ended is looked at for a stop.
constexpr int kLookEveryMs = 10;

}  // namespace

void EndProcessGroup(pid_t leader, std::chrono::milliseconds patience) {
    const pid_t target = ::kill(-leader, SIGTERM) == 0 ? -leader : leader;
    if (target == leader)
        ::kill(leader, SIGTERM);
    // Not while the leader runs: a SIGCONT that finds it already ending would
    // discard a stop its exit may wait for (a sanitizer's leak check stops its
    // threads through ptrace, and would then wait for ever). A stop of the
    // leader's own is seen below.
    siginfo_t state{};
    if (::waitid(P_PID, static_cast<id_t>(leader), &state, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        state.si_pid == leader)
        ::kill(target, SIGCONT);
    // Readable once the leader has ended, so its end is seen at once; without
    // one (an old kernel: poll passes over -1) the wait looks every kLookEveryMs.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, leader, 0));
    const long long deadline = MonotonicMs() + patience.count();
    bool killed = false;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(leader, &status, WNOHANG | WUNTRACED);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == leader && WIFSTOPPED(status)) {
            ::kill(target, SIGCONT);
            continue;
        }
        if (got != 0)
            break;  // reaped, or no child of this process to wait for
        if (!killed && MonotonicMs() >= deadline) {
            ::kill(target, SIGKILL);
            killed = true;
        }
        pollfd readable{ended, POLLIN, 0};
        ::poll(&readable, 1, kLookEveryMs);
    }
    if (ended >= 0)
        ::close(ended);
}

}  // namespace quenlo
