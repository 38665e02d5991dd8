// A display that does not answer (an ssh session without forwarding, a stale
// DISPLAY), or one that answers but refuses the connection (no cookie it
// accepts), ends the client with one line and exit status 1, as no display at
// all does, before the run makes anything; a display that answers, or a
// platform that needs none, lets it start.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/DisplayCheck.h"
#include "platform/ProgramFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// An X display number no server holds: no socket and no lock file.
std::string UnusedXDisplay() {
    for (int number = 97;; ++number) {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

// A socket that takes connections, as a Wayland compositor's does.
class ListeningSocket {
public:
    explicit ListeningSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
        EXPECT_EQ(::listen(fd_, 4), 0);
    }
    ~ListeningSocket() { ::close(fd_); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int fd_;
};

// An X server of the test's own on a display number from `from` on that no
// other holds (its socket in the abstract namespace, where libxcb looks
// first: no file), that
// refuses every connection as a server refuses a client without its cookie:
// a "Failed" reply (status 0) or an "Authenticate" one (status 2), with
// `reason`.
class RefusingXServer {
public:
    RefusingXServer(int from, int status, std::string reason) : status_(status), reason_(std::move(reason)) {
        for (int number = from; number < from + 100 && display_.empty(); ++number) {
            fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.data(), name.size());  // abstract: a leading 0
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (!fs::exists(name) && !fs::exists("/tmp/.X" + std::to_string(number) + "-lock") &&
                ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(fd_, 4) == 0)
                display_ = ":" + std::to_string(number);
            else
                ::close(fd_);
        }
        EXPECT_FALSE(display_.empty()) << "no free X display number";
        if (!display_.empty())
            thread_ = std::thread([this] { Serve(); });
    }
    ~RefusingXServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (!display_.empty())
            ::close(fd_);
    }
    RefusingXServer(const RefusingXServer&) = delete;
    RefusingXServer& operator=(const RefusingXServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // The setup request: byte order, protocol version, the cookie's name and data.
            char request[12];
            if (::recv(client, request, sizeof request, MSG_WAITALL) == sizeof request) {
                std::string reply(8, '\0');
                reply[0] = static_cast<char>(status_);
                if (status_ == 0) {
                    reply[1] = static_cast<char>(reason_.size());
                    reply[2] = 11;  // the protocol version it would speak: 11.0
                }
                std::string padded = reason_;
                padded.resize((reason_.size() + 3) / 4 * 4, '\0');
                const auto words = static_cast<std::uint16_t>(padded.size() / 4);
                reply[6] = static_cast<char>(words & 0xff);  // in the client's byte order ('l')
                reply[7] = static_cast<char>(words >> 8);
                reply += padded;
                (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    int status_;
    std::string reason_;
    int fd_ = -1;
    std::string display_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class DisplayCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            environment.Set(name, nullptr);
        environment.Set("XDG_RUNTIME_DIR", folder.path().c_str());
    }

    testutil::TempFolder folder{testutil::TempFolder::ShortName{}};
    testutil::ScopedEnvironment environment;
    const std::string x = UnusedXDisplay();
    // Where the test's own X servers start looking for a free number.
    const int afterX = std::stoi(x.substr(1)) + 1;
};

TEST_F(DisplayCheckTest, SaysWhichDisplayCannotBeReachedUnlessOneAnswersOrThePlatformNeedsNone) {
    const std::string gone = (folder.path() / "gone").string();
    const std::string compositorPath = (folder.path() / "wayland-7").string();
    const ListeningSocket compositor(compositorPath);
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        std::optional<std::string> problem;
    };
    for (const Case& c : {
             Case{nullptr, nullptr, nullptr, "no display to show windows on (DISPLAY and WAYLAND_DISPLAY are not set)"},
             Case{nullptr, x.c_str(), nullptr, "cannot reach the display " + x + " (DISPLAY)"},
             Case{"xcb", x.c_str(), nullptr, "cannot reach the display " + x + " (DISPLAY)"},
             Case{"xcb", nullptr, "wayland-7", "cannot reach an X display (DISPLAY is not set)"},
             Case{nullptr, x.c_str(), "gone", "cannot reach the display gone (WAYLAND_DISPLAY) nor the display " + x +
                                                  " (DISPLAY)"},
             Case{"wayland", nullptr, gone.c_str(), "cannot reach the display " + gone + " (WAYLAND_DISPLAY)"},
             Case{"wayland", nullptr, nullptr, "cannot reach the display wayland-0 (WAYLAND_DISPLAY is not set)"},
             // A display that answers: the compositor's socket, by name or by path.
             Case{nullptr, x.c_str(), "wayland-7", std::nullopt},
             Case{"wayland-egl:option", nullptr, compositorPath.c_str(), std::nullopt},
             Case{"xcb;wayland", x.c_str(), "wayland-7", std::nullopt},
             // Platforms that need no display, alone or after one that is not there.
             Case{"offscreen", x.c_str(), nullptr, std::nullopt},
             Case{"xcb;offscreen", x.c_str(), nullptr, std::nullopt},
             Case{"vnc", nullptr, nullptr, std::nullopt},
         }) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "-") + " " + (c.display ? c.display : "-") + " " +
                     (c.wayland ? c.wayland : "-"));
        environment.Set("QT_QPA_PLATFORM", c.platform);
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(quenlo::DisplayProblem(), c.problem);
    }
}

// A display that answers but refuses the connection is told from one that
// cannot be reached, with the reason it gave, as one line whatever it sent.
TEST_F(DisplayCheckTest, SaysThatADisplayRefusedTheConnectionAndWhy) {
    const std::string xorgs = "Authorization required, but no authorization protocol specified\n";
    const RefusingXServer failed(afterX, 0, xorgs), authenticate(afterX, 2, "Invalid MIT-MAGIC-COOKIE-1 key"),
        garbled(afterX, 2, "\x1b[2Jno\r\n\tway" + std::string(300, 'x'));
    struct Case {
        const char* platform;
        std::string display;
        const char* wayland;
        std::string problem;
    };
    const std::string refused = " (DISPLAY) answers but refused the connection";
    for (const Case& c : {
             Case{nullptr, failed.Display(), nullptr,
                  "the display " + failed.Display() + refused +
                      ": Authorization required, but no authorization protocol specified"},
             Case{"xcb", authenticate.Display(), nullptr,
                  "the display " + authenticate.Display() + refused + ": Invalid MIT-MAGIC-COOKIE-1 key"},
             Case{nullptr, garbled.Display(), nullptr,
                  "the display " + garbled.Display() + refused + ": [2Jno way" + std::string(191, 'x')},
             // Beside a compositor that is not there: each said by its cause.
             Case{nullptr, failed.Display(), "gone",
                  "cannot reach the display gone (WAYLAND_DISPLAY); the display " + failed.Display() + refused +
                      ": Authorization required, but no authorization protocol specified"},
         }) {
        SCOPED_TRACE(c.display);
        environment.Set("QT_QPA_PLATFORM", c.platform);
        environment.Set("DISPLAY", c.display.c_str());
        environment.Set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(quenlo::DisplayProblem(), c.problem);
    }
}

// The program itself, as a shell with a stale DISPLAY, or one that refuses
// it, starts it: one line, exit status 1, no abort; nothing made in the home
// or temporary folder, no demo started.
TEST_F(DisplayCheckTest, TheClientEndsWithOneLineAndLeavesNothing) {
    fs::create_directories(folder.path() / "home");
    fs::create_directories(folder.path() / "tmp");
    const RefusingXServer refusing(afterX, 0, "Authorization required, but no authorization protocol specified\n");
    struct Case {
        std::string display;
        std::string said;
    };
    for (const auto& [display, said] :
         {Case{x, "cannot reach the display " + x + " (DISPLAY)"},
          Case{refusing.Display(), "the display " + refusing.Display() +
                                       " (DISPLAY) answers but refused the connection: Authorization required, "
                                       "but no authorization protocol specified"}}) {
        for (const QStringList& arguments : {QStringList{}, QStringList{"--demo"}}) {
            SCOPED_TRACE(display + " " + arguments.join(' ').toStdString());
            QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
            for (const QString& name : variables.keys())
                if (name.startsWith("XDG_") || name.startsWith("WAYLAND_") || name == "QT_QPA_PLATFORM" ||
                    name == "QUENLO_HOME")
                    variables.remove(name);
            variables.insert("HOME", QString::fromStdString((folder.path() / "home").string()));
            variables.insert("TMPDIR", QString::fromStdString((folder.path() / "tmp").string()));
            variables.insert("DISPLAY", QString::fromStdString(display));
            QProcess quenlo;
            quenlo.setProcessEnvironment(variables);
            quenlo.start(QString::fromStdString((platform::ExecutableFolder() / "quenlo").string()), arguments);
            ASSERT_TRUE(quenlo.waitForFinished(30000));
            EXPECT_EQ(quenlo.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(quenlo.exitCode(), 1);
            EXPECT_EQ(quenlo.readAllStandardError().toStdString(), "quenlo: " + said + "\n");
            EXPECT_EQ(quenlo.readAllStandardOutput().toStdString(), "");
            EXPECT_TRUE(fs::is_empty(folder.path() / "home"));
            EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
        }
    }
}

}  // namespace
