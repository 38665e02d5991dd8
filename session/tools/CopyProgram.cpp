/*
 * Copies a program's listed files, plus every skin picture the list lacks, from a source folder
 * into a destination folder, and records what happened to each file in a CopyProgramReport.
 * CopyProgramFiles builds the copy list in two parts: first CopyProgramFileList, then the extra
 * skin files found by SkinFilesBeyondList. It copies each file in turn, reporting progress, and
 * afterwards WriteFolderKeys points the copy's Setting.ini at the destination. DescribeCopy then
 * turns a finished report into the user-facing text, using string-table ids.
 */
#include "session/tools/CopyProgram.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <system_error>

#include "platform/FindFile.h"
#include "platform/ProgramFolder.h"
#include "res/StringTable.h"
#include "session/files/ProfileFile.h"
#include "session/files/SettingsFile.h"

namespace session {
namespace {

// Key numbers of the folders a copy points at itself.
constexpr int kRecordPathKey = 27;
constexpr int kSnapshotPathKey = 28;
constexpr int kTriggerWavPathKey = 38;

// The folder gets a trailing "/" when it lacks one, so a destination "/media/usb" gives
// "/media/usb/" for the record and snapshot keys and "/media/usb/alarm.wav" for the alarm key. The
// result is Save's result, so a file that cannot be written reports false.
bool WriteFolderKeys(const std::filesystem::path& destination, const CSettingINI& settings) {
    std::string folder = destination.string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const auto file = destination / "Setting.ini";
    ProfileFile profile;
    // No copied Setting.ini: a file with only these keys. One that cannot be
    // read is not replaced by a file that lost its lines.
    std::error_code ec;
    if (!profile.Load(file) && std::filesystem::exists(file, ec))
        return false;
    // The section name is entry 0 of the settings' key names, and the three keys are entries 27,
    // 28 and 38, so the copy uses the same names the settings themselves use.
    const std::string& section = settings.m_strKeyName[0];
    profile.Set(section, settings.m_strKeyName[kRecordPathKey], folder);
    profile.Set(section, settings.m_strKeyName[kSnapshotPathKey], folder);
    profile.Set(section, settings.m_strKeyName[kTriggerWavPathKey], folder + "alarm.wav");
    return profile.Save(file);
}

std::string Lower(std::string text) {
    // Each char goes through unsigned char before tolower, because passing a negative char value
    // to tolower is undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

constexpr std::string_view kSkinFolder = "BMP";

bool IsSkinFile(std::string_view name) {
    // This matches any name whose first four characters are "bmp/" in any letter case:
    // "Bmp/Login/a.bmp" is a skin file, while "BMP" (only three characters) and "bmpx/a" are not.
    return name.size() > kSkinFolder.size() && Lower(std::string(name.substr(0, kSkinFolder.size() + 1))) == "bmp/";
}

// The files under the roots' skin folders that `listed` (lower-cased) lacks,
// as "BMP/..." names in their own letter case, sorted; a name found under
// several roots is taken from the first.
std::vector<std::string> SkinFilesBeyondList(const std::vector<std::filesystem::path>& roots,
                                             std::set<std::string> listed) {
    std::vector<std::string> found;
    for (const auto& root : roots) {
        // The skin folder is found in any letter case; a root that has none, or where the found
        // path is not a directory, adds nothing.
        const auto skins = platform::FindPathIgnoringCase(root, kSkinFolder);
        std::error_code ec;
        if (!skins || !std::filesystem::is_directory(*skins, ec))
            continue;
        // An error while walking the tree ends the walk for that root only, keeping the files
        // already found.
        for (auto it = std::filesystem::recursive_directory_iterator(*skins, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            // The name is "BMP/" followed by the path relative to the skin folder, with "/"
            // separators. `listed` is a copy, so inserting here also drops a name already seen
            // under an earlier root.
            const std::string name =
                std::string(kSkinFolder) + "/" + std::filesystem::relative(it->path(), *skins, ec).generic_string();
            if (listed.insert(Lower(name)).second)
                found.push_back(name);
        }
    }
    // The sort is by plain byte order, so upper-case names come before lower-case ones.
    std::sort(found.begin(), found.end());
    return found;
}

// The report's texts (string table, ours).
constexpr unsigned kCopiedText = 9100;
constexpr unsigned kNothingCopiedText = 9101;
constexpr unsigned kNotFoundText = 9102;
constexpr unsigned kIncompleteText = 9103;
constexpr unsigned kSettingsNotWrittenText = 9104;
constexpr unsigned kStoppedText = 9105;
constexpr unsigned kNewSettingsText = 9106;
constexpr unsigned kListAndText = 9107;
constexpr unsigned kPicturesText = 9108;
constexpr unsigned kMoreText = 9109;

constexpr std::string_view kSettingsFile = "Setting.ini";

// The program's own files as a person calls them: the text id of each.
struct OwnFile {
    std::string_view name;
    unsigned words;
};
// Only these exact names (matched case-sensitively) get a descriptive phrase; every other name is
// shown as it stands.
constexpr OwnFile kOwnFiles[] = {
    {"quenlo", 9110},      {"ravelle", 9111},       {kSettingsFile, 9112},
    {"CtrlFile.ini", 9113}, {"AlarmData.dat", 9114}, {"alarm.wav", 9115},
};

using res::FormatString;

// A known name is passed to its phrase as the only argument; any other name comes back unchanged.
std::string Words(const std::string& name) {
    for (const OwnFile& file : kOwnFiles)
        if (file.name == name)
            return FormatString(file.words, {name});
    return name;
}

// "a", "a i b", "a, b i c".
std::string JoinAsList(const std::vector<std::string>& items) {
    // The string-table "and" text goes before the last item and ", " before every other item after
    // the first. So {"a","b","c"} gives "a, b" + and-text + "c", and an empty list gives "".
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? std::string(res::LoadString(kListAndText)) : ", ";
        text += items[i];
    }
    return text;
}

constexpr std::size_t kNamesShown = 5;  // failed files named in the summary

}  // namespace

// A stopped copy is described by the stop text alone; nothing else in the report is used.
std::string DescribeCopy(const CopyProgramReport& report, const std::filesystem::path& destination) {
    if (report.stopped)
        return std::string(res::LoadString(kStoppedText));
    std::vector<std::string> copied;
    for (const auto& name : report.programFiles)
        copied.push_back(Words(name));
    // All copied pictures count as one list entry, which holds their number.
    if (report.pictures > 0)
        copied.push_back(FormatString(kPicturesText, {std::to_string(report.pictures)}));
    const std::string folder = destination.string();
    std::string text = copied.empty() ? FormatString(kNothingCopiedText, {folder})
                                      : FormatString(kCopiedText, {folder, JoinAsList(copied)});
    // A settings file the program lacked is still in the copy once its folders are written.
    bool newSettings = false;
    std::vector<std::string> absent;
    for (const auto& name : report.missing) {
        // Missing skin pictures are never named in the text.
        if (IsSkinFile(name))
            continue;
        // A missing Setting.ini becomes the new-settings line when its keys were written, and is
        // listed as not found otherwise.
        if (name == kSettingsFile && report.settingsWritten)
            newSettings = true;
        else
            absent.push_back(Words(name));
    }
    if (!absent.empty())
        text += "\n" + FormatString(kNotFoundText, {JoinAsList(absent)});
    if (newSettings)
        text += "\n" + std::string(res::LoadString(kNewSettingsText));
    if (!report.failed.empty()) {
        // At most five failed names are shown. With 8 failures the text names the first five, adds
        // a "more" entry with 3, and gives 8 as the total.
        std::vector<std::string> shown(report.failed.begin(),
                                       report.failed.begin() + std::min(report.failed.size(), kNamesShown));
        if (report.failed.size() > kNamesShown)
            shown.push_back(FormatString(kMoreText, {std::to_string(report.failed.size() - kNamesShown)}));
        text += "\n" + FormatString(kIncompleteText, {std::to_string(report.failed.size()), JoinAsList(shown)});
    }
    if (!report.settingsWritten)
        text += "\n" + std::string(res::LoadString(kSettingsNotWrittenText));
    return text;
}

std::string FormatCopyPercent(int percent) {
    char text[16];
    // "%3d" pads to three characters; the 16-byte buffer holds any int value with the "%".
    std::snprintf(text, sizeof text, "%3d%%", percent);
    return text;
}

CopyProgramReport CopyProgramFiles(const std::filesystem::path& source, const std::filesystem::path& destination,
                                   const CSettingINI& settings, const std::function<void(int percent)>& progress,
                                   std::stop_token stop) {
    CopyProgramReport report;
    std::error_code ignored;  // an existing folder is fine; a missing one fails the copies below
    // BMP/LOGIN is created first; an error here is ignored, and it only shows later as failed
    // copies.
    std::filesystem::create_directories(destination / "BMP" / "LOGIN", ignored);

    // The running program's own folder takes its programs and shipped files
    // from where they were installed.
    std::error_code ec;
    // If the equivalence check itself fails, ownFolder is false and the source is searched like
    // any other folder.
    const bool ownFolder = std::filesystem::equivalent(source, platform::ProgramFolder(), ec);
    const auto find = [&](std::string_view name) {
        return ownFolder ? platform::FindShippedFile(source, name) : platform::FindPathIgnoringCase(source, name);
    };
    std::vector<std::string> files(CopyProgramFileList().begin(), CopyProgramFileList().end());
    std::set<std::string> listed;
    for (const auto& name : files)
        listed.insert(Lower(name));
    std::vector<std::filesystem::path> roots{source};
    if (ownFolder)
        for (const auto& folder : platform::ShippedFolders())
            roots.push_back(folder);
    // The extra skin files go after the listed ones, so progress and the stop check cover both
    // parts in one loop.
    for (auto& name : SkinFilesBeyondList(roots, std::move(listed)))
        files.push_back(std::move(name));

    for (std::size_t i = 0; i < files.size(); ++i) {
        // A stop returns before Setting.ini is written, so settingsWritten stays false.
        if (stop.stop_requested()) {
            report.stopped = true;
            return report;
        }
        const std::string& name = files[i];
        if (const auto from = find(name); !from) {
            report.missing.push_back(name);
        } else {
            std::error_code ec;
            // The copy takes the name as listed, while the source may differ in letter case.
            const auto to = destination / name;
            std::filesystem::create_directories(to.parent_path(), ec);
            // A source that is not a regular file (a folder, say) counts as failed rather than
            // missing.
            const bool copied = std::filesystem::is_regular_file(*from, ec) &&
                                std::filesystem::copy_file(*from, to, std::filesystem::copy_options::overwrite_existing, ec);
            if (copied && !ec) {
                ++report.copied;
                if (IsSkinFile(name))
                    ++report.pictures;
                else
                    report.programFiles.push_back(name);
            } else {
                report.failed.push_back(name);
            }
        }
        if (progress)
            progress(static_cast<int>((i + 1) * 100 / files.size()));
    }
    report.settingsWritten = WriteFolderKeys(destination, settings);
    return report;
}

}  // namespace session
