#pragma once
// Ending a process group the run started in the background (the demo's
// simulator and what it may start).

#include <sys/types.h>

namespace quenlo {

// Sends SIGTERM to the group led by `leader`, a child of this process (to
// `leader` alone when it leads none), then SIGCONT when the leader is
// stopped (a terminal's SIGTTOU or SIGTTIN, a SIGSTOP from outside) or has
// already ended (another of the group may be stopped), so a stopped process
// goes on and takes its end and holds no wait that follows. Async-signal-safe.
void EndProcessGroup(pid_t leader);

}  // namespace quenlo
