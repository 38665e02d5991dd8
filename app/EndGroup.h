#pragma once
// Ending a process group the run started in the background (the demo's
// simulator and what it may start).

#include <sys/types.h>

#include <chrono>

namespace quenlo {

// How long a group's leader may take over SIGTERM before it gets SIGKILL, as a
// service manager gives a service.
inline constexpr std::chrono::seconds kEndPatience{5};

// Sends SIGTERM to the group led by `leader`, a child of this process (to
// `leader` alone when it leads none), and reaps the leader. A stopped
// process (a terminal's SIGTTOU or SIGTTIN, a SIGSTOP from outside) is
// continued so that it takes its end: the group once the leader has ended
// (another of the group may be stopped), and again whenever the leader stops
// on its way out. A leader still there after `patience` (one that ignores
// SIGTERM, or hangs on its way out) and its group get SIGKILL, so no helper
// holds the end. Async-signal-safe.
void EndProcessGroup(pid_t leader, std::chrono::milliseconds patience = kEndPatience);

}  // namespace quenlo
