/*
 * Implements the backup page's rules: folder and file naming, the empty target file and its
 * guarded removal, the disk list, option toggles mirrored into the settings, the taking over of a
 * record-list pick, the start checks and the request. m_strFilePath holds the choose-folder prompt
 * until SetFolder sets hasFolder_, and StartRefusal recognises the missing folder by comparing the
 * path with that prompt. GetNextFileName reruns whenever the folder or the channel changes.
 */
#include "recording/netbackup/DownloadFilePageState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "res/StringTable.h"
#include "session/files/SettingsFile.h"

namespace recording {

namespace {

std::string ChooseFolderText() { return std::string(res::LoadString(kChooseFolderMessage)); }

// For example, "/" with "a" gives "/a", and "/mnt/b" with "a" gives "/mnt/b/a".
std::string InFolder(const std::string& folder, const char* name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

bool NameTaken(const std::string& path) {
    std::error_code ec;
    // symlink_status counts a link as taken even when its target is missing; errors are reported
    // through ec rather than thrown.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

std::vector<BackupDisk> BackupDiskList(const DiskMap& map) {
    std::vector<BackupDisk> disks;
    for (const std::uint8_t disk : map.Disks())
        disks.push_back({DiskName(disk), disk});
    return disks;
}

std::string BackupFolderOf(std::string folder) {
    // For example, "/data/" becomes "/data", "/" stays "/", and "/data//" loses only one slash.
    if (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

std::string NextBackupFileName(const std::string& folder, std::uint32_t channel) {
    char name[64];
    for (unsigned n = 1; n <= kBackupFileNumbers; ++n) {
        // The %.2u and %.4u precisions zero-pad the numbers, so channel 3 with n = 12 gives
        // "CH03_0012.dvr".
        std::snprintf(name, sizeof name, "CH%.2u_%.4u.dvr", static_cast<unsigned>(channel), n);
        std::string path = InFolder(folder, name);
        if (!NameTaken(path))
            return path;
    }
    // This name is not checked for being free; MakeEmptyBackupFile truncates any file already
    // there.
    std::snprintf(name, sizeof name, "CH%.2u_Temp.dvr", static_cast<unsigned>(channel));
    return InFolder(folder, name);
}

bool CreateEmptyBackupFile(const std::string& path) { return MakeEmptyBackupFile(path).has_value(); }

std::optional<MadeBackupFile> MakeEmptyBackupFile(const std::string& path) {
    // O_TRUNC empties a file that already exists; the 0644 mode is still reduced by the umask.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    // The device and inode are recorded so that a later removal can tell whether the name still
    // holds this same file.
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    if (::close(fd) != 0 || !known)
        return std::nullopt;
    return MadeBackupFile{path, static_cast<std::uint64_t>(made.st_dev), static_cast<std::uint64_t>(made.st_ino)};
}

bool RemoveUnusedBackupFile(const MadeBackupFile& made) {
    struct stat now {};
    // lstat does not follow a link placed at the name. A file that is not regular, has grown, or
    // is a different file leaves the name untouched and returns false.
    if (::lstat(made.path.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_size != 0 ||
        static_cast<std::uint64_t>(now.st_dev) != made.device || static_cast<std::uint64_t>(now.st_ino) != made.inode)
        return false;
    return ::unlink(made.path.c_str()) == 0;
}

void DownloadFilePageState::LoadFolderSetting(const std::string& setting) {
    // An empty setting shows the prompt and leaves hasFolder_ false.
    if (setting.empty()) {
        m_strFilePath = ChooseFolderText();
        return;
    }
    SetFolder(setting);
}

void DownloadFilePageState::SetFolder(const std::string& folder) {
    m_strFolder = BackupFolderOf(folder);
    hasFolder_ = true;
    GetNextFileName();
}

void DownloadFilePageState::GetNextFileName() {
    // Without a folder the path box keeps asking for one rather than naming a file in the root.
    if (hasFolder_)
        m_strFilePath = NextBackupFileName(m_strFolder, m_nChannel);
}

void DownloadFilePageState::SetDisks(const DiskMap& map) {
    // With no disks, the earlier position is kept.
    disks = BackupDiskList(map);
    if (!disks.empty())
        m_nDiskIndex = 0;
}

void DownloadFilePageState::LoadOptions(const session::CSettingINI& settings) {
    m_bDynamicLoad = settings.m_dwDynamicDownload.load() != 0;
    m_bWriteCD = settings.m_dwWriteCD.load() != 0;
}

void DownloadFilePageState::ToggleDynamicLoad(session::CSettingINI& settings) {
    m_bDynamicLoad = !m_bDynamicLoad;
    settings.m_dwDynamicDownload = m_bDynamicLoad ? 1 : 0;
}

void DownloadFilePageState::ToggleWriteCd(session::CSettingINI& settings) {
    m_bWriteCD = !m_bWriteCD;
    settings.m_dwWriteCD = m_bWriteCD ? 1 : 0;
}

std::optional<BackupDateTime> DownloadFilePageState::TakeOver(PendingBackupSelection& selection) {
    // A byPending of 0 means there is no pick; the selection is left as it is.
    if (selection.byPending == 0)
        return std::nullopt;
    if (selection.byChannel != 0) {
        m_nChannel = selection.byChannel;
        GetNextFileName();
    }
    // The position is taken as given; one outside the list makes DiskNumber give nothing, and
    // Start is then refused.
    m_nDiskIndex = selection.byDiskIndex;
    const auto& t = selection.dateTime;
    // t[0] counts years from 2000; the other five values are taken as they are.
    const BackupDateTime when{2000 + t[0], t[1], t[2], t[3], t[4], t[5]};
    // Clearing the selection means a later activation finds no pick to take over.
    selection = {};
    return when;
}

unsigned DownloadFilePageState::StartRefusal() const {
    // The checks run in this order and the first failure decides the message; a size of 0 with no
    // folder yet reports the size.
    if (m_nFileSize <= 0)
        return kBadBackupSizeMessage;
    if (m_strFilePath == ChooseFolderText())
        return kBadBackupPathMessage;
    // The channel must lie between 1 and 16, so 0 or 17 reports that there is no source.
    if (!DiskNumber() || m_nChannel == 0 || m_nChannel > kMaxBackupChannel)
        return kNoBackupSourceMessage;
    return 0;
}

std::optional<std::uint8_t> DownloadFilePageState::DiskNumber() const {
    if (m_nDiskIndex < 0 || static_cast<std::size_t>(m_nDiskIndex) >= disks.size())
        return std::nullopt;
    return disks[static_cast<std::size_t>(m_nDiskIndex)].number;
}

NetworkBackupRequest DownloadFilePageState::Request(const BackupDateTime& date, const BackupDateTime& time) const {
    NetworkBackupRequest request;
    request.year = date.year, request.month = date.month, request.day = date.day;
    request.hour = time.hour, request.minute = time.minute, request.second = time.second;
    // With no disk chosen, the request carries disk 0.
    request.diskNumber = DiskNumber().value_or(0);
    // The page counts channels from 1 and the request from 0, so page channel 1 is sent as 0.
    request.channel = m_nChannel - 1;
    request.sizeMb = m_nFileSize;
    request.filePath = m_strFilePath;
    request.writeCd = m_bWriteCD;
    return request;
}

}  // namespace recording
