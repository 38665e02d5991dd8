#include "app/DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quenlo {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

enum class Kind { X, Wayland, Other };

// A platform's name may carry options after a colon ("xcb:…") and Wayland has
// several plugins ("wayland-egl").
Kind KindOf(const std::string& platform) {
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb")
        return Kind::X;
    return name.starts_with("wayland") ? Kind::Wayland : Kind::Other;
}

// The X connection the plugin makes: DISPLAY, and the cookie from XAUTHORITY or ~/.Xauthority.
bool XAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// As libwayland finds its compositor: an inherited socket, else WAYLAND_DISPLAY
// (wayland-0 when unset), a path or a name in XDG_RUNTIME_DIR.
bool WaylandAnswers() {
    if (!Variable("WAYLAND_SOCKET").empty())
        return true;
    std::string path = Variable("WAYLAND_DISPLAY");
    if (path.empty())
        path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

std::string Named(Kind kind) {
    if (kind == Kind::X) {
        const std::string display = Variable("DISPLAY");
        return display.empty() ? "an X display (DISPLAY is not set)" : "the display " + display + " (DISPLAY)";
    }
    const std::string display = Variable("WAYLAND_DISPLAY");
    return display.empty() ? "the display wayland-0 (WAYLAND_DISPLAY is not set)"
                           : "the display " + display + " (WAYLAND_DISPLAY)";
}

}  // namespace

std::optional<std::string> DisplayProblem() {
    std::vector<Kind> tried;
    const auto add = [&tried](Kind kind) {
        if (std::find(tried.begin(), tried.end(), kind) == tried.end())
            tried.push_back(kind);
    };
    if (const std::string platforms = Variable("QT_QPA_PLATFORM"); !platforms.empty()) {
        for (std::size_t at = 0; at <= platforms.size();) {
            const std::size_t end = std::min(platforms.find(';', at), platforms.size());
            if (end > at) {
                const Kind kind = KindOf(platforms.substr(at, end - at));
                if (kind == Kind::Other)
                    return std::nullopt;
                add(kind);
            }
            at = end + 1;
        }
        if (tried.empty())
            return std::nullopt;
    } else {
        if (!Variable("WAYLAND_DISPLAY").empty())
            add(Kind::Wayland);
        if (!Variable("DISPLAY").empty())
            add(Kind::X);
        if (tried.empty())
            return "no display to show windows on (DISPLAY and WAYLAND_DISPLAY are not set)";
    }
    std::string named;
    for (const Kind kind : tried) {
        if (kind == Kind::X ? XAnswers() : WaylandAnswers())
            return std::nullopt;
        named += (named.empty() ? "" : " nor ") + Named(kind);
    }
    return "cannot reach " + named;
}

}  // namespace quenlo
