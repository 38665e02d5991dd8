#include "app/EndGroup.h"

#include <signal.h>
#include <sys/wait.h>

namespace quenlo {

void EndProcessGroup(pid_t leader) {
    const pid_t target = ::kill(-leader, SIGTERM) == 0 ? -leader : leader;
    if (target == leader)
        ::kill(leader, SIGTERM);
    // Not while the leader runs: a SIGCONT that finds it already ending would
    // discard a stop its exit may wait for (a sanitizer's leak check stops its
    // threads through ptrace, and would then wait for ever).
    siginfo_t state{};
    if (::waitid(P_PID, static_cast<id_t>(leader), &state, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) == 0 &&
        state.si_pid == leader)
        ::kill(target, SIGCONT);
}

}  // namespace quenlo
