#pragma once
// Ending a process group the run started in the background (the demo's
// simulator and what it may start).

#include <sys/types.h>

namespace quenlo {

// Sends SIGTERM to the group led by `leader`, a child of this process (to
// `leader` alone when it leads none), and reaps the leader. A stopped
// process (a terminal's SIGTTOU or SIGTTIN, a SIGSTOP from outside) is
// continued so that it takes its end: the group once the leader has ended
// (another of the group may be stopped), and again whenever the leader stops
// on its way out, so no stop holds the wait. Async-signal-safe.
void EndProcessGroup(pid_t leader);

}  // namespace quenlo
