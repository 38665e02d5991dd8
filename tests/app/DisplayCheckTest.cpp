// A display that does not answer (an ssh session without forwarding, a stale
// DISPLAY) ends the client with one line and exit status 1, as no display at
// all does, before the run makes anything; a display that answers, or a
// platform that needs none, lets it start.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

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

// The program itself, as a shell with a stale DISPLAY starts it: one line,
// exit status 1, no abort; nothing made in the home or temporary folder, no
// demo started.
TEST_F(DisplayCheckTest, TheClientEndsWithOneLineAndLeavesNothing) {
    fs::create_directories(folder.path() / "home");
    fs::create_directories(folder.path() / "tmp");
    for (const QStringList& arguments : {QStringList{}, QStringList{"--demo"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString& name : variables.keys())
            if (name.startsWith("XDG_") || name.startsWith("WAYLAND_") || name == "QT_QPA_PLATFORM" ||
                name == "QUENLO_HOME")
                variables.remove(name);
        variables.insert("HOME", QString::fromStdString((folder.path() / "home").string()));
        variables.insert("TMPDIR", QString::fromStdString((folder.path() / "tmp").string()));
        variables.insert("DISPLAY", QString::fromStdString(x));
        QProcess quenlo;
        quenlo.setProcessEnvironment(variables);
        quenlo.start(QString::fromStdString((platform::ExecutableFolder() / "quenlo").string()), arguments);
        ASSERT_TRUE(quenlo.waitForFinished(30000));
        EXPECT_EQ(quenlo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(quenlo.exitCode(), 1);
        EXPECT_EQ(quenlo.readAllStandardError().toStdString(), "quenlo: cannot reach the display " + x + " (DISPLAY)\n");
        EXPECT_EQ(quenlo.readAllStandardOutput().toStdString(), "");
        EXPECT_TRUE(fs::is_empty(folder.path() / "home"));
        EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
    }
}

}  // namespace
