#pragma once
// The client's run once its arguments are read: the end signals first, the
// demo when asked, the run's private folder and the keeper that holds what
// the run owns, then the application.

#include <functional>

#include "app/TavrinApp.h"

namespace quenlo {

// Returns the process's exit status: 0, or 128 + the signal that ended the
// run in order (as the shell gives it); 1 when the demo cannot start.
// `adjust` changes the application's options before it starts (a scripted
// run in the tests).
int RunClient(int argc, char** argv, bool demo, const std::function<void(session::TavrinAppOptions&)>& adjust = {});

}  // namespace quenlo
