#pragma once
// The folder of a run's private files (the player's socket, the backup's
// lock): a private folder of the run's own (mode 0700, made with mkdtemp),
// inside $XDG_RUNTIME_DIR when that is the user's own (owned by the user, no
// group or other access), else in the temporary folder, removed with the
// object that made it. Nothing of the run's lies directly in a shared folder,
// where another user could take its names first; and a temporary folder that
// is missing or unusable gives way to /tmp, or to no folder at all, never to
// an abort.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class RunFolder {
public:
    // Whether a folder can hold what goes into it (a socket address has little room).
    using Fits = std::function<bool(const std::filesystem::path& folder)>;

    // No folder.
    RunFolder() = default;
    // The process's folder (MakeForProcess) while it lives and `fits`; else
    // $XDG_RUNTIME_DIR when it is the user's own and `fits`; else a new
    // private folder in $TMPDIR or, failing that, /tmp, the first that `fits`
    // and can be made. Without one, Path() is empty and Problem() says where
    // it was tried.
    static RunFolder Make(const Fits& fits = {});
    // Always a new private folder in $TMPDIR or /tmp.
    static RunFolder MakePrivate(const Fits& fits = {});
    // The whole process's folder, always made for it: inside $XDG_RUNTIME_DIR
    // when that is the user's own and fits, else as MakePrivate. A user's own
    // $XDG_RUNTIME_DIR stays as it is, even when the folder could not go in
    // it; any other (unset, shared, another's) is replaced by the folder, so
    // the toolkit's runtime files and the programs the run starts use it, and
    // Remove takes the variable back. Make finds it while it lives. Call it
    // before any thread starts (the environment is not thread-safe).
    static RunFolder MakeForProcess(const Fits& fits = {});

    RunFolder(RunFolder&& other) noexcept;
    RunFolder& operator=(RunFolder&& other) noexcept;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // Removes a folder it made, with what is in it.
    ~RunFolder();

    const std::filesystem::path& Path() const { return path_; }
    // Made for this run (not $XDG_RUNTIME_DIR): it goes with this object.
    bool Made() const { return made_; }
    const std::string& Problem() const { return problem_; }

    // Removes the folder now (a made one only).
    void Remove();
    // Another process removes it (a forked child leaves it to its parent).
    void Disown();

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::string problem_;
    bool exported_ = false;       // named in $XDG_RUNTIME_DIR by MakeForProcess
    bool processFolder_ = false;  // the one Make finds
    std::optional<std::string> runtimeBefore_;
};

}  // namespace platform
