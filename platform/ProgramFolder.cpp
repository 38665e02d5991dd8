/*
 * Finds the folders the program reads and writes: the user's program folder, the folders its
 * shipped files come from, and the home and desktop folders. ProgramFolderFor picks the user's
 * folder by a fixed order of tests and may create it; ProgramFolderProblemOf is the separate check
 * that tells what went wrong. A process-wide override of the shipped folders, guarded by a mutex,
 * lets ShippedFolders return a replacement list in place of the one derived from the executable.
 * FindShippedFile searches the program folder first and then each shipped folder in order.
 */
#include "platform/ProgramFolder.h"

#include "platform/FindFile.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace platform {

namespace {

// An unset variable and an empty one are treated alike and both give an empty path.
std::filesystem::path EnvironmentFolder(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

// Resolves the /proc/self/exe link; when that fails it falls back to the current directory, which
// is empty if that fails as well.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path ProgramFolder() { return ProgramFolderFor(ExecutableFolder()); }

std::filesystem::path ProgramFolderFor(const std::filesystem::path& executable) {
    std::error_code ec;
    if (auto home = EnvironmentFolder("QUENLO_HOME"); !home.empty()) {
        // Any creation error is ignored here; the folder is returned anyway and
        // ProgramFolderProblemOf reports the problem later.
        std::filesystem::create_directories(home, ec);  // ProgramFolderProblemOf tells of a failure
        return home;
    }
    // The executable's folder counts as a portable copy only when it holds Setting.ini and the
    // process can write to it.
    if (std::filesystem::is_regular_file(executable / "Setting.ini", ec) && ::access(executable.c_str(), W_OK) == 0)
        return executable;
    auto data = EnvironmentFolder("XDG_DATA_HOME");
    if (data.empty())
        data = HomeFolder() / ".local" / "share";
    const auto folder = data / "quenlo";
    std::filesystem::create_directories(folder, ec);  // ProgramFolderProblemOf tells of a failure
    return folder;
}

ProgramFolderProblem ProgramFolderProblemOf(const std::filesystem::path& folder) {
    std::error_code ec;
    // is_directory is false both when nothing is there and when something else uses the name;
    // exists tells these two cases apart.
    if (!std::filesystem::is_directory(folder, ec))
        return std::filesystem::exists(folder, ec) ? ProgramFolderProblem::NotAFolder : ProgramFolderProblem::Missing;
    // Execute permission is needed as well as write permission, because files inside can only be
    // created if the folder can be entered.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return ProgramFolderProblem::NotWritable;
    return ProgramFolderProblem::None;
}

namespace {
// Guards g_shippedFolders, which SetShippedFolders and ShippedFolders reach from any thread.
std::mutex g_shippedLock;
std::optional<std::vector<std::filesystem::path>> g_shippedFolders;
}  // namespace

void SetShippedFolders(std::optional<std::vector<std::filesystem::path>> folders) {
    const std::lock_guard lock(g_shippedLock);
    g_shippedFolders = std::move(folders);
}

std::vector<std::filesystem::path> ShippedFolders() {
    {
        const std::lock_guard lock(g_shippedLock);
        // The list is copied while the lock is held; the fallback below runs after the lock is
        // released, since it needs no shared state.
        if (g_shippedFolders)
            return *g_shippedFolders;
    }
    return ShippedFoldersFor(ExecutableFolder());
}

// Example: /usr/bin gives /usr/share/quenlo and then /usr/bin, while a build folder with another
// name gives only itself.
std::vector<std::filesystem::path> ShippedFoldersFor(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> folders;
    if (executable.filename() == "bin")
        folders.push_back(executable.parent_path() / "share" / "quenlo");
    folders.push_back(executable);
    return folders;
}

std::optional<std::filesystem::path> FindShippedFile(const std::filesystem::path& programFolder,
                                                     std::string_view relative) {
    if (auto found = FindPathIgnoringCase(programFolder, relative))
        return found;
    for (const auto& folder : ShippedFolders())
        if (auto found = FindPathIgnoringCase(folder, relative))
            return found;
    return std::nullopt;
}

std::filesystem::path HomeFolder() {
    // An empty HOME is treated as unset, and the root folder is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home);
    return std::filesystem::path("/");
}

std::filesystem::path DesktopFolder() {
    // XDG user-dirs: XDG_DESKTOP_DIR="$HOME/Desktop" in user-dirs.dirs.
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else
        config = HomeFolder() / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        // Only lines that begin with the key are read; comments and the other XDG_*_DIR entries
        // are skipped.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Example: "$HOME/Desktop" has '/' at index 5, so substr(6) gives "Desktop" and the result
        // is HOME/Desktop; a bare "$HOME" gives the home folder itself.
        if (value.rfind("$HOME", 0) == 0)
            return HomeFolder() / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
        // An empty value does not end the search; the loop moves on to a later line, then to the
        // fallback.
        if (!value.empty())
            return std::filesystem::path(value);
    }
    return HomeFolder() / "Desktop";
}

}  // namespace platform
