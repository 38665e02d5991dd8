#pragma once
// Whether the client has a display to show its windows on, asked before the
// application object is made: when no platform it tries can start (no display
// named, one that does not answer: an ssh session without forwarding, a stale
// DISPLAY; or one that answers but refuses the connection: no cookie it
// accepts, another user's display), Qt aborts with a hint to reinstall. The
// platforms are those QT_QPA_PLATFORM names, in its order; without it, the
// displays that WAYLAND_DISPLAY and DISPLAY name. A platform that needs no
// display of this kind (offscreen, vnc, linuxfb, …) is left to Qt. A display
// is reached the way the platform plugin reaches it: X through libxcb (its
// cookie included), Wayland by its socket.

#include <optional>
#include <string>

namespace quenlo {

// Nothing when a display answers or the platform needs none; else what to
// say, one line without the program's name (a refusal with the display's
// reason). Call it while the program has one thread: it catches what libxcb
// writes to standard error.
std::optional<std::string> DisplayProblem();

}  // namespace quenlo
