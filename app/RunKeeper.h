#pragma once
// The process a run starts as, when the run owns what must not outlive the
// client: the demo's folder and simulator, the run's private folder. It forks
// the client off and waits for it; once the client has ended, however it
// ended (its windows closed, a second end signal, a crash), it ends what it
// owns and then itself, as the client ended (its exit code, or its signal).
//
// The client runs in a process group of its own, so a signal to the run, from
// the terminal (Ctrl+C), to its process or to its group, reaches the keeper
// alone, which passes it on once. An end signal (SIGINT, SIGTERM, SIGHUP) is
// passed on as a record naming the signal and its sender, written into a pipe
// made before the fork, and PassedOnSignal() sent to wake the client to read
// it (TakePassedOn): the wake-up carries nothing, so one merged with another,
// or stripped of its data at the user's limit of queued signals, loses
// nothing. The client so tells a passed-on end from the same signal sent to
// it directly by the same sender (pkill, a logout): the two are one end
// (EndSignals). Only where the record cannot be written (a full pipe) is the
// signal passed on as it is; the client takes an end signal its keeper sent
// as passed on, the half of one sent to it directly by anyone. Every other
// signal that would end the keeper is passed on as it is, or ignored where it
// can only concern the keeper itself; only SIGKILL ends it. Ctrl+Z stops
// both, and both go on together. A child of the run's that ends early (the demo's
// simulator) is reaped at once.
//
// A keeper that is gone all the same (SIGKILL) sends the client
// KeeperGoneSignal(); the client then ends in order and removes what the
// keeper would have (KeeperGone()).

#include <sys/types.h>

#include <functional>
#include <optional>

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
// In the client: its keeper, 0 in a run without one. Async-signal-safe.
pid_t Keeper();

// The real-time signals between the keeper and the client.
int PassedOnSignal();
int KeeperGoneSignal();

// An end signal as the keeper passes it on: the signal and the process that
// sent it to the keeper (0: the kernel, e.g. the terminal's Ctrl+C).
struct PassedOn {
    int signal = 0;
    pid_t sender = 0;
};
int EncodePassedOn(PassedOn passedOn);
std::optional<PassedOn> DecodePassedOn(int value);

// In the client: the next end signal its keeper passed on and it has not
// taken yet; nullopt when there is none (or no keeper). Async-signal-safe.
std::optional<PassedOn> TakePassedOn();

}  // namespace quenlo
