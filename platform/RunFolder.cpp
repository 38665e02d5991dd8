#include "platform/RunFolder.h"

#include <stdlib.h>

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

}  // namespace

RunFolder RunFolder::Make(const Fits& fits) {
    std::error_code ec;
    if (const char* runtime = Variable("XDG_RUNTIME_DIR");
        runtime && std::filesystem::is_directory(runtime, ec) && (!fits || fits(runtime))) {
        RunFolder folder;
        folder.path_ = runtime;
        return folder;
    }
    return MakePrivate(fits);
}

RunFolder RunFolder::MakePrivate(const Fits& fits) {
    RunFolder folder;
    const auto fitting = [&](const std::filesystem::path& path) { return !fits || fits(path); };
    // Where a private folder may be made, each with what to say when it cannot.
    std::vector<std::pair<std::filesystem::path, std::string>> places;
    if (const char* temporary = Variable("TMPDIR"))
        places.emplace_back(temporary, std::string(temporary) + " (TMPDIR)");
    places.emplace_back("/tmp", "/tmp");
    std::string tried;
    for (const auto& [place, named] : places) {
        std::string pattern = (place / "quenlo-XXXXXX").string();
        std::string why;
        if (!fitting(pattern))
            why = "its name is too long";
        else if (::mkdtemp(pattern.data()) != nullptr) {
            folder.path_ = pattern;
            folder.made_ = true;
            return folder;
        } else
            why = std::strerror(errno);
        tried += (tried.empty() ? "" : ", ") + named + ": " + why;
    }
    folder.problem_ = "no private folder can be made for the run's files (" + tried + ")";
    return folder;
}

RunFolder RunFolder::MakeForProcess(const Fits& fits) {
    RunFolder folder = Make(fits);
    if (folder.made_) {
        if (const char* before = std::getenv("XDG_RUNTIME_DIR"))
            folder.runtimeBefore_ = before;
        ::setenv("XDG_RUNTIME_DIR", folder.path_.c_str(), 1);
        folder.exported_ = true;
    }
    return folder;
}

RunFolder::RunFolder(RunFolder&& other) noexcept
    : path_(std::move(other.path_)),
      made_(std::exchange(other.made_, false)),
      problem_(std::move(other.problem_)),
      exported_(std::exchange(other.exported_, false)),
      runtimeBefore_(std::move(other.runtimeBefore_)) {}

RunFolder& RunFolder::operator=(RunFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::move(other.path_);
        made_ = std::exchange(other.made_, false);
        problem_ = std::move(other.problem_);
        exported_ = std::exchange(other.exported_, false);
        runtimeBefore_ = std::move(other.runtimeBefore_);
    }
    return *this;
}

RunFolder::~RunFolder() { Remove(); }

void RunFolder::Remove() {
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
