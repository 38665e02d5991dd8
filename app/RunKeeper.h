#pragma once
// The process a run starts as, when the run owns what must not outlive the
// client: the demo's folder and simulator, the run's private folder. It forks
// the client off and waits for it; once the client has ended, however it
// ended (its windows closed, a second end signal, a crash), it ends what it
// owns and then itself, as the client ended (its exit code, or its signal).
//
// The client runs in a process group of its own, so a signal to the run, from
// the terminal (Ctrl+C), to its process or to its group, reaches the keeper
// alone, which passes it on once: the client's first and second end signal
// stay what they were. Ctrl+Z stops both, and both go on together.

#include <functional>

namespace quenlo {

// Forks the client off. Returns true in the client, at once. The keeper never
// returns: it waits for the client, runs `end`, and ends as the client did.
// False when no process can be made: the run goes on in this process alone.
// Call it before any thread starts.
bool SplitOffClient(const std::function<void()>& end);

}  // namespace quenlo
