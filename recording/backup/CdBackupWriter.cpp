/*
 * Writes a recording file, and the player installer when the settings ask for it, to a disc
 * through a BurnEngine. Initialize connects and initialises the engine once, then lists the drives
 * on each call. CheckDisc checks the name, space and media, and refuses a name already present on
 * the last session. Burn opens the drive, builds the item list, merges the disc's last session
 * into it, burns, and releases everything it took on each path. Engine callbacks come back through
 * IdleCallback, ProgressCallback, AbortCallback and UserDialogCallback. Close ends the engine, and
 * the destructor calls it when initialised.
 */
#include "recording/backup/CdBackupWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "session/files/TraceLog.h"

namespace recording {
namespace {

// Any of these media bits makes a DVD-class disc; kMediaDvd and kMediaBd are among them.
constexpr std::uint32_t kDvdFlags = 0x2 | 0x4 | 0x8 | 0x10 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x40000 | 0x80000;

// Indexed by the import result; results outside 1 to 5 use entry 0.
constexpr std::array<const char*, 6> kImportErrors{"an unknown error",  "a generic error",    "a drive error",
                                                   "a read error",      "a filesystem error", "an invalid track number"};

// Indexed by the burn result. Entry 0 is success and has no text, and results at or past the end
// get a generic text.
constexpr std::array<const char*, 8> kBurnErrors{nullptr,
                                                 "Write CD Error : unknown CD format",
                                                 "Write CD Error : invalid drive",
                                                 "Write CD Error : burn failed",
                                                 "Write CD Error : function not allowed",
                                                 "Write CD Error : drive not allowed",
                                                 "Write CD Error : user aborted",
                                                 "Write CD Error : bad message file"};

// The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values, which
// would be undefined.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && Upper(a) == Upper(b);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    // Used to refuse a backup whose name begins an existing disc item's name; for example, REC.DVR
    // matches rec.dvr.bak.
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string FilePart(const std::string& path) {
    // Only the last path component is kept, because disc root items are named without folders.
    return std::filesystem::path(path).filename().string();
}

// The item's time in calendar seconds; -1 for ours, whose time is all zero.
std::time_t ItemTime(const BurnIsoItem& item) {
    const std::tm& t = item.time;
    if (t.tm_sec == 0 && t.tm_min == 0 && t.tm_hour == 0 && t.tm_mday == 0 && t.tm_mon == 0 && t.tm_year == 0 &&
        t.tm_wday == 0 && t.tm_yday == 0 && t.tm_isdst == 0)
        return -1;
    // mktime may normalise its argument, so it gets a copy. The fields are read as local time.
    std::tm copy = item.time;
    return std::mktime(&copy);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    // Opened at the end so that tellg gives the size directly; a file that cannot be opened yields
    // nothing.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    return static_cast<std::uint64_t>(file.tellg());
}

}  // namespace

// No flags means no disc, and the CD bit wins when it is set alongside others. For example,
// kMediaBd gives kMediaWordDvd, while kMediaClosed alone gives the caller's fallback.
std::uint32_t MediaWordOfFlags(std::uint32_t flags, std::uint32_t unknown) {
    if (flags == 0)
        return kMediaWordNone;
    if (flags & 0x1)
        return kMediaWordCd;
    if (flags & kDvdFlags)
        return kMediaWordDvd;
    return unknown;
}

CdBackupWriter::CdBackupWriter(session::AppData& app, std::unique_ptr<BurnEngine> engine,
                               ImageFileQuestion askImageFile, IdlePump pump)
    : app_(app), engine_(std::move(engine)), askImageFile_(std::move(askImageFile)), pump_(std::move(pump)) {}

// A pump that returns false sets m_bAbort, which stays set. Every later call then answers abort
// until Initialize or the end of Burn clears it.
bool CdBackupWriter::IdleCallback() {
    if (m_bAbort == 0 && pump_ && !pump_())
        m_bAbort = 1;
    return m_bAbort != 0;
}

CdBackupWriter::~CdBackupWriter() {
    if (m_bInitialized)
        Close();
}

void CdBackupWriter::Message(const std::string& text) const {
    app_.Ui().ShowMessageText(text);
}

// Appends the engine's refusal reason on a new line when it gave one.
std::string CdBackupWriter::WithReason(const std::string& text) const {
    const std::string reason = engine_->RefusalReason();
    return reason.empty() ? text : text + "\n" + reason;
}

void CdBackupWriter::Progress(int event, std::uint32_t value) const {
    if (progress_)
        progress_(event, value);
}

std::string CdBackupWriter::ChosenDriveName() const {
    // An index outside the listed drives, including negative ones, yields an empty name, which
    // never counts as the image recorder.
    return m_nDriveIndex >= 0 && static_cast<std::size_t>(m_nDriveIndex) < m_DriveNames.size()
               ? m_DriveNames[static_cast<std::size_t>(m_nDriveIndex)]
               : std::string();
}

bool CdBackupWriter::ImageRecorderChosen() const {
    return ChosenDriveName().starts_with(kImageRecorderPrefix);
}

std::string CdBackupWriter::PlayerSetupPath() const {
    return app_.CSettingINI.m_strAppPath.Get() + kPlayerSetupName;
}

int CdBackupWriter::Initialize(const std::string& path, CdProgressFunction progress) {
    m_strDiscFileName = path;
    m_strSourcePath = path;
    progress_ = std::move(progress);
    // Clears an abort left over from an earlier idle wait.
    m_bAbort = 0;
    if (path.empty()) {
        Message("File name is not valid");
        return 0;
    }
    // Connection and Init happen only on the first successful setup. An Init error is shown but
    // does not stop the call.
    if (!m_bInitialized) {
        if (!engine_->Connect()) {
            Message("You should install the disc-burning library first.");
            return 0;
        }
        const int result = engine_->Init({[this] { return IdleCallback(); },
                                           [this](int code, std::string& data) { return UserDialogCallback(code, data); }});
        if (result == 1)
            Message("The arguments are not valid.");
        else if (result != 0)
            Message("An error occured. The type of error cannot be determined.");
    }
    // Drives are listed again on every call, and m_bInitialized is set only when at least one
    // drive is found.
    const auto drives = engine_->AvailableDrives();
    if (!drives) {
        Message("No available devices.");
        return 0;
    }
    m_DriveNames = *drives;
    m_nDriveCount = static_cast<std::int32_t>(m_DriveNames.size());
    if (m_nDriveCount == 0) {
        Message("The number of available devices is 0.");
        return 0;
    }
    m_bInitialized = 1;
    return 1;
}

int CdBackupWriter::CheckDisc() {
    const std::string name = m_strDiscFileName;
    // Case-insensitive, so rec.dvr and REC.DVR both pass; a name shorter than four characters
    // fails.
    if (name.size() < 4 || Upper(name.substr(name.size() - 4)) != ".DVR") {
        Message("The extension of file name should be (dvr)");
        return 0;
    }
    // A ticked installer that is missing would fail the burn: refused here.
    std::uint64_t setupSize = 0;
    if (app_.CSettingINI.m_dwWritePlayerSetup != 0) {
        const auto size = FileSize(PlayerSetupPath());
        if (!size) {
            Message("Could not open file: " + PlayerSetupPath() + ".");
            return 0;
        }
        setupSize = *size;
    }
    BurnDevice* device = engine_->OpenDevice(m_nDriveIndex, DeviceUse::Check);
    if (!device) {
        // A cancelled wait for the drives is no failure to report.
        if (m_bAbort == 0)
            Message(WithReason("Device could not be opened: " + ChosenDriveName()));
        return 0;
    }
    // Every refusal after the device is open goes through here, so the device is closed on each
    // early return.
    const auto refuse = [&](const std::string& text) {
        Message(text);
        engine_->CloseDevice(device);
        return 0;
    };
    // The image recorder skips the space and media checks.
    if (!ImageRecorderChosen()) {
        const auto info = engine_->DiscInfo(device);
        if (info) {
            const std::uint64_t needed = m_dwRecordSize + setupSize;
            // Counted in bytes with 4,096 bytes of slack. With 1,000 free sectors, 2,048,000 -
            // 4,096 = 2,043,904 bytes of backup plus installer pass, and one byte more is refused.
            // Missing disc info skips this check and leads to NO DISC below.
            if (needed + 4096 > info->freeSectors * 2048)
                return refuse("No available space for writing CD.");
        }
        // An unrecognised flag set counts as not writable here.
        m_dwMediaType = info ? MediaWordOfFlags(info->mediaFlags, kMediaWordNotWritable) : kMediaWordNone;
        if (m_dwMediaType == kMediaWordNone)
            return refuse("NO DISC");
        if (m_dwMediaType == kMediaWordNotWritable)
            return refuse("Disc is non writable");
    }
    const auto info = engine_->DiscInfo(device);
    if (!info)
        return refuse("NO DISC");
    const std::string filePart = FilePart(name);
    BurnStamp* stamp = nullptr;
    int result = 0;
    // The last session (tracks counted from zero) is imported only to compare names. Its stamp is
    // freed at once, since nothing is appended here.
    BurnIsoItem* list = engine_->ImportDataTrack(device, static_cast<int>(info->trackCount) - 1, &stamp, &result);
    engine_->FreeStamp(stamp);
    for (const BurnIsoItem* item = list; item; item = item->next)
        if (StartsWithNoCase(item->name, filePart)) {
            // The list is freed first; refuse then closes the device.
            FreeIsoTree(list);
            return refuse("FileName is tha same as other existed file,please modify it");
        }
    FreeIsoTree(list);
    engine_->CloseDevice(device);
    return 1;
}

int CdBackupWriter::Burn(std::stop_token stop) {
    if (!m_bInitialized)
        return 0;
    if (m_strDiscFileName.empty()) {
        Message("Filename is not valid!");
        return 0;
    }
    BurnWriteRecord record;
    // The image-file drive asks for its file here when none was chosen.
    burnStop_ = std::move(stop);
    BurnDevice* device = engine_->OpenDevice(m_nDriveIndex, DeviceUse::Burn);
    burnStop_ = {};
    if (!device) {
        Message(WithReason("Device could not be opened: " + ChosenDriveName()));
        return 1;
    }
    if (!ImageRecorderChosen()) {
        const auto info = engine_->DiscInfo(device);
        // Here an unrecognised flag set keeps the media word from CheckDisc instead of counting as
        // unwritable.
        m_dwMediaType = info ? MediaWordOfFlags(info->mediaFlags, m_dwMediaType) : kMediaWordNone;
        if (m_dwMediaType == kMediaWordNone) {
            Message("NO DISC");
            engine_->CloseDevice(device);
            Progress(kCdProgressEnd, 0);
            return 0;
        }
    }

    // Every burn starts from a new list: the backup, then the installer when asked for.
    BurnIsoItem* first = engine_->CreateIsoItem();
    first->name = FilePart(m_strDiscFileName);
    first->sourcePath = std::filesystem::absolute(m_strSourcePath).string();
    if (app_.CSettingINI.m_dwWritePlayerSetup != 0) {
        BurnIsoItem* setup = engine_->CreateIsoItem();
        setup->name = kPlayerSetupName;
        setup->sourcePath = PlayerSetupPath();
        first->next = setup;
    }
    m_pIsoRoot = first;
    // Only a CD keeps the CD word; every other media word is burned as DVD.
    record.mediaWord = m_dwMediaType == kMediaWordCd ? kMediaWordCd : kMediaWordDvd;

    Progress(kCdProgressBegin, 0);
    bool burned = false;
    int result = 0;
    // The burn steps sit in a lambda so that each early return still reaches the shared clean-up
    // below.
    const auto burn = [&] {
        if (const auto info = engine_->DiscInfo(device)) {
            BurnStamp* stamp = nullptr;
            int importResult = 0;
            BurnIsoItem* list = engine_->ImportDataTrack(device, static_cast<int>(info->trackCount) - 1, &stamp,
                                                         &importResult);
            if (list) {
                // A returned list with a non-zero result stops the burn. With no list, the burn
                // goes ahead as a new session with no stamp.
                if (importResult != 0) {
                    const auto index = importResult > 0 && importResult < 6 ? importResult : 0;
                    Message(std::string("There was ") + kImportErrors[static_cast<std::size_t>(index)] +
                            " while importing the track!");
                    FreeIsoTree(list);
                    engine_->FreeStamp(stamp);
                    return;
                }
                if (!MergeSession(&m_pIsoRoot, list)) {
                    Message("There was an error while merging tracks!");
                    FreeIsoTree(list);
                    engine_->FreeStamp(stamp);
                    return;
                }
                // Keeping the stamp makes the burn append to the imported session; the clean-up
                // frees it.
                record.stamp = stamp;
            }
        }
        BurnTrack* track = engine_->CreateIsoTrack(m_pIsoRoot, kDiscVolumeName);
        record.track = track;
        result = engine_->Burn(device, record, m_bCloseDisc ? kBurnCloseDisc : kBurnCloseSession,
                               {[this](int percent) { ProgressCallback(percent); }, [this] { return AbortCallback(); }});
        // Set only once Burn ran, so import and merge failures, which have their own messages, get
        // no burn error text.
        burned = true;
        engine_->FreeIsoTrack(track);
    };
    burn();

    // Clean-up, on every path.
    engine_->CloseDevice(device);
    // Clears any abort the pump raised, so the next wait starts fresh.
    m_bAbort = 0;
    if (const std::string log = engine_->ErrorLog(); !log.empty())
        session::WriteTraceLog("CdBackupWriter::Burn " + log);
    Progress(kCdProgressEnd, 0);
    FreeIsoTree(m_pIsoRoot);
    m_pIsoRoot = nullptr;
    engine_->FreeStamp(record.stamp);

    if (burned && result != kBurnOk) {
        const std::string text = result > 0 && result < static_cast<int>(kBurnErrors.size())
                                     ? kBurnErrors[static_cast<std::size_t>(result)]
                                     : "Write CD Error : unknown error";
        // A drive that stayed busy is something the operator can wait out: say so.
        Message(result == kBurnDriveNotAllowed ? WithReason(text) : text);
    }
    return 1;
}

// Links the imported root list after the new one. For each name present in both
// (case-insensitive), only the newer item stays, in the new item's place, and the other is freed.
// Our items take their source file's modification time; if the file cannot be opened the time
// stays -1, so a disc item with a real time wins. Returns 0 without touching anything on a null
// input.
int CdBackupWriter::MergeSession(BurnIsoItem** head, BurnIsoItem* imported) {
    if (!head || !*head || !imported)
        return 0;
    BurnIsoItem** newLink = head;
    while (*newLink) {
        BurnIsoItem** discLink = &imported;
        while (*discLink) {
            BurnIsoItem* n = *newLink;
            BurnIsoItem* d = *discLink;
            if (!EqualNoCase(n->name, d->name)) {
                discLink = &d->next;
                continue;
            }
            std::time_t newTime = ItemTime(*n);
            if (newTime == -1) {
                struct stat st{};
                if (::stat(n->sourcePath.c_str(), &st) != 0 || !std::ifstream(n->sourcePath))
                    Message("Could not open file: " + n->sourcePath + ".");
                else
                    newTime = st.st_mtime;
            }
            const std::time_t discTime = ItemTime(*d);
            // For example, with ours at 1,000 seconds and the disc's at 2,000, the disc item is
            // swapped into our slot and ours into the disc slot, so the removal below frees ours.
            if (newTime < discTime) {
                // The disc's newer item takes the new one's place.
                BurnIsoItem* discNext = d->next;
                d->next = n->next;
                *newLink = d;
                n->next = discNext;
                *discLink = n;
            }
            // The older one (the disc's on equal times) goes.
            BurnIsoItem* older = *discLink;
            *discLink = older->next;
            older->next = nullptr;
            FreeIsoTree(older);
        }
        // Advances from the surviving item, which may now be the disc's.
        newLink = &(*newLink)->next;
    }
    *newLink = imported;
    return 1;
}

void CdBackupWriter::FreeIsoTree(BurnIsoItem* list) {
    if (list)
        engine_->FreeIsoItemTree(list);
}

// Resets m_bInitialized, so the next Initialize connects and initialises the engine again.
void CdBackupWriter::Close() {
    engine_->ClearErrors();
    if (engine_->Done())
        Message("Detected memory leaks");
    engine_->Disconnect();
    m_bInitialized = 0;
}

int CdBackupWriter::ProgressCallback(int percent) {
    Progress(kCdProgressPosition, static_cast<std::uint32_t>(percent));
    return 1;
}

// Gives fixed answers to the engine's other question codes and 0 to any code it does not know. For
// kAskImageFile it asks the operator with burnStop_, which holds no stop state outside Burn's
// device opening. A chosen path goes back through data with answer 1.
int CdBackupWriter::UserDialogCallback(int code, std::string& data) {
    switch (code) {
        case 2:
        case 7:
        case 12:
            return 5;
        case 6:
            return 3;
        case 13:
            return 1;
        case kAskImageFile: {
            const auto chosen = askImageFile_ ? askImageFile_(burnStop_) : std::nullopt;
            if (!chosen)
                return kAnswerCancelled;
            data = *chosen;
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace recording
