#include "app/EndGroup.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

namespace quenlo {

void EndProcessGroup(pid_t leader) {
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
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(leader, &status, WUNTRACED);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == leader && WIFSTOPPED(status)) {
            ::kill(target, SIGCONT);
            continue;
        }
        return;
    }
}

}  // namespace quenlo
