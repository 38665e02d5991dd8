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

// $XDG_RUNTIME_DIR when it names a folder; else a new private folder in
// $TMPDIR, else /tmp, removed with the object that made it.
TEST(RunFolder, RuntimeFolderElseAPrivateFolderOfTheRunsOwn) {
    testutil::TempFolder folder;
    const fs::path runtime = folder.path() / "runtime", temporary = folder.path() / "tmp";
    fs::create_directories(runtime);
    fs::create_directories(temporary);
    const fs::path missing = folder.path() / "gone";
    struct Case {
        const char* what;
        std::optional<fs::path> runtime, temporary;
        fs::path expected;  // the folder itself, or, when made, the place it was made in
        bool made;
    };
    for (const Case& c : {Case{"runtime folder", runtime, temporary, runtime, false},
                          Case{"no runtime folder", std::nullopt, temporary, temporary, true},
                          Case{"an empty runtime variable", fs::path(), temporary, temporary, true},
                          Case{"a runtime folder that is not there", missing, temporary, temporary, true},
                          Case{"a missing temporary folder", std::nullopt, missing, "/tmp", true},
                          Case{"no temporary folder named", std::nullopt, std::nullopt, "/tmp", true}}) {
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

// A process's run folder is named in $XDG_RUNTIME_DIR (Qt's runtime files and
// the programs the run starts use it) until it goes; a forked child leaves it
// to its parent.
TEST(RunFolder, AProcesssFolderIsTheRuntimeFolderUntilItGoes) {
    testutil::TempFolder folder;
    testutil::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    environment.Set("TMPDIR", folder.path().c_str());
    fs::path made;
    {
        platform::RunFolder run = platform::RunFolder::MakeForProcess();
        ASSERT_TRUE(run.Made()) << run.Problem();
        made = run.Path();
        ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
        EXPECT_EQ(fs::path(std::getenv("XDG_RUNTIME_DIR")), made);
        // A second look (the player link's) finds the same folder.
        EXPECT_EQ(platform::RunFolder::Make().Path(), made);
        EXPECT_FALSE(platform::RunFolder::Make().Made());
        run.Remove();
        EXPECT_FALSE(fs::exists(made));
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    }
    {
        platform::RunFolder run = platform::RunFolder::MakeForProcess();
        made = run.Path();
        run.Disown();
    }
    EXPECT_TRUE(Private(made)) << "disowned, it stays for its owner";
    fs::remove_all(made);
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
