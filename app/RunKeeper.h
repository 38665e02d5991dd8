#pragma once
// The process a run starts as, when the run owns what must not outlive the
// client: the demo's folder and simulator, the run's private folder. It forks
// the client off and waits for it; once the client has ended, however it
// ended (its windows closed, a second end signal, a crash), it ends what it
// owns and then itself, as the client ended (its exit code, or its signal).
//
// The client runs in a process group of its own, so a signal to the run, from
// the terminal (Ctrl+C), to its process or to its group, reaches the keeper
// alone, which passes it on as it is: every signal that would end the keeper
// goes on to the client, or is ignored where it can only concern the keeper
// itself; only SIGKILL ends it. The copies of one end that reach the client
// this way and directly (pkill, a logout, a wrapper's) are one end by their
// time (EndSignals). Ctrl+Z stops both, and both go on together. A child of
// the run's that ends early (the demo's simulator) is reaped at once.
//
// A keeper that is gone all the same (SIGKILL) sends the client
// KeeperGoneSignal(); the client then ends in order and removes what the
// keeper would have (KeeperGone()).

#include <sys/types.h>

#include <functional>

namespace quenlo {

// Forks the client off. Returns true in the client, at once. The keeper never
// returns: it waits for the client, calls `childEnded` with each other child
// it reaps meanwhile (after ending that child's process group), runs `end`,
// and ends as the client did. False when no process can be made: the run
// goes on in this process alone. Call it before any thread starts, with
// SIGCHLD at its default (LeaveTheParentsSignalState): ignored, the kernel
// would reap the client before its status could be read.
bool SplitOffClient(const std::function<void()>& end, const std::function<void(pid_t)>& childEnded = {});

// In the client: whether its keeper has gone before it (it was killed).
// Async-signal-safe.
bool KeeperGone();

// The real-time signal a killed keeper leaves the client (its death signal).
int KeeperGoneSignal();

}  // namespace quenlo
