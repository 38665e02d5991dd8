#pragma once
// What a run takes of the signal state its parent leaves it through exec. A
// launcher may start it with SIGCHLD ignored (to have no zombies of its own),
// or a thread that blocked signals to read them from a descriptor may start
// it with them blocked: neither is the run's to keep. With SIGCHLD ignored
// the kernel reaps the run's children itself, so no wait could read the
// client's status or return before every child has gone; with the end signals
// blocked no signal could end the run. An ignored end signal (nohup's SIGHUP)
// is a request, and EndSignals keeps it.

namespace quenlo {

// SIGCHLD back at its default and no signal blocked on the calling thread,
// as a shell starts a program; what the run starts later (the simulator, the
// companion player) inherits that. Call it before any thread starts, once
// EndSignals stands: a signal left pending then begins an end in order.
void LeaveTheParentsSignalState();

}  // namespace quenlo
