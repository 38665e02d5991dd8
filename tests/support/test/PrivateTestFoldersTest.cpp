// The private folders every test program runs in: all of its folders lie in
// one folder of its own, and the program leaves the temporary folder as it
// found it however it ends: a normal end, Ctrl+C, SIGTERM, a hang-up or a
// ctest time-out's SIGKILL.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "support/ExecPointers.h"
#include "support/ReadOutput.h"
#include "support/TempFolder.h"
#include "support/TerminalSpawn.h"
#include "support/WaitUntil.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

fs::path Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? fs::path(value) : fs::path();
}

TEST(PrivateTestFolders, EveryFolderOfTheProgramLiesInOneFolderOfItsOwn) {
    const fs::path root = Variable("QUENLO_TEST_FOLDERS");
    ASSERT_FALSE(root.empty());
    struct stat folder {};
    ASSERT_EQ(::stat(root.c_str(), &folder), 0) << root;
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << root;
    EXPECT_EQ(folder.st_uid, ::getuid());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR", "TEST_TMPDIR"})
        EXPECT_TRUE(Variable(name).string().starts_with(root.string() + "/")) << name << "=" << Variable(name);
    EXPECT_TRUE(fs::is_directory(Variable("HOME")));
    EXPECT_TRUE(fs::is_directory(Variable("TMPDIR")));
    ASSERT_EQ(::stat(Variable("XDG_RUNTIME_DIR").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(std::getenv("QUENLO_HOME"), nullptr);
}

// What removes the folder after an end is no child of the program: tests
// count the children of processes (this one's among them).
TEST(PrivateTestFolders, TheProgramHasNoChildOfItsOwn) {
    const fs::path tasks = "/proc/self/task";
    std::string children;
    for (const auto& task : fs::directory_iterator(tasks)) {
        std::ifstream list(task.path() / "children");
        std::string some;
        std::getline(list, some);
        children += some;
    }
    EXPECT_EQ(children, "");
}

// How a run of this program ends: by itself, or by a signal to its process
// group (as a terminal's Ctrl+C or hang-up reaches it; ctest's time-out kills).
struct End {
    const char* name;
    int signal;  // 0: the program ends by itself
};

void PrintTo(const End& end, std::ostream* out) { *out << end.name; }

class EndedTestProgram : public ::testing::TestWithParam<End> {
protected:
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
    }

    // This program again, with `temporary` as its TMPDIR and folders of its
    // own, running the folder test above `repeat` times (-1: until it is
    // ended), in a process group of its own with the end signals' default
    // handling; its output comes through a pipe.
    void Start(const fs::path& temporary, int repeat) {
        std::vector<std::string> variables = testutil::EnvironmentWithout(
            [](std::string_view name) { return name == "TMPDIR" || name == "QUENLO_TEST_FOLDERS"; });
        variables.push_back("TMPDIR=" + temporary.string());
        std::vector<std::string> arguments{
            (platform::ExecutableFolder() / "test_support").string(),
            "--gtest_filter=PrivateTestFolders.EveryFolderOfTheProgramLiesInOneFolderOfItsOwn",
            "--gtest_repeat=" + std::to_string(repeat)};
        std::vector<char*> envp = testutil::ExecPointers(variables), argv = testutil::ExecPointers(arguments);

        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        const testutil::TerminalSpawn attributes(POSIX_SPAWN_SETPGROUP);
        const int spawned = ::posix_spawn(&pid_, argv[0], &actions, attributes.get(), argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        output_ = ends[0];
        ASSERT_EQ(spawned, 0) << argv[0];
    }

    // True once the program has said `text` on its standard output.
    bool Said(const std::string& text) {
        std::string said;
        return testutil::ReadOutputUntil(
                   output_, [&](const std::string& so_far) { return so_far.find(text) != std::string::npos; }, said,
                   kPatience) == testutil::Output::Said;
    }

    int WaitForEnd() {
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int output_ = -1;
};

TEST_P(EndedTestProgram, LeavesTheTemporaryFolderAsItFoundIt) {
    const End end = GetParam();
    const testutil::TempFolder temporary;
    temporary.Write("mine", "kept\n");
    ASSERT_NO_FATAL_FAILURE(Start(temporary.path(), end.signal ? -1 : 2));
    // What lies in it (the program's folder goes last when it is removed).
    const auto contents = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temporary.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    if (end.signal == 0) {
        const int status = WaitForEnd();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // At a normal end the program has removed its folder itself.
        EXPECT_EQ(contents(), std::vector<std::string>{"mine"});
        return;
    }
    // The program's tests run: its folders are made and in use.
    ASSERT_TRUE(Said("[       OK ]"));
    ASSERT_EQ(contents().size(), 2u);
    ASSERT_EQ(::kill(-pid_, end.signal), 0);
    const int status = WaitForEnd();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == end.signal) << status;
    EXPECT_TRUE(testutil::WaitUntil([&] { return contents() == std::vector<std::string>{"mine"}; }, kPatience))
        << testing::PrintToString(contents());
    EXPECT_EQ(temporary.Read("mine"), "kept\n");
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedTestProgram,
                         ::testing::Values(End{"ByItself", 0}, End{"CtrlC", SIGINT}, End{"Terminated", SIGTERM},
                                           End{"HungUp", SIGHUP}, End{"Killed", SIGKILL}),
                         [](const ::testing::TestParamInfo<End>& info) { return std::string(info.param.name); });

}  // namespace
