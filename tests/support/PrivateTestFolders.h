#pragma once
// The folders of one test program, made before anything reads them: HOME, the
// XDG folders, TMPDIR (GoogleTest's TEST_TMPDIR too) and XDG_RUNTIME_DIR
// point into one new folder in the temporary folder, removed with everything
// in it when the program ends: by the program at a normal end, else (Ctrl+C,
// SIGTERM, a hang-up, a time-out's SIGKILL) by a small process that waits for
// its end (RemovedAfterTheEnd). So no suite writes into the developer's home
// (the toolkit's settings, a program folder, a desktop) or temporary folder,
// and none leaves anything there. A death test's child, which runs the
// program again, keeps its parent's folders.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/RemovedAfterTheEnd.h"

namespace testutil {

class PrivateTestFolders {
public:
    PrivateTestFolders() {
        if (std::getenv(kMarker))
            return;
        const char* temporary = std::getenv("TMPDIR");
        for (const std::string& place : {std::string(temporary ? temporary : ""), std::string("/tmp")}) {
            // Short: sockets lie in folders inside (see TempFolder's ShortName).
            std::string pattern = place + "/qtest-XXXXXX";
            if (!place.empty() && ::mkdtemp(pattern.data()) != nullptr) {
                root_ = pattern;
                break;
            }
        }
        if (root_.empty()) {
            std::fprintf(stderr, "no private folder for the tests in TMPDIR or /tmp\n");
            std::exit(1);
        }
        owner_ = ::getpid();
        // Before anything goes into it, so an end from here on leaves nothing.
        RemoveAfterTheEnd(root_);
        const auto home = root_ / "home", temp = root_ / "tmp", runtime = root_ / "run";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(temp);
        ::mkdir(runtime.c_str(), 0700);  // the toolkit's rule for a runtime folder
        Set("HOME", home);
        Set("XDG_CONFIG_HOME", home / ".config");
        Set("XDG_DATA_HOME", home / ".local" / "share");
        Set("XDG_CACHE_HOME", home / ".cache");
        Set("XDG_STATE_HOME", home / ".local" / "state");
        Set("XDG_RUNTIME_DIR", runtime);
        Set("TMPDIR", temp);
        Set("TEST_TMPDIR", temp);
        Set(kMarker, root_);
        // A program folder of the developer's is no test's either.
        ::unsetenv("QUENLO_HOME");
    }
    ~PrivateTestFolders() {
        // Not in a forked child that gets here: the folders are its parent's.
        if (root_.empty() || owner_ != ::getpid())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    PrivateTestFolders(const PrivateTestFolders&) = delete;
    PrivateTestFolders& operator=(const PrivateTestFolders&) = delete;

private:
    static constexpr const char* kMarker = "QUENLO_TEST_FOLDERS";

    static void Set(const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); }

    std::filesystem::path root_;
    pid_t owner_ = 0;
};

}  // namespace testutil
