// The run's private files: the folder they lie in (the run's own, private,
// never directly in the shared temporary folder) and the backup's lock, which
// refuses a name someone else took first and never follows a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/RunFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool Private(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 07777) == 0700 &&
           info.st_uid == ::geteuid();
}

// $XDG_RUNTIME_DIR when it is the user's own folder (no group or other
// access); else a new private folder in $TMPDIR, else /tmp, removed with the
// object that made it. A shared runtime folder (mode 1777, a value kept
// across su) or one others may read is not used.
TEST(RunFolder, TheUsersOwnRuntimeFolderElseAPrivateFolderOfTheRunsOwn) {
    testutil::TempFolder folder;
    const fs::path runtime = folder.path() / "runtime", temporary = folder.path() / "tmp";
    const fs::path shared = folder.path() / "shared", grouped = folder.path() / "grouped",
                   foreign = folder.path() / "foreign";
    for (const auto& [made, mode] : std::vector<std::pair<fs::path, mode_t>>{
             {runtime, 0700}, {shared, 01777}, {grouped, 0750}, {foreign, 0700}}) {
        fs::create_directories(made);
        ASSERT_EQ(::chmod(made.c_str(), mode), 0);
    }
    fs::create_directories(temporary);
    // Another user's: only root can give a folder away.
    const bool foreignMade = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;
    const fs::path missing = folder.path() / "gone";
    struct Case {
        const char* what;
        std::optional<fs::path> runtime, temporary;
        fs::path expected;  // the folder itself, or, when made, the place it was made in
        bool made;
    };
    std::vector<Case> cases{Case{"the user's own runtime folder", runtime, temporary, runtime, false},
                            Case{"a shared runtime folder", shared, temporary, temporary, true},
                            Case{"a runtime folder its group may read", grouped, temporary, temporary, true},
                            Case{"no runtime folder", std::nullopt, temporary, temporary, true},
                            Case{"an empty runtime variable", fs::path(), temporary, temporary, true},
                            Case{"a runtime folder that is not there", missing, temporary, temporary, true},
                            Case{"a missing temporary folder", std::nullopt, missing, "/tmp", true},
                            Case{"no temporary folder named", std::nullopt, std::nullopt, "/tmp", true}};
    if (foreignMade)
        cases.push_back(Case{"another user's runtime folder", foreign, temporary, temporary, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::ScopedEnvironment environment;
        environment.Set("XDG_RUNTIME_DIR", c.runtime ? c.runtime->c_str() : nullptr);
        environment.Set("TMPDIR", c.temporary ? c.temporary->c_str() : nullptr);
        fs::path made;
        {
            const platform::RunFolder run = platform::RunFolder::Make();
            ASSERT_FALSE(run.Path().empty()) << run.Problem();
            EXPECT_EQ(run.Made(), c.made);
            if (!c.made) {
                EXPECT_EQ(run.Path(), c.expected);
                continue;
            }
            made = run.Path();
            EXPECT_EQ(made.parent_path(), c.expected);
            EXPECT_TRUE(made.filename().string().starts_with("quenlo-")) << made;
            EXPECT_TRUE(Private(made)) << made;
        }
        EXPECT_FALSE(fs::exists(made)) << "a folder made for the run goes with it";
        EXPECT_TRUE(fs::is_empty(temporary));
        for (const fs::path& unused : {shared, grouped})
            EXPECT_TRUE(fs::is_empty(unused)) << unused;
    }
}

// Nowhere to make one: no folder, and a problem that names the places tried.
TEST(RunFolder, NoPlaceWithRoomIsSaidWithThePlacesTried) {
    testutil::TempFolder folder;
    testutil::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    environment.Set("TMPDIR", (folder.path() / "gone").c_str());
    const auto run = platform::RunFolder::Make([](const fs::path&) { return false; });
    EXPECT_TRUE(run.Path().empty());
    EXPECT_FALSE(run.Made());
    EXPECT_NE(run.Problem().find((folder.path() / "gone").string() + " (TMPDIR)"), std::string::npos) << run.Problem();
    EXPECT_NE(run.Problem().find("/tmp"), std::string::npos) << run.Problem();
}

// A process's run folder is always its own: inside the user's own
// $XDG_RUNTIME_DIR, which stays as it was (the display's and the sound
// server's sockets and the session bus lie there), also when the folder
// cannot go in it (no room for a socket's address, no write); else in the
// temporary folder and named in $XDG_RUNTIME_DIR (Qt's runtime files and the
// programs the run starts use it) until it goes. A second look (the player
// link's, with what it must fit) finds it while it lives; a forked child
// leaves it to its parent.
TEST(RunFolder, AProcesssFolderIsItsOwnAndFoundUntilItGoes) {
    testutil::TempFolder folder;
    const fs::path runtime = folder.path() / "runtime", shared = folder.path() / "shared",
                   temporary = folder.path() / "tmp", unwritable = folder.path() / "unwritable";
    for (const auto& [made, mode] : std::vector<std::pair<fs::path, mode_t>>{
             {runtime, 0700}, {shared, 01777}, {temporary, 0700}, {unwritable, 0500}}) {
        fs::create_directories(made);
        ASSERT_EQ(::chmod(made.c_str(), mode), 0);
    }
    // A socket's address with no room inside the runtime folder.
    const platform::RunFolder::Fits noRoomInRuntime = [&](const fs::path& place) {
        return !place.string().starts_with(runtime.string());
    };
    struct Case {
        const char* what;
        std::optional<fs::path> runtime;
        fs::path place;       // where the folder is made
        bool namedInRuntime;  // $XDG_RUNTIME_DIR names it while it lives
        platform::RunFolder::Fits fits;
    };
    std::vector<Case> cases{Case{"the user's own runtime folder", runtime, runtime, false, {}},
                            Case{"a shared runtime folder", shared, temporary, true, {}},
                            Case{"no runtime folder", std::nullopt, temporary, true, {}},
                            Case{"the user's own runtime folder without room", runtime, temporary, false,
                                 noRoomInRuntime}};
    // Root writes into any folder.
    if (::geteuid() != 0)
        cases.push_back(Case{"the user's own runtime folder it cannot write", unwritable, temporary, false, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::ScopedEnvironment environment;
        environment.Set("XDG_RUNTIME_DIR", c.runtime ? c.runtime->c_str() : nullptr);
        environment.Set("TMPDIR", temporary.c_str());
        const auto runtimeNow = [] {
            const char* value = std::getenv("XDG_RUNTIME_DIR");
            return value ? std::optional<fs::path>(value) : std::nullopt;
        };
        platform::RunFolder run = platform::RunFolder::MakeForProcess(c.fits);
        ASSERT_TRUE(run.Made()) << run.Problem();
        const fs::path made = run.Path();
        EXPECT_EQ(made.parent_path(), c.place);
        EXPECT_TRUE(Private(made)) << made;
        EXPECT_EQ(runtimeNow(), c.namedInRuntime ? std::optional<fs::path>(made) : c.runtime);
        EXPECT_EQ(platform::RunFolder::Make(c.fits).Path(), made);
        EXPECT_FALSE(platform::RunFolder::Make(c.fits).Made());
        run.Remove();
        EXPECT_FALSE(fs::exists(made));
        EXPECT_EQ(runtimeNow(), c.runtime);
        EXPECT_NE(platform::RunFolder::Make(c.fits).Path(), made);
        for (const fs::path& unused : {shared, unwritable})
            EXPECT_TRUE(fs::is_empty(unused)) << unused;
        if (c.place != runtime) {
            EXPECT_TRUE(fs::is_empty(runtime));
        }
    }
    {
        testutil::ScopedEnvironment environment;
        environment.Set("XDG_RUNTIME_DIR", nullptr);
        environment.Set("TMPDIR", temporary.c_str());
        platform::RunFolder run = platform::RunFolder::MakeForProcess();
        const fs::path made = run.Path();
        run.Disown();
        EXPECT_TRUE(Private(made)) << "disowned, it stays for its owner";
        fs::remove_all(made);
    }
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST(FileLock, ANewFileLockedByEachHolderAndGoneAtTheEnd) {
    testutil::TempFolder folder;
    const fs::path path = folder.path() / "NETWORKBK_52304";
    {
        const auto lock = platform::FileLock::Create(path);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        auto held = lock->Acquire(0ms);
        ASSERT_TRUE(held);
        EXPECT_FALSE(lock->Acquire(0ms)) << "a second holder waits";
        held.reset();
        EXPECT_TRUE(lock->Acquire(0ms));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

// A name taken before the lock is made (a link planted to a file elsewhere,
// to no file, or a file) is refused: the link's target is neither made nor
// opened, and what was planted stays as it was.
TEST(FileLock, ANameTakenFirstIsRefusedAndALinkNeverFollowed) {
    testutil::TempFolder folder;
    const fs::path victim = folder.path() / "victim", absent = folder.path() / "absent";
    folder.Write("victim", "keep me\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    for (const Case& c : {Case{"a link to a file", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
                          Case{"a link to no file", [&](const fs::path& p) { fs::create_symlink(absent, p); }},
                          Case{"a file", [&](const fs::path& p) { ASSERT_TRUE(platform::ReplaceFileAtomically(p, "x")); }}}) {
        SCOPED_TRACE(c.what);
        const fs::path path = folder.path() / "NETWORKBK_7";
        c.plant(path);
        const fs::file_type planted = fs::symlink_status(path).type();
        EXPECT_EQ(platform::FileLock::Create(path), nullptr);
        EXPECT_EQ(fs::symlink_status(path).type(), planted);
        EXPECT_FALSE(fs::exists(absent));
        EXPECT_EQ(folder.Read("victim"), "keep me\n");
        fs::remove(path);
    }
}

// A lock file replaced by a link after it was made is not taken through it.
TEST(FileLock, ALockFileSwappedForALinkIsNotTaken) {
    testutil::TempFolder folder;
    folder.Write("victim", "keep me\n");
    const fs::path path = folder.path() / "NETWORKBK_8";
    const auto lock = platform::FileLock::Create(path);
    ASSERT_TRUE(lock);
    fs::remove(path);
    fs::create_symlink(folder.path() / "victim", path);
    EXPECT_FALSE(lock->Acquire(0ms));
    fs::remove(path);
}

}  // namespace
