#include "app/DisplayCheck.h"

#include <fcntl.h>
#include <sys/mman.h>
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

// How a display met the connection.
struct Reply {
    bool answers = false;
    // The display answered and refused the connection (its cookie, mostly), with its reason.
    std::optional<std::string> refused;
};

// A display's own words, as one line of printable text of a sane length.
std::string OneLine(const std::string& said) {
    std::string line;
    for (const char c : said) {
        const bool printable = c >= 0x20 && c < 0x7f;
        if (printable && line.size() < 200)
            line += c;
        else if (!printable && !line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// The X connection the plugin makes: DISPLAY, and the cookie from XAUTHORITY
// or ~/.Xauthority. A server that refuses it (no cookie it accepts) answers
// with a reason, which libxcb writes to standard error itself: caught in a
// memory file while it connects (the check runs on the program's one thread),
// it goes into the one line the program says.
Reply XAnswers() {
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int caught = saved < 0 ? -1 : ::memfd_create("xcb-refusal", MFD_CLOEXEC);
    const bool catching = caught >= 0 && ::dup2(caught, STDERR_FILENO) == STDERR_FILENO;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    Reply reply;
    reply.answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (catching) {
        ::dup2(saved, STDERR_FILENO);
        char said[1024];
        const ssize_t got = ::pread(caught, said, sizeof said, 0);
        if (!reply.answers && got > 0)
            reply.refused = OneLine(std::string(said, static_cast<std::size_t>(got)));
    }
    for (const int fd : {saved, caught})
        if (fd >= 0)
            ::close(fd);
    return reply;
}

// As libwayland finds its compositor: an inherited socket, else WAYLAND_DISPLAY
// (wayland-0 when unset), a path or a name in XDG_RUNTIME_DIR.
Reply WaylandAnswers() {
    if (!Variable("WAYLAND_SOCKET").empty())
        return {true, std::nullopt};
    std::string path = Variable("WAYLAND_DISPLAY");
    if (path.empty())
        path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return {false, std::nullopt};
        path = runtime + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return {false, std::nullopt};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {false, std::nullopt};
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return {answers, std::nullopt};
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
    // Those that cannot be reached together, then each that refused, by its reason.
    std::string unreached, refused;
    for (const Kind kind : tried) {
        const Reply reply = kind == Kind::X ? XAnswers() : WaylandAnswers();
        if (reply.answers)
            return std::nullopt;
        if (reply.refused)
            refused += "; " + Named(kind) + " answers but refused the connection" +
                       (reply.refused->empty() ? "" : ": " + *reply.refused);
        else
            unreached += (unreached.empty() ? "cannot reach " : " nor ") + Named(kind);
    }
    return unreached.empty() ? refused.substr(2) : unreached + refused;
}

}  // namespace quenlo
