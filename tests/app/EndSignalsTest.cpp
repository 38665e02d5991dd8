// A run ended by a signal: `quenlo --demo` as a user starts it from a terminal,
// with a home folder of its own, ended by SIGINT (Ctrl+C), SIGTERM or SIGHUP,
// leaves no demo folder, no player socket and no simulator behind, and the
// home folder as it was. The signals that come with one end (to both of its
// processes, from a logout, the copies a wrapper such as timeout passes on, a
// quick second press) are that end; only one after the grace ends a hung
// client at once. A keeper killed, or sent a signal it passes on, leaves
// nothing behind either, nor does a run its parent started with signals
// ignored, blocked or pending, nor one whose simulator ignores SIGTERM; and
// the run's private files never lie in a shared runtime folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/EndSignals.h"
#include "app/RunKeeper.h"
#include "fakes/TestPictures.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "recording/KfrReader.h"
#include "recording/player/UnixPlayerLink.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/VideoStream.h"
#include "support/AtScopeEnd.h"
#include "support/ExecPointers.h"
#include "support/ReadOutput.h"
#include "support/TempFolder.h"
#include "support/TerminalJob.h"
#include "support/TerminalSpawn.h"

namespace fs = std::filesystem;

namespace {

using testutil::Output;

constexpr auto kPatience = std::chrono::seconds(10);

// Every file and folder under `root`, files with their bytes.
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string bytes = "folder";
        if (entry.is_regular_file()) {
            EXPECT_TRUE(platform::ReadWholeFile(entry.path(), bytes));
        }
        contents[fs::relative(entry.path(), root).string()] = bytes;
    }
    return contents;
}

// Polls `done` until it holds or the patience runs out.
template <typename Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...; the name may hold blanks and brackets.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// Whether `pid` is a living devicesim (not a zombie, not a reused number).
bool SimulatorAlive(pid_t pid) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string command;
    std::getline(cmdline, command, '\0');
    return command.find("devicesim") != std::string::npos;
}

// What a parent may leave a program it starts through exec: signals ignored
// (a launcher's SIGCHLD, nohup's SIGHUP), blocked (a thread that reads its
// signals from a descriptor) or pending behind the block; or the parent stays
// and passes every SIGINT, SIGTERM and SIGHUP it gets on (a privilege tool).
struct ParentState {
    std::vector<int> ignored{}, blocked{}, raised{};
    bool passOn = false;
};

// "N,N…", as as_launched takes them.
std::string Numbers(const std::vector<int>& list) {
    std::string numbers;
    for (const int signal : list)
        numbers += (numbers.empty() ? "" : ",") + std::to_string(signal);
    return numbers;
}

// quenlo started as a user starts it from a terminal, with a home folder of
// its own and nothing of the user's environment.
class QuenloProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder.path() / "home" / ".config");
        folder.Write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        fs::create_directories(folder.path() / "home" / "Desktop");
        folder.Write("home/Desktop/notes.txt", "mine\n");
        fs::create_directories(folder.path() / "tmp");
    }
    void TearDown() override {
        if (pid_ > 0) {
            // A run a failed test left: its client killed, its keeper removes what it made.
            for (const pid_t child : ChildrenOf(pid_))
                if (!SimulatorAlive(child))
                    ::kill(child, SIGKILL);
            if (!WaitForEnd()) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
        if (output_ >= 0)
            ::close(output_);
    }

    // Starts quenlo (--demo unless `demo` is false) offscreen with the home and
    // temporary folder of the test (`temporary`, none when empty) and nothing of
    // the user's own, its standard error into the file "stderr"; true once it
    // said where its files are (a demo) or once it runs.
    bool Start(bool demo = true, std::optional<fs::path> temporary = std::nullopt) {
        std::vector<std::string> variables = Environment(demo, temporary);
        std::vector<char*> envp = testutil::ExecPointers(variables);
        std::vector<std::string> arguments = Arguments(demo);
        std::vector<char*> argv = testutil::ExecPointers(arguments);
        const std::string& program = arguments.front();

        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        const std::string errors = (folder.path() / "stderr").string();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The client as a terminal starts it, in a session of its own, as a
        // terminal's: a group the keeper leaves is orphaned.
        const testutil::TerminalSpawn attributes(POSIX_SPAWN_SETSID);
        // The run at the user's limit of queued signals, where asked: the limit
        // is inherited, and posix_spawn sets none of its own.
        rlimit queued{};
        const bool limitQueued = noQueuedSignals && ::getrlimit(RLIMIT_SIGPENDING, &queued) == 0;
        if (limitQueued) {
            const rlimit none{0, queued.rlim_max};
            EXPECT_EQ(::setrlimit(RLIMIT_SIGPENDING, &none), 0);
        }
        const int spawned = ::posix_spawnp(&pid_, program.c_str(), &actions, attributes.get(), argv.data(), envp.data());
        if (limitQueued)
            ::setrlimit(RLIMIT_SIGPENDING, &queued);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (spawned != 0) {
            pid_ = -1;
            ADD_FAILURE() << "cannot start " << program;
            return false;
        }
        if (!demo)
            return true;
        std::string said;
        const Output output = ReadOutputUntil(
            [&](const std::string& text) { return DemoFolderSaid(text).has_value(); }, said);
        if (output == Output::Ended)
            return false;  // WaitForEnd tells how
        if (output == Output::TimedOut) {
            ADD_FAILURE() << "quenlo --demo said: " << said << folder.Read("stderr");
            return false;
        }
        demoFolder = *DemoFolderSaid(said);
        return true;
    }

    // The environment a run is started with: the test's home and temporary
    // folder (`temporary`, the test's "tmp" when not given, none when empty)
    // and nothing of the user's own.
    std::vector<std::string> Environment(bool demo, std::optional<fs::path> temporary = std::nullopt) const {
        if (!temporary)
            temporary = folder.path() / "tmp";
        std::vector<std::string> variables{"HOME=" + (folder.path() / "home").string(), "QT_QPA_PLATFORM=offscreen"};
        if (!temporary->empty())
            variables.push_back("TMPDIR=" + temporary->string());
        if (!demo)
            variables.push_back("QUENLO_HOME=" + (folder.path() / "program").string());
        if (runtimeFolder)
            variables.push_back("XDG_RUNTIME_DIR=" + runtimeFolder->string());
        for (std::string& variable : testutil::EnvironmentWithout([](std::string_view name) {
                 return name == "HOME" || name == "TMPDIR" || name == "QUENLO_HOME" || name == "DISPLAY" ||
                        name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name.starts_with("XDG_");
             }))
            variables.push_back(std::move(variable));
        return variables;
    }

    // The program and its arguments (--demo first when `demo`), behind
    // as_launched where the parent leaves signals ignored, blocked or pending
    // or passes them on, behind the wrapper where there is one.
    std::vector<std::string> Arguments(bool demo) const {
        std::vector<std::string> arguments;
        for (const auto& [option, numbers] :
             {std::pair{"--ignore", parent.ignored}, {"--block", parent.blocked}, {"--raise", parent.raised}})
            if (!numbers.empty())
                arguments.insert(arguments.end(), {option, Numbers(numbers)});
        if (parent.passOn)
            arguments.emplace_back("--pass-on");
        if (!arguments.empty()) {
            arguments.insert(arguments.begin(), (platform::ExecutableFolder() / "as_launched").string());
            arguments.emplace_back("--");
        }
        arguments.push_back((platform::ExecutableFolder() / programName).string());
        if (demo)
            arguments.emplace_back("--demo");
        arguments.insert(arguments.end(), programArguments.begin(), programArguments.end());
        arguments.insert(arguments.begin(), wrapper.begin(), wrapper.end());
        return arguments;
    }

    // Whether a process of the test's stands between it and the run's keeper.
    bool Wrapped() const { return !wrapper.empty() || parent.passOn; }

    // The run's keeper: the process started, or its child behind a wrapper
    // (the wrapper itself until that child has come).
    pid_t Keeper() const {
        if (!Wrapped())
            return pid_;
        const std::vector<pid_t> children = ChildrenOf(pid_);
        return children.empty() ? pid_ : children.front();
    }

    // A run's folder named in its line "… this run's files are in FOLDER and go when it ends".
    static std::optional<fs::path> DemoFolderSaid(const std::string& said) {
        const std::string before = "files are in ", after = " and go when it ends";
        const auto at = said.find(before), end = said.find(after);
        if (at == std::string::npos || end == std::string::npos || end < at)
            return std::nullopt;
        return said.substr(at + before.size(), end - at - before.size());
    }

    // Reads the run's standard output into `said` until `enough` holds for it.
    Output ReadOutputUntil(const std::function<bool(const std::string&)>& enough, std::string& said,
                           std::chrono::seconds patience = kPatience) {
        return testutil::ReadOutputUntil(output_, enough, said, patience);
    }

    // Reads the run's standard output until it says `line` (a login and a
    // recording under a sanitizer on a busy machine take their time).
    bool WaitForLine(const std::string& line) {
        std::string said;
        if (ReadOutputUntil([&](const std::string& text) { return text.find(line + "\n") != std::string::npos; },
                            said, 3 * kPatience) == Output::Said)
            return true;
        ADD_FAILURE() << "no \"" << line << "\" in: " << said << folder.Read("stderr");
        return false;
    }

    // The client: the keeper's child that is not the simulator, else the keeper.
    std::optional<pid_t> Client() const {
        const pid_t keeper = Keeper();
        for (const pid_t child : ChildrenOf(keeper))
            if (!SimulatorAlive(child))
                return child;
        return pid_ > 0 ? std::optional<pid_t>(keeper) : std::nullopt;
    }

    // The client once the keeper has forked it off; the keeper when none comes.
    pid_t StartedClient() const {
        pid_t client = pid_;
        WaitFor([&] {
            const pid_t keeper = Keeper();
            client = Client().value_or(keeper);
            return (keeper != pid_ || !Wrapped()) && client != keeper;
        });
        return client;
    }

    // The living simulators the run started.
    std::vector<pid_t> Simulators() const {
        std::vector<pid_t> simulators = ChildrenOf(Keeper());
        std::erase_if(simulators, [](pid_t pid) { return !SimulatorAlive(pid); });
        return simulators;
    }

    // The exit status once it ended; nullopt when it is still running after the patience.
    std::optional<int> WaitForEnd() {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }))
            return std::nullopt;
        pid_ = -1;
        return status;
    }

    // The player's socket, named with the client's process number, found among
    // the system's bound sockets: in the run's private folder inside the demo's,
    // or, where its address has no room there (a long TMPDIR), in one in /tmp.
    std::optional<fs::path> Socket() const {
        const std::optional<pid_t> client = Client();
        if (!client)
            return std::nullopt;
        const std::string name = "quenlo-player-" + std::to_string(*client) + "-";
        std::ifstream sockets("/proc/net/unix");
        std::string line;
        std::getline(sockets, line);  // the heading
        while (std::getline(sockets, line)) {
            // Num RefCount Protocol Flags Type St Inode Path
            std::istringstream fields(line);
            std::string field, path;
            for (int i = 0; i < 7; ++i)
                fields >> field;
            std::getline(fields >> std::ws, path);
            if (fs::path(path).filename().string().starts_with(name) && fs::is_socket(path))
                return path;
        }
        return std::nullopt;
    }

    // Short: the player's socket lies in the demo folder inside it.
    testutil::TempFolder folder{testutil::TempFolder::ShortName{}};
    // The program beside the tests (or at a path of its own), its arguments
    // after --demo, the $XDG_RUNTIME_DIR it is given (none when unset).
    std::string programName = "quenlo";
    std::vector<std::string> programArguments;
    std::optional<fs::path> runtimeFolder;
    // The run's RLIMIT_SIGPENDING at 0: no signal can be queued to it.
    bool noQueuedSignals = false;
    // The signal state its parent leaves it (none: as a terminal starts it).
    ParentState parent;
    // A command it runs under, PATH searched ("timeout 60"; none: started directly).
    std::vector<std::string> wrapper;
    pid_t pid_ = -1;
    int output_ = -1;
    fs::path demoFolder;
};

class EndedDemoRunTest : public QuenloProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndedDemoRunTest, LeavesNoDemoFolderSocketOrSimulatorAndTheHomeAsItWas) {
    const int signal = GetParam();
    const auto home = Contents(folder.path() / "home");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(demoFolder.string().starts_with((folder.path() / "tmp").string() + "/")) << demoFolder;
    // The player's socket, made at start-up, lies in a private folder of the run's own (no
    // XDG_RUNTIME_DIR here), inside the demo folder where its address fits.
    std::optional<fs::path> socket;
    ASSERT_TRUE(WaitFor([&] { return (socket = Socket()).has_value(); })) << "no player socket";
    const std::vector<pid_t> simulators = Simulators();
    ASSERT_EQ(simulators.size(), 1u);

    ASSERT_EQ(::kill(pid_, signal), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after " << strsignal(signal);
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal);
    EXPECT_FALSE(fs::exists(socket->parent_path())) << *socket;
    EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
    EXPECT_FALSE(SimulatorAlive(simulators[0]));
    EXPECT_EQ(Contents(folder.path() / "home"), home);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedDemoRunTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// However the client ends, killed or by two Ctrl+C as a person presses them
// (one end, in order), the demo's folder and its simulator go with it, and
// the run ends as the client did.
class DemoEndTest : public QuenloProcessTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DemoEndTest, LeavesNoDemoFolderOrSimulator) {
    const bool crash = GetParam();
    ASSERT_TRUE(Start());
    std::optional<fs::path> socket;
    ASSERT_TRUE(WaitFor([&] { return (socket = Socket()).has_value(); })) << "no player socket";
    const std::vector<pid_t> simulators = Simulators();
    ASSERT_EQ(simulators.size(), 1u);
    const std::optional<pid_t> client = Client();
    ASSERT_TRUE(client);

    if (crash) {
        ASSERT_EQ(::kill(*client, SIGKILL), 0);
    } else {
        // The second while the first one's end runs.
        ASSERT_EQ(::kill(pid_, SIGINT), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(::kill(pid_, SIGINT), 0);
    }
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its end";
    if (crash) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << *status;
    } else {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGINT) << *status;
    }
    // Right when the run has ended, not some time after.
    EXPECT_FALSE(fs::exists(socket->parent_path())) << *socket;
    EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
    EXPECT_FALSE(SimulatorAlive(simulators[0]));
    EXPECT_FALSE(::kill(*client, 0) == 0 && *client != pid_) << "the client is gone";
}

INSTANTIATE_TEST_SUITE_P(Ends, DemoEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ClientKilled" : "TwoQuickSigints");
                         });

// With no temporary folder ($TMPDIR naming none) and no $XDG_RUNTIME_DIR, as
// in a cron or su session, the client starts: the player's socket lies in a
// private folder of the run's own in /tmp, which Qt takes as its runtime
// folder too (no warning), and which goes when the run ends.
TEST_F(QuenloProcessTest, WithoutATemporaryFolderTheClientStartsAndLeavesNothing) {
    fs::create_directories(folder.path() / "program");
    ASSERT_TRUE(Start(false, folder.path() / "gone"));
    // The client's socket, named with its process number, in a folder of /tmp.
    std::optional<fs::path> runFolder;
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<pid_t> client = Client();
        if (!client || *client == pid_)
            return false;
        const std::string name = "quenlo-player-" + std::to_string(*client) + "-0.sock";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/tmp", ec))
            if (entry.path().filename().string().starts_with("quenlo-") && fs::is_socket(entry.path() / name, ec))
                runFolder = entry.path();
        return runFolder.has_value();
    })) << "no player socket; quenlo said: " << folder.Read("stderr");
    EXPECT_EQ(runFolder->parent_path(), "/tmp");
    EXPECT_EQ(fs::status(*runFolder).permissions() & fs::perms::all, fs::perms::owner_all);

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
    EXPECT_FALSE(fs::exists(*runFolder)) << *runFolder;
    const std::string said = folder.Read("stderr");
    EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
    EXPECT_EQ(said.find("terminate"), std::string::npos) << said;
}

// A demo keeps all its files in the temporary folder: without one it refuses,
// naming the folder and TMPDIR.
TEST_F(QuenloProcessTest, ADemoWithoutATemporaryFolderSaysWhichOne) {
    const fs::path gone = folder.path() / "gone";
    ASSERT_FALSE(Start(true, gone));
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(folder.Read("stderr"), "quenlo --demo: cannot make the demo's temporary folder in " + gone.string() +
                                         " (TMPDIR): No such file or directory\n");
    EXPECT_FALSE(fs::exists(gone));
}

// The state letter of a process ('T' stopped, 'Z' a zombie); 0 when there is none.
char State(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

bool Alive(pid_t pid) {
    const char state = State(pid);
    return state != 0 && state != 'Z';
}

// Whether a signal waits for `pid` (its own or its process's).
bool SignalPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if ((line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) &&
            line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos)
            return true;
    return false;
}

// The player's socket of `client`, wherever the run put it (the kernel lists
// every bound socket's path).
std::optional<fs::path> PlayerSocket(pid_t client) {
    std::ifstream sockets("/proc/net/unix");
    const std::string name = "/quenlo-player-" + std::to_string(client) + "-";
    for (std::string line; std::getline(sockets, line);)
        if (const auto at = line.find(name); at != std::string::npos) {
            const auto start = line.rfind(' ', at);
            return fs::path(line.substr(start + 1));
        }
    return std::nullopt;
}

bool Private(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 07777) == 0700;
}

// A signal sent to a run: where it goes (Both: the keeper, then the client, as
// kill of both and pkill send it; Wrapper: the process the test started, the
// wrapper where there is one; Group: that process's group, as a terminal's
// Ctrl+C reaches a job), and when, after the step before it (kTaken: once
// the keeper and the client have taken that one), with the run still there
// when `stillThere`.
enum class To { Keeper, Client, Both, Wrapper, Group };
constexpr int kTaken = -1;
struct Step {
    To to;
    int signal;
    int afterMs = 0;
    bool stillThere = false;
};

// A run as the scripted client makes it: logged in to a simulated video
// server, in a program folder of its own, with the manual recording running.
class RecordingRunTest : public QuenloProcessTest {
protected:
    void SetUp() override {
        QuenloProcessTest::SetUp();
        fs::create_directories(folder.path() / "program");
        folder.Write("program/CtrlFile.ini", "[DEVICE NUMBER]\n0\n[EOF]\nEND\n");
        stream.SetPictures({testpictures::QuadrantJpeg(704, 240)});
        stream.SetFrameRate(25);
        ASSERT_TRUE(device.Start());
        programName = "quenlo_scripted";
        programArguments = {std::to_string(device.Port()), device.Profile().userName, device.Profile().password};
    }

    // A client a failed test left hanging.
    void TearDown() override {
        QuenloProcessTest::TearDown();
        if (client > 0 && Alive(client))
            ::kill(client, SIGKILL);
    }

    // Starts the run; true once it records, with its keeper and client found.
    bool StartRecording() {
        if (!Start(false) || !WaitForLine("recording"))
            return false;
        client = StartedClient();
        keeper = Keeper();
        return client != keeper;
    }

    // Its manual recordings, wherever they went inside the test's folder.
    std::vector<fs::path> Recordings() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            if (const std::string name = entry.path().filename().string();
                name.starts_with("USER_MJPEG_") && name.ends_with(".kfr"))
                found.push_back(entry.path());
        return found;
    }

    // Sends each step's signal, false when one could not be sent.
    bool Send(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.afterMs == kTaken) {
                // Taken, not merged with the next while still waiting; its end running.
                if (!WaitFor([&] { return !SignalPending(keeper) && !SignalPending(client); }))
                    return false;
            } else if (step.afterMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(step.afterMs));
            }
            if (step.stillThere && !(Alive(keeper) && Alive(client))) {
                ADD_FAILURE() << "the run had ended before " << sigabbrev_np(step.signal);
                return false;
            }
            const bool sent = step.to == To::Wrapper ? ::kill(pid_, step.signal) == 0
                              : step.to == To::Group ? ::kill(-pid_, step.signal) == 0
                                                     : (step.to == To::Client || ::kill(keeper, step.signal) == 0) &&
                                                           (step.to == To::Keeper || ::kill(client, step.signal) == 0);
            if (!sent)
                return false;
        }
        return true;
    }

    // Ended in order: the settings saved, the recording closed with its count
    // and index, and nothing left in the temporary folder.
    void ExpectEndedInOrder() {
        EXPECT_TRUE(fs::is_regular_file(folder.path() / "program" / "Setting.ini"));
        const std::vector<fs::path> recordings = Recordings();
        ASSERT_EQ(recordings.size(), 1u);
        const testutil::KfrFile recording = testutil::ReadKfr(recordings[0]);
        EXPECT_FALSE(recording.frames.empty());
        testutil::ExpectComplete(recording);
        EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
    }

    devicesim::DeviceSimulator device{devicesim::DeviceProfile::ForProduct("R47T")};
    devicesim::VideoStream stream{device};
    pid_t keeper = -1, client = -1;
};

// One SIGTERM sent to both processes (kill of both, pkill, killall, a
// logout) reaches the client twice, directly and through the keeper, in
// either order and apart by however long the kernel and the keeper take:
// one end, so the run ends in order.
struct BothProcesses {
    const char* name;
    int apartMs;
    bool clientFirst;
};

class OneSignalToBothProcessesTest : public RecordingRunTest, public ::testing::WithParamInterface<BothProcesses> {};

TEST_P(OneSignalToBothProcessesTest, EndsTheRunInOrder) {
    ASSERT_TRUE(StartRecording());
    const pid_t first = GetParam().clientFirst ? client : pid_, second = GetParam().clientFirst ? pid_ : client;
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    if (GetParam().apartMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().apartMs));
    ASSERT_EQ(::kill(second, SIGTERM), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM)
        << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    ExpectEndedInOrder();
}

INSTANTIATE_TEST_SUITE_P(Apart, OneSignalToBothProcessesTest,
                         ::testing::Values(BothProcesses{"AtOnce", 0, false}, BothProcesses{"Ms2", 2, false},
                                           BothProcesses{"Ms10", 10, false}, BothProcesses{"Ms50", 50, false},
                                           BothProcesses{"ClientFirstMs10", 10, true}),
                         [](const ::testing::TestParamInfo<BothProcesses>& info) { return info.param.name; });

// The signals that come with one end are that end, whoever sends them and
// whatever order the kernel hands them over in: one signal to both
// processes, a logout, a hang-up or the keeper's going and a SIGTERM after
// it, a person's quick second Ctrl+C or `kill`, the copies a wrapper
// (`timeout`, a parent that passes signals on) sends the run beside the
// terminal's or a logout's own. The run ends in order, with the status the
// first SIGINT or SIGTERM gives it (or the wrapper's own). A race shows only
// now and then, so its rows run several times.
struct OneEnd {
    std::string name;
    std::vector<Step> steps;
    int runs = 1;
    bool noQueuedSignals = false;
    // How the run's parent left it.
    ParentState parent{};
    // The run's (or its wrapper's) exit status.
    int exitCode = 128 + SIGTERM;
    std::vector<std::string> wrapper{};
};

class OneEndTest : public RecordingRunTest, public ::testing::WithParamInterface<OneEnd> {
protected:
    // Once the run's keeper is killed, its client is this process's to wait for.
    bool KillsTheKeeper() const {
        return std::ranges::any_of(GetParam().steps, [](const Step& step) {
            return (step.to == To::Keeper || step.to == To::Both) && step.signal == SIGKILL;
        });
    }

    void TearDown() override {
        if (client > 0 && KillsTheKeeper() && ::waitpid(client, nullptr, WNOHANG) == 0) {
            ::kill(client, SIGKILL);
            ::waitpid(client, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        RecordingRunTest::TearDown();
    }
};

TEST_P(OneEndTest, EndsTheRunInOrder) {
    if (KillsTheKeeper()) {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    noQueuedSignals = GetParam().noQueuedSignals;
    parent = GetParam().parent;
    wrapper = GetParam().wrapper;
    ASSERT_TRUE(StartRecording());
    ASSERT_TRUE(Send(GetParam().steps));
    std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its end";
    if (KillsTheKeeper()) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << *status;
        int clientStatus = 0;
        ASSERT_TRUE(WaitFor([&] { return ::waitpid(client, &clientStatus, WNOHANG) == client; }))
            << "the client still running " << kPatience.count() << " s after its end";
        status = clientStatus;
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == GetParam().exitCode)
        << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << ", status " << *status;
    ExpectEndedInOrder();
}

void PrintTo(const OneEnd& end, std::ostream* out) { *out << end.name; }

// A logout: SIGTERM and SIGCONT to every process of the session, then SIGHUP
// to each; the wrapper first where there is one.
std::vector<Step> Logout(bool wrapped = false) {
    std::vector<To> processes{To::Keeper, To::Client};
    if (wrapped)
        processes.insert(processes.begin(), To::Wrapper);
    std::vector<Step> steps;
    for (const To to : processes)
        steps.insert(steps.end(), {{to, SIGTERM}, {to, SIGCONT}});
    for (const To to : processes)
        steps.push_back({to, SIGHUP});
    return steps;
}

// The keeper's own signal, ignored by the parent.
ParentState OwnSignalIgnored() { return {.ignored = {quenlo::KeeperGoneSignal()}}; }

// Each row as many times as it says, the runs told apart by a number.
std::vector<OneEnd> Runs(std::vector<OneEnd> rows) {
    std::vector<OneEnd> runs;
    for (const OneEnd& row : rows)
        for (int run = 1; run <= row.runs; ++run) {
            OneEnd one = row;
            if (row.runs > 1)
                one.name += std::to_string(run);
            runs.push_back(one);
        }
    return runs;
}

const std::vector<std::string> kTimeout{"timeout", "60"};

INSTANTIATE_TEST_SUITE_P(
    Ends, OneEndTest,
    ::testing::ValuesIn(Runs({
        {"Logout", Logout(), 10},
        {"TermThenHupToBoth", {{To::Both, SIGTERM}, {To::Both, SIGHUP}}, 8},
        {"TermThenHupToTheClient", {{To::Client, SIGTERM}, {To::Client, SIGHUP}}, 6},
        // Both pending at once, as the race leaves them: the kernel hands SIGHUP
        // over first, or two threads take them together.
        {"TermAndHupPendingAtAStoppedClient",
         {{To::Client, SIGSTOP}, {To::Both, SIGTERM, kTaken}, {To::Both, SIGHUP}, {To::Client, SIGCONT}},
         4},
        // A closed terminal (the shell's hang-up to the job), then pkill.
        {"HupThenTermToBothMs20", {{To::Keeper, SIGHUP}, {To::Both, SIGTERM, 20}}},
        {"KeeperKilledThenTermToTheClientMs20", {{To::Keeper, SIGKILL}, {To::Client, SIGTERM, 20}}},
        {"KeeperKilledThenTermToTheClientMs50", {{To::Keeper, SIGKILL}, {To::Client, SIGTERM, 50}}},
        // The user's queued signals at their limit: the keeper's pass-on, a standard signal, still arrives.
        {"TermToBothNoQueuedSignals", {{To::Both, SIGTERM}}, 6, true},
        // A person's second press while the first one's end runs.
        {.name = "TwoSigintsToTheGroupMs100",
         .steps = {{To::Group, SIGINT}, {To::Group, SIGINT, 100}},
         .runs = 3,
         .exitCode = 128 + SIGINT},
        {.name = "TwoSigintsToTheKeeper",
         .steps = {{To::Keeper, SIGINT}, {To::Keeper, SIGINT, kTaken}},
         .exitCode = 128 + SIGINT},
        {.name = "TwoSigintsToTheClient",
         .steps = {{To::Client, SIGINT}, {To::Client, SIGINT, kTaken}},
         .exitCode = 128 + SIGINT},
        {.name = "TwoTermsToTheKeeperMs50", .steps = {{To::Keeper, SIGTERM}, {To::Keeper, SIGTERM, 50}}, .runs = 3},
        {"TwoTermsToBothAfterAHangUp", {{To::Keeper, SIGHUP}, {To::Both, SIGTERM, kTaken}, {To::Both, SIGTERM, kTaken}}},
        // Under a wrapper that passes the signals it gets on to the run and its
        // group: the terminal's Ctrl+C to the job, a logout, a kill of its pid.
        {.name = "TimeoutCtrlC", .steps = {{To::Group, SIGINT}}, .runs = 3, .exitCode = 128 + SIGINT, .wrapper = kTimeout},
        {.name = "TimeoutLogout", .steps = Logout(true), .runs = 3, .wrapper = kTimeout},
        {.name = "TimeoutKilled", .steps = {{To::Wrapper, SIGTERM}}, .runs = 3, .wrapper = kTimeout},
        // Left to expire: the wrapper's SIGTERM to the run and its group, and its
        // own status. Its time runs out as its own timer ends it, by a SIGALRM,
        // here sent once the run records, so it expires after the recording has
        // begun however long a loaded machine takes to get there.
        {.name = "TimeoutExpires", .steps = {{To::Wrapper, SIGALRM}}, .exitCode = 124, .wrapper = kTimeout},
        // A parent that passes on what it gets, as a privilege tool does.
        {.name = "PassOnParentLogout", .steps = Logout(true), .runs = 2, .parent = {.passOn = true}},
        // Started as a parent may leave it. SIGCHLD ignored: the kernel would reap
        // the client before the keeper could read how it ended.
        {.name = "ChldIgnoredTermToTheKeeper", .steps = {{To::Keeper, SIGTERM}}, .parent = {.ignored = {SIGCHLD}}},
        // The end signals blocked by a thread that reads them from a descriptor.
        {.name = "EndsBlockedTermToBoth",
         .steps = {{To::Both, SIGTERM}},
         .parent = {.blocked = {SIGINT, SIGTERM, SIGHUP}}},
        {.name = "EndsBlockedLogout", .steps = Logout(), .parent = {.blocked = {SIGINT, SIGTERM, SIGHUP}}},
        {.name = "EndsBlockedTwoTermsToTheKeeperMs50",
         .steps = {{To::Keeper, SIGTERM}, {To::Keeper, SIGTERM, 50}},
         .parent = {.blocked = {SIGINT, SIGTERM, SIGHUP}}},
        // The run's own signal ignored: it is handled all the same.
        {.name = "OwnIgnoredTermToBoth", .steps = {{To::Both, SIGTERM}}, .runs = 3, .parent = OwnSignalIgnored()},
        {.name = "OwnIgnoredTermToBothMs10",
         .steps = {{To::Keeper, SIGTERM}, {To::Client, SIGTERM, 10}},
         .runs = 3,
         .parent = OwnSignalIgnored()},
        {.name = "OwnIgnoredLogout", .steps = Logout(), .parent = OwnSignalIgnored()},
        {.name = "OwnIgnoredKeeperKilled", .steps = {{To::Keeper, SIGKILL}}, .parent = OwnSignalIgnored()},
        // nohup's SIGHUP stays ignored: the run is still there a second later,
        // and SIGTERM ends it as ever.
        {.name = "HupIgnoredHupThenTermToBoth",
         .steps = {{To::Both, SIGHUP}, {To::Both, SIGTERM, 1000, true}},
         .parent = {.ignored = {SIGHUP}}},
    })),
    [](const ::testing::TestParamInfo<OneEnd>& info) { return info.param.name; });

// An end signal left pending by the parent (blocked, then raised before it
// started the run) begins the run's end in order: the run ends before it
// logs in, with nothing left behind.
TEST_F(RecordingRunTest, AnEndPendingAtTheStartEndsTheRunInOrder) {
    parent = {.blocked = {SIGTERM}, .raised = {SIGTERM}};
    ASSERT_TRUE(Start(false));
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM)
        << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << ", status " << *status;
    EXPECT_TRUE(Recordings().empty());
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

// The way out of an end that hangs (the client stops answering): the
// signals within the grace change nothing, and a second SIGINT or SIGTERM
// after it ends the client at once; the keeper still removes the run's
// folders, and ends as the client did.
struct HeldEnd {
    const char* name;
    To to;
    int signal;
};

void PrintTo(const HeldEnd& end, std::ostream* out) { *out << end.name; }

class HeldEndTest : public RecordingRunTest, public ::testing::WithParamInterface<HeldEnd> {};

TEST_P(HeldEndTest, ASecondEndAfterTheGraceEndsTheClientAtOnce) {
    programArguments.emplace_back("--hang");
    ASSERT_TRUE(StartRecording());
    const auto [to, signal] = std::pair(GetParam().to, GetParam().signal);
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(Send({{to, signal}}));
    // The client says so once its end has begun: its grace is counted from
    // then, however late a loaded machine hands it the signal.
    ASSERT_TRUE(WaitForLine("ending"));
    const auto began = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(first + std::chrono::milliseconds(500));
    ASSERT_TRUE(Send({{to, signal, 0, true}}));
    std::this_thread::sleep_until(began + quenlo::EndSignals::kGrace + std::chrono::milliseconds(500));
    ASSERT_TRUE(Send({{to, signal, 0, true}}));
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its second end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
    EXPECT_TRUE(WaitFor([&] { return !Alive(client); })) << "the client stays";
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

INSTANTIATE_TEST_SUITE_P(Ends, HeldEndTest,
                         ::testing::Values(HeldEnd{"SigintsToTheGroup", To::Group, SIGINT},
                                           HeldEnd{"SigtermsToTheKeeper", To::Keeper, SIGTERM}),
                         [](const ::testing::TestParamInfo<HeldEnd>& info) { return std::string(info.param.name); });

// A keeper killed with the signal it cannot catch, sent one it passes on
// (SIGUSR1), or killed after Ctrl+Z stopped the run (the client then gets the
// keeper's death signal and, its group orphaned, the kernel's SIGHUP and
// SIGCONT: one end): the demo's folder, the run's private folder and the
// simulator go all the same, and the client does not stay behind.
enum class KeeperEnd { Killed, SentUsr1, KilledWhileStopped };

class KeeperEndTest : public QuenloProcessTest, public ::testing::WithParamInterface<KeeperEnd> {};

TEST_P(KeeperEndTest, LeavesNothingInTheTemporaryFolder) {
    const KeeperEnd how = GetParam();
    ASSERT_TRUE(Start());
    const pid_t client = StartedClient();
    ASSERT_NE(client, pid_);
    std::optional<fs::path> socket;
    ASSERT_TRUE(WaitFor([&] { return (socket = PlayerSocket(client)).has_value(); })) << "no player socket";
    const std::vector<pid_t> simulators = Simulators();
    ASSERT_EQ(simulators.size(), 1u);

    if (how == KeeperEnd::KilledWhileStopped) {
        ASSERT_EQ(::kill(pid_, SIGTSTP), 0);
        ASSERT_TRUE(WaitFor([&] { return State(pid_) == 'T' && State(client) == 'T'; }));
    }
    ASSERT_EQ(::kill(pid_, how == KeeperEnd::SentUsr1 ? SIGUSR1 : SIGKILL), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status);
    // Passed on, SIGUSR1 ends the client as it ends a program, and the run as the client.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == (how == KeeperEnd::SentUsr1 ? SIGUSR1 : SIGKILL))
        << *status;
    EXPECT_TRUE(WaitFor([&] { return !Alive(client); })) << "the client stays";
    EXPECT_TRUE(WaitFor([&] { return fs::is_empty(folder.path() / "tmp"); }));
    EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
    EXPECT_FALSE(fs::exists(socket->parent_path())) << *socket;
    EXPECT_TRUE(WaitFor([&] { return !SimulatorAlive(simulators[0]); }));
}

INSTANTIATE_TEST_SUITE_P(Ends, KeeperEndTest,
                         ::testing::Values(KeeperEnd::Killed, KeeperEnd::SentUsr1, KeeperEnd::KilledWhileStopped),
                         [](const ::testing::TestParamInfo<KeeperEnd>& info) {
                             switch (info.param) {
                             case KeeperEnd::Killed:
                                 return std::string("Killed");
                             case KeeperEnd::SentUsr1:
                                 return std::string("SentUsr1");
                             case KeeperEnd::KilledWhileStopped:
                                 return std::string("KilledWhileStopped");
                             }
                             return std::string();
                         });

// A simulator that ends early (here killed) is reaped at once, not left a
// zombie until the run ends; the run goes on and ends as ever.
TEST_F(QuenloProcessTest, ASimulatorThatEndsEarlyIsReaped) {
    ASSERT_TRUE(Start());
    const pid_t client = StartedClient();
    ASSERT_NE(client, pid_);
    const std::vector<pid_t> simulators = Simulators();
    ASSERT_EQ(simulators.size(), 1u);
    ASSERT_EQ(::kill(simulators[0], SIGKILL), 0);
    EXPECT_TRUE(WaitFor([&] { return State(simulators[0]) == 0; })) << "left as " << State(simulators[0]);
    EXPECT_TRUE(Alive(client));

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

// The device search's port (UDP 7777) taken as a first demo takes it: bound
// here when it is free; when something else holds it already (a demo of
// another test, or the user's own), left to that holder.
class SearchPortTaken {
public:
    static constexpr std::uint16_t kPort = 7777;

    SearchPortTaken() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            elsewhere_ = errno == EADDRINUSE;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SearchPortTaken() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SearchPortTaken(const SearchPortTaken&) = delete;
    SearchPortTaken& operator=(const SearchPortTaken&) = delete;

    bool Here() const { return fd_ >= 0; }
    bool Taken() const { return Here() || elsewhere_; }

private:
    int fd_;
    bool elsewhere_ = false;
};

// Whether `pid` holds a UDP socket bound to `port` (on any address).
bool HoldsUdpPort(pid_t pid, std::uint16_t port) {
    // The kernel's table: "sl local_address:PORT rem_address … inode …", in hexadecimal.
    std::vector<std::string> inodes;
    std::ifstream table("/proc/net/udp");
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, field;
        fields >> slot >> local;
        for (int i = 0; i < 8; ++i)
            fields >> field;  // the inode is the tenth field
        if (local.ends_with(wanted))
            inodes.push_back("socket:[" + field + "]");
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && std::ranges::find(inodes, target.string()) != inodes.end())
            return true;
    }
    return false;
}

// A demo in a terminal with `stty tostop`, run as a shell runs a job, while
// the device search's port is taken (a first demo holds it): the simulator,
// in the background, says so on the terminal and is not stopped for it, and
// one Ctrl+C ends the run within 2 s, leaving no simulator, client or folder.
// A holder other than this test may let the port go before the demo's
// simulator asks for it: the simulator then holds it, and the run is made
// again, the port taken here once that run has gone.
TEST_F(QuenloProcessTest, WithTostopOneCtrlCEndsADemoWhoseSearchPortIsTaken) {
    const std::string taken = "cannot listen for the device search";
    for (int attempt = 1;; ++attempt) {
        const SearchPortTaken searchPort;
        ASSERT_TRUE(searchPort.Taken()) << "UDP " << SearchPortTaken::kPort << ": " << std::strerror(errno);
        testutil::TerminalJob terminal;
        ASSERT_TRUE(terminal.Start(Arguments(true), Environment(true), [](termios& settings) {
            settings.c_lflag |= TOSTOP;
        }));
        const pid_t keeper = terminal.Job();
        std::optional<pid_t> client, simulator;
        // Whatever a failed run left (the keeper goes with the terminal's job).
        const testutil::AtScopeEnd leftKilled([&] {
            if (client && Alive(*client))
                ::kill(*client, SIGKILL);
            if (simulator && SimulatorAlive(*simulator))
                ::kill(*simulator, SIGKILL);
        });
        ASSERT_TRUE(WaitFor([&] {
            terminal.Read();
            for (const pid_t child : ChildrenOf(keeper))
                (SimulatorAlive(child) ? simulator : client) = child;
            return DemoFolderSaid(terminal.Said()) && client && simulator && PlayerSocket(*client);
        })) << "the demo did not come up; it said: " << terminal.Said();
        demoFolder = *DemoFolderSaid(terminal.Said());
        // Once the simulator has said it, taken the port, or stopped when it tried to say it.
        bool tookThePort = false;
        WaitFor([&] {
            terminal.Read();
            tookThePort = HoldsUdpPort(*simulator, SearchPortTaken::kPort);
            return terminal.Said().find(taken) != std::string::npos || tookThePort || State(*simulator) == 'T';
        });
        const bool again = tookThePort && !searchPort.Here() && attempt < 3;

        ASSERT_TRUE(terminal.Type("\x03"));
        const auto typed = std::chrono::steady_clock::now();
        const std::optional<int> status = terminal.WaitForEnd(std::chrono::seconds(2));
        RecordProperty("EndedAfterMs", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now() - typed)
                                                          .count()));
        ASSERT_TRUE(status) << "still running 2 s after Ctrl+C; the simulator's state: " << State(*simulator)
                            << "; it said: " << terminal.Said();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGINT) << *status;
        EXPECT_FALSE(SimulatorAlive(*simulator));
        EXPECT_TRUE(WaitFor([&] { return !Alive(*client); })) << "the client stays";
        EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
        EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
        if (again)
            continue;
        EXPECT_FALSE(tookThePort) << "the simulator took the device search's port";
        EXPECT_NE(terminal.Said().find(taken), std::string::npos) << terminal.Said();
        RecordProperty("Attempts", attempt);
        RecordProperty("PortHeldHere", searchPort.Here() ? "yes" : "no");
        return;
    }
}

// A demo that SIGTERM ends in order, leaving nothing, however it was left:
// its simulator stopped from outside (SIGSTOP; its end continues it), or the
// run started with SIGCHLD ignored (as launchers start programs, to leave no
// zombies; the keeper still waits for the client alone and ends as it did).
struct DemoLeft {
    const char* name;
    ParentState parent;
    bool simulatorStopped;
};

void PrintTo(const DemoLeft& left, std::ostream* out) { *out << left.name; }

class SigtermEndsTheDemoTest : public QuenloProcessTest, public ::testing::WithParamInterface<DemoLeft> {};

TEST_P(SigtermEndsTheDemoTest, InOrder) {
    parent = GetParam().parent;
    ASSERT_TRUE(Start());
    const pid_t client = StartedClient();
    ASSERT_NE(client, pid_);
    const std::vector<pid_t> simulators = Simulators();
    ASSERT_EQ(simulators.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return PlayerSocket(client).has_value(); })) << "no player socket";
    if (GetParam().simulatorStopped) {
        ASSERT_EQ(::kill(simulators[0], SIGSTOP), 0);
        ASSERT_TRUE(WaitFor([&] { return State(simulators[0]) == 'T'; }));
    }

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    const std::optional<int> status = WaitForEnd();
    if (!status && SimulatorAlive(simulators[0]))
        ::kill(simulators[0], SIGKILL);
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
    EXPECT_FALSE(SimulatorAlive(simulators[0]));
    EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

INSTANTIATE_TEST_SUITE_P(Left, SigtermEndsTheDemoTest,
                         ::testing::Values(DemoLeft{"SimulatorStopped", {}, true},
                                           DemoLeft{"SigchldIgnored", {.ignored = {SIGCHLD}}, false}),
                         [](const ::testing::TestParamInfo<DemoLeft>& info) { return std::string(info.param.name); });

// `from` at `to`: a hard link where the two share a file system, else a copy.
void PlaceAt(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec)
        fs::copy_file(from, to);
}

// The simulator is the keeper's child: with the keeper killed, the client
// ends in order and removes the folders, but never signals the simulator's
// group, which is no longer its own (once the simulator is reaped, its
// number may be another process's). Seen here with a stand-in simulator
// that outlives the keeper and notes every signal it gets, with its sender.
class StandInRunTest : public QuenloProcessTest {
protected:
    // quenlo run from a folder of the test's, with the stand-in as its simulator.
    void SetUp() override {
        QuenloProcessTest::SetUp();
        const fs::path bin = platform::ExecutableFolder();
        fs::create_directories(program);
        PlaceAt(bin / "quenlo", program / "quenlo");
        PlaceAt(bin / "CtrlFile.ini", program / "CtrlFile.ini");
        PlaceAt(bin / "simulator-standin" / "devicesim", program / "devicesim");
        programName = (program / "quenlo").string();
    }
    // The stand-in outlives what does not kill it.
    void TearDown() override {
        QuenloProcessTest::TearDown();
        if (standIn > 0 && SimulatorAlive(standIn))
            ::kill(standIn, SIGKILL);
    }

    // Starts the demo; true once its keeper, client and stand-in are found
    // and the client runs (its player socket made).
    bool StartTheRun() {
        if (!Start())
            return false;
        keeper = pid_;
        client = StartedClient();
        const std::vector<pid_t> simulators = Simulators();
        if (simulators.size() == 1)
            standIn = simulators[0];
        return client != keeper && standIn > 0 && WaitFor([&] { return PlayerSocket(client).has_value(); });
    }

    const fs::path program = folder.path() / "standin";
    pid_t keeper = -1, client = -1, standIn = -1;
};

TEST_F(StandInRunTest, AfterTheKeepersDeathTheClientSignalsNoSimulator) {
    ASSERT_TRUE(StartTheRun());

    ASSERT_EQ(::kill(keeper, SIGKILL), 0);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(WaitFor([&] { return !Alive(client); })) << "the client stays";
    EXPECT_TRUE(WaitFor([&] { return fs::is_empty(folder.path() / "tmp"); }));
    EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
    // A real-time signal of the test's comes after every earlier standard one.
    const std::string marker = std::to_string(SIGRTMIN) + " " + std::to_string(::getpid()) + "\n";
    ASSERT_EQ(::kill(standIn, SIGRTMIN), 0);
    std::string noted;
    ASSERT_TRUE(WaitFor([&] {
        return platform::ReadWholeFile(program / "signals", noted) && noted.find(marker) != std::string::npos;
    })) << noted;
    // Its own death signal, from the keeper.
    EXPECT_NE(noted.find(std::to_string(SIGTERM) + " " + std::to_string(keeper) + "\n"), std::string::npos)
        << noted;
    std::istringstream lines(noted);
    int signal = 0;
    pid_t sender = 0;
    while (lines >> signal >> sender)
        EXPECT_NE(sender, client) << "the client sent " << sigabbrev_np(signal);
}

// A simulator that does not end by SIGTERM (the stand-in takes it and goes
// on) holds the end only for a bounded while: it is killed, and the run ends
// in order and leaves nothing.
TEST_F(StandInRunTest, ASimulatorThatIgnoresSigtermIsKilled) {
    ASSERT_TRUE(StartTheRun());

    ASSERT_EQ(::kill(keeper, SIGTERM), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after its end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
    EXPECT_FALSE(SimulatorAlive(standIn));
    std::string noted;
    EXPECT_TRUE(platform::ReadWholeFile(program / "signals", noted) &&
                noted.find(std::to_string(SIGTERM) + " " + std::to_string(keeper) + "\n") != std::string::npos)
        << "the stand-in got no SIGTERM: " << noted;
    EXPECT_FALSE(fs::exists(demoFolder)) << demoFolder;
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

// A shared $XDG_RUNTIME_DIR (mode 1777, a value kept across su) is not used:
// the player's socket lies in a private folder of the run's own, which goes
// with it, and Qt says nothing about the runtime folder.
TEST_F(QuenloProcessTest, ASharedRuntimeFolderIsNotUsed) {
    fs::create_directories(folder.path() / "program");
    const fs::path shared = folder.path() / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    runtimeFolder = shared;
    ASSERT_TRUE(Start(false));
    std::optional<fs::path> socket;
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<pid_t> client = Client();
        return client && *client != pid_ && (socket = PlayerSocket(*client)).has_value();
    })) << "no player socket; quenlo said: " << folder.Read("stderr");
    EXPECT_FALSE(socket->string().starts_with(shared.string())) << *socket;
    EXPECT_TRUE(Private(socket->parent_path())) << *socket;
    EXPECT_TRUE(fs::is_empty(shared));

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
    EXPECT_FALSE(fs::exists(socket->parent_path())) << *socket;
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
    EXPECT_TRUE(fs::is_empty(shared));
    const std::string said = folder.Read("stderr");
    EXPECT_EQ(said.find("runtime"), std::string::npos) << said;
}

// With the user's own $XDG_RUNTIME_DIR, the run's private files lie in a
// folder of the run's own inside it, which goes however the client ends (here
// killed): nothing of the run's stays in the runtime folder.
TEST_F(QuenloProcessTest, AKilledClientLeavesNothingInTheRuntimeFolder) {
    const fs::path runtime = folder.path() / "runtime";
    fs::create_directories(runtime);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    runtimeFolder = runtime;
    ASSERT_TRUE(Start());
    const pid_t client = StartedClient();
    ASSERT_NE(client, pid_);
    std::optional<fs::path> socket;
    ASSERT_TRUE(WaitFor([&] { return (socket = PlayerSocket(client)).has_value(); })) << "no player socket";
    // Where a socket's address has room there (a long $TMPDIR leaves it none).
    if (recording::UnixPlayerLink::FolderFits(runtime / "quenlo-XXXXXX")) {
        EXPECT_EQ(socket->parent_path().parent_path(), runtime) << *socket;
    }
    EXPECT_TRUE(Private(socket->parent_path())) << *socket;

    ASSERT_EQ(::kill(client, SIGKILL), 0);
    const std::optional<int> status = WaitForEnd();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << *status;
    EXPECT_FALSE(fs::exists(socket->parent_path())) << *socket;
    EXPECT_TRUE(fs::is_empty(runtime));
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

// The signals of one end, raised in the process: the first is only noted
// (the windows close on the GUI thread), and whatever comes within the grace
// is that end, which ends as its first SIGINT or SIGTERM says. After the
// grace a SIGINT or SIGTERM ends the process at once, as the signal's default
// does; a hang-up never does, but begins the grace as any end signal.
struct InProcessEnd {
    const char* name;
    std::vector<int> withinTheGrace;
    int endsAs;
    int afterTheGrace;
};

void PrintTo(const InProcessEnd& end, std::ostream* out) { *out << end.name; }

class EndSignalsGraceDeathTest : public ::testing::TestWithParam<InProcessEnd> {};

TEST_P(EndSignalsGraceDeathTest, WithinTheGraceOneEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr auto kGrace = std::chrono::milliseconds(200);
    const InProcessEnd& end = GetParam();
    const auto run = [&] {
        const quenlo::EndSignals endSignals(kGrace);
        if (!endSignals.Installed())
            std::_Exit(3);
        for (const int signal : end.withinTheGrace)
            ::raise(signal);
        char number = 0;
        if (::read(endSignals.Fd(), &number, 1) != 1 || number != end.withinTheGrace.front() ||
            ::read(endSignals.Fd(), &number, 1) != -1 || quenlo::EndSignals::Received() != end.endsAs)
            std::_Exit(4);
        std::fputs("one end\n", stderr);
        std::this_thread::sleep_for(kGrace + std::chrono::milliseconds(50));
        ::raise(end.afterTheGrace);
        std::_Exit(quenlo::EndSignals::Received() == end.endsAs ? 0 : 5);
    };
    if (end.afterTheGrace == SIGHUP) {
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "one end");
    } else {
        EXPECT_EXIT(run(), ::testing::KilledBySignal(end.afterTheGrace), "one end");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndSignalsGraceDeathTest,
    ::testing::Values(InProcessEnd{"CopiesThenASecondSigint", {SIGTERM, SIGINT, SIGTERM, SIGHUP}, SIGTERM, SIGINT},
                      // A logout's, the kernel handing SIGHUP over first.
                      InProcessEnd{"HangUpsThenSigtermThenASecondSigterm", {SIGHUP, SIGHUP, SIGTERM}, SIGTERM, SIGTERM},
                      InProcessEnd{"AHangUpBeginsTheGrace", {SIGHUP}, SIGHUP, SIGINT},
                      InProcessEnd{"AHangUpAfterTheGraceIsNoSecondEnd", {SIGINT}, SIGINT, SIGHUP}),
    [](const ::testing::TestParamInfo<InProcessEnd>& info) { return std::string(info.param.name); });

// The keeper's going never ends the client by itself: not while the handlers
// stand (with the keeper still there, or none), nor after they are gone,
// when the client is past its end.
TEST(EndSignalsDeathTest, TheKeepersGoingNeverEndsTheClientByItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                const quenlo::EndSignals endSignals;
                if (!endSignals.Installed())
                    std::_Exit(3);
                ::raise(quenlo::KeeperGoneSignal());
                if (quenlo::EndSignals::Received() != 0)
                    std::_Exit(4);
            }
            ::raise(quenlo::KeeperGoneSignal());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A signal ignored from the start (nohup's SIGHUP) stays ignored.
TEST(EndSignalsDeathTest, ASignalIgnoredFromTheStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            {
                const quenlo::EndSignals endSignals;
                ::raise(SIGHUP);
                char number = 0;
                if (!endSignals.Installed() || ::read(endSignals.Fd(), &number, 1) != -1 ||
                    quenlo::EndSignals::Received() != 0)
                    std::_Exit(4);
            }
            struct sigaction after {};
            ::sigaction(SIGHUP, nullptr, &after);
            std::_Exit(after.sa_handler == SIG_IGN ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
