#pragma once
// Finds where source code starts a nested loop the ways Qt offers one: a
// dialog's, box's, menu's or drag's exec() (called, through a member pointer
// or by its name), the static boxes, prompts and file, colour and font
// dialogs, a modal progress dialog's pumping setValue(), and the hand-made
// waits (an event loop of its own, processEvents, posted events sent, a
// test's wait). Inside an exec() override only the class's own base exec()
// on the dialog itself is no hit: that is the dialog's loop, run by the guard.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace loopscan {

struct Hit {
    std::string file;
    int line;
    std::string what;
};

// The classes a text declares, each with the last name of every direct base.
using Bases = std::map<std::string, std::vector<std::string>>;
Bases DeclaredBases(std::string_view text);

// Every loop start in one source text; `known` adds the bases declared elsewhere (a class's header).
std::vector<Hit> ScanText(const std::string& file, std::string_view text, const Bases& known = {});

// The guard itself, which the scan leaves out.
inline constexpr const char* kGuard = "gui/NestedLoop.cpp";

struct Excluded {
    const char* folder;
    const char* reason;
};
// The top-level folders whose code goes into neither the client nor its tools.
extern const std::vector<Excluded> kExcludedFolders;

// Every top-level folder of `root` but the excluded ones, hidden ones and build trees.
std::vector<std::string> ScannedFolders(const std::filesystem::path& root);

// Every loop start in the scanned folders' sources (file names relative to
// `root`), leaving out the guard itself.
std::vector<Hit> ScanRepository(const std::filesystem::path& root);

}  // namespace loopscan
