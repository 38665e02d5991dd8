/*
 * Puts SIGCHLD back to its default action, then unblocks every signal on the calling thread by
 * setting an empty mask.
 */
#include "app/ParentSignalState.h"

#include <signal.h>

namespace quenlo {

void LeaveTheParentsSignalState() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGCHLD, &byDefault, nullptr);
    // Set with SIG_SETMASK, not unblocked one by one, so no blocked signal is missed.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace quenlo
