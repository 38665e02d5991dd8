/*
 * Makes one temporary folder per demo run and points $HOME, the XDG folders, $TMPDIR,
 * $QUENLO_HOME, maybe $XAUTHORITY, Qt's user settings path and the working folder at it. Set
 * records each variable's prior value before overwriting it, and Leave replays those records in
 * reverse, resets Qt's path and removes the folder. Disown drops the records so neither Leave nor
 * the destructor touches anything.
 */
#include "app/DemoFolder.h"

#include <QSettings>
#include <QString>

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace quenlo {

namespace {

// Tells an unset variable (nullopt) from one set empty, so Leave can unset what was unset.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

// Records the value as it was before overwriting; Leave needs this to put it back.
void DemoFolder::Set(const char* name, const std::string& value) {
    saved_.emplace_back(name, Environment(name));
    ::setenv(name, value.c_str(), 1);
}

bool DemoFolder::Enter() {
    // In $TMPDIR, else /tmp; a TMPDIR that names no usable folder is said, not passed over.
    std::error_code ec;
    const auto temporary = Environment("TMPDIR");
    const bool named = temporary && !temporary->empty();
    const std::filesystem::path place = named ? *temporary : "/tmp";
    // mkdtemp replaces the trailing X's in place, so pattern becomes the new folder's real name.
    std::string pattern = (place / "quenlo-demo-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot make the demo's temporary folder in " + place.string() + (named ? " (TMPDIR)" : "") + ": " +
                 std::strerror(errno);
        return false;
    }
    path_ = pattern;
    const auto home = Home();
    const auto config = home / ".config";
    const auto data = home / ".local" / "share";
    const auto cache = home / ".cache";
    const auto state = home / ".local" / "state";
    const auto desktop = home / "Desktop";
    // The desktop is made last and checked below with is_directory.
    for (const auto& folder : {config, data, cache, state, desktop})
        std::filesystem::create_directories(folder, ec);
    {
        // Tells XDG lookups the desktop is the Desktop folder made above, inside the demo home.
        std::ofstream dirs(config / "user-dirs.dirs");
        dirs << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    }
    if (ec || !std::filesystem::is_directory(desktop, ec)) {
        error_ = "cannot make the folders of the demo in " + path_.string();
        return false;
    }

    // The X server's cookie is found through $HOME unless named.
    if (!Environment("XAUTHORITY")) {
        // Reads the real $HOME before it is replaced below; afterwards the cookie would be sought
        // in the empty demo home.
        if (const auto realHome = Environment("HOME"); realHome && !realHome->empty()) {
            const auto cookie = std::filesystem::path(*realHome) / ".Xauthority";
            if (std::filesystem::exists(cookie, ec))
                Set("XAUTHORITY", cookie.string());
        }
    }
    // Every name here is recorded by Set, so Leave restores each one.
    Set("QUENLO_HOME", path_.string());
    Set("HOME", home.string());
    Set("XDG_CONFIG_HOME", config.string());
    Set("XDG_DATA_HOME", data.string());
    Set("XDG_CACHE_HOME", cache.string());
    Set("XDG_STATE_HOME", state.string());
    // The run's own temporary files, its private folder among them when
    // XDG_RUNTIME_DIR cannot take it, stay inside too.
    Set("TMPDIR", path_.string());
    // Qt's own settings (the file dialogs' state) keep their folder from the first use on.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config.string()));
    // Both formats go to the demo's config folder, so neither writes into the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(config.string()));
    // Relative names (the disc image's default "Image.iso") land here too.
    savedWorkingFolder_ = std::filesystem::current_path(ec);
    // A failure to change the working folder does not fail Enter.
    std::filesystem::current_path(path_, ec);
    return true;
}

DemoFolder::~DemoFolder() { Leave(); }

// With path_ empty, Leave returns at once: the environment and folder stay as they are.
void DemoFolder::Disown() {
    path_.clear();
    saved_.clear();
    savedWorkingFolder_.clear();
}

void DemoFolder::Leave() {
    // Not entered, already left, or disowned: nothing to undo.
    if (path_.empty())
        return;
    std::error_code ignored;
    if (!savedWorkingFolder_.empty())
        std::filesystem::current_path(savedWorkingFolder_, ignored);
    // Reverse order, so a variable set twice ends with its first recorded, original value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
    // Points Qt back at the restored config folder; with neither variable set it stays as Enter
    // set it.
    if (const auto config = Environment("XDG_CONFIG_HOME"); config || Environment("HOME")) {
        const std::string folder = config ? *config : *Environment("HOME") + "/.config";
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
    }
    // Errors are ignored.
    std::filesystem::remove_all(path_, ignored);
    // Clearing makes the destructor's Leave after an explicit one do nothing.
    path_.clear();
    saved_.clear();
    savedWorkingFolder_.clear();
}

}  // namespace quenlo
