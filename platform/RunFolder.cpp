#include "platform/RunFolder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The toolkit's own rule: a folder of the user's, no one else's way in.
bool UsersOwn(const char* folder) {
    struct stat info {};
    return ::stat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// $XDG_RUNTIME_DIR when it is set and the user's own.
const char* UsersRuntimeFolder() {
    const char* runtime = Variable("XDG_RUNTIME_DIR");
    return runtime && UsersOwn(runtime) ? runtime : nullptr;
}

// The $XDG_RUNTIME_DIR to use: set, the user's own and fitting.
const char* UsableRuntimeFolder(const RunFolder::Fits& fits) {
    const char* runtime = UsersRuntimeFolder();
    return runtime && (!fits || fits(runtime)) ? runtime : nullptr;
}

// The folder MakeForProcess made, while it lives: what Make finds after it.
std::filesystem::path g_processFolder;

// A new private folder in each of `places` in turn, the first that `fits`
// and can be made; `tried` says why each was passed over.
bool MakeIn(const std::vector<std::pair<std::filesystem::path, std::string>>& places,
            const RunFolder::Fits& fits, std::filesystem::path& made, std::string& tried) {
    for (const auto& [place, named] : places) {
        std::string pattern = (place / "quenlo-XXXXXX").string();
        std::string why;
        if (fits && !fits(pattern))
            why = "its name is too long";
        else if (::mkdtemp(pattern.data()) != nullptr) {
            made = pattern;
            return true;
        } else
            why = std::strerror(errno);
        tried += (tried.empty() ? "" : ", ") + named + ": " + why;
    }
    return false;
}

}  // namespace

RunFolder RunFolder::Make(const Fits& fits) {
    RunFolder folder;
    if (!g_processFolder.empty() && (!fits || fits(g_processFolder))) {
        folder.path_ = g_processFolder;
        return folder;
    }
    if (const char* runtime = UsableRuntimeFolder(fits)) {
        folder.path_ = runtime;
        return folder;
    }
    return MakePrivate(fits);
}

RunFolder RunFolder::MakePrivate(const Fits& fits) {
    RunFolder folder;
    // Where a private folder may be made, each with what to say when it cannot.
    std::vector<std::pair<std::filesystem::path, std::string>> places;
    if (const char* temporary = Variable("TMPDIR"))
        places.emplace_back(temporary, std::string(temporary) + " (TMPDIR)");
    places.emplace_back("/tmp", "/tmp");
    std::string tried;
    if (MakeIn(places, fits, folder.path_, tried)) {
        folder.made_ = true;
        return folder;
    }
    folder.problem_ = "no private folder can be made for the run's files (" + tried + ")";
    return folder;
}

RunFolder RunFolder::MakeForProcess(const Fits& fits) {
    RunFolder folder;
    // Inside the user's own runtime folder, which stays the toolkit's and the
    // started programs' (the display's and the sound server's sockets and the
    // session bus lie there), even where the run's folder cannot go in it (a
    // full one, or one whose path leaves a socket's address no room).
    const bool usersOwn = UsersRuntimeFolder() != nullptr;
    std::string tried;
    if (const char* runtime = UsableRuntimeFolder(fits);
        runtime && MakeIn({{runtime, std::string(runtime) + " (XDG_RUNTIME_DIR)"}}, fits, folder.path_, tried)) {
        folder.made_ = true;
    } else {
        // Else in the temporary folder; named in $XDG_RUNTIME_DIR too where
        // the user has no runtime folder of their own (a shared or foreign one
        // is no one's to use), so the toolkit's runtime files and the
        // programs the run starts use it.
        folder = MakePrivate(fits);
        if (!folder.made_)
            return folder;
        if (!usersOwn) {
            if (const char* before = std::getenv("XDG_RUNTIME_DIR"))
                folder.runtimeBefore_ = before;
            ::setenv("XDG_RUNTIME_DIR", folder.path_.c_str(), 1);
            folder.exported_ = true;
        }
    }
    folder.processFolder_ = true;
    g_processFolder = folder.path_;
    return folder;
}

RunFolder::RunFolder(RunFolder&& other) noexcept
    : path_(std::move(other.path_)),
      made_(std::exchange(other.made_, false)),
      problem_(std::move(other.problem_)),
      exported_(std::exchange(other.exported_, false)),
      processFolder_(std::exchange(other.processFolder_, false)),
      runtimeBefore_(std::move(other.runtimeBefore_)) {}

RunFolder& RunFolder::operator=(RunFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::move(other.path_);
        made_ = std::exchange(other.made_, false);
        problem_ = std::move(other.problem_);
        exported_ = std::exchange(other.exported_, false);
        processFolder_ = std::exchange(other.processFolder_, false);
        runtimeBefore_ = std::move(other.runtimeBefore_);
    }
    return *this;
}

RunFolder::~RunFolder() { Remove(); }

void RunFolder::Disown() {
    if (processFolder_)
        g_processFolder.clear();
    made_ = exported_ = processFolder_ = false;
}

void RunFolder::Remove() {
    if (processFolder_) {
        processFolder_ = false;
        g_processFolder.clear();
    }
    if (exported_) {
        exported_ = false;
        runtimeBefore_ ? ::setenv("XDG_RUNTIME_DIR", runtimeBefore_->c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
    }
    if (!made_)
        return;
    made_ = false;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform
