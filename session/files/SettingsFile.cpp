/*
 * Loads and saves the members of CSettingINI as keys of one section in Setting.ini, through
 * ProfileFile. The kSettings table ties each key number to a member pointer (or the turbo step
 * held by the caller) and a numeric default, and SettingIO visits that table to read a key into
 * its member or write it back. LoadSetting fixes the program folder first, because SettingFilePath
 * is built from it, then reads keys in fixed groups and derives folder defaults from the desktop,
 * home and program folders. SaveSetting reloads the existing file so that lines it does not own
 * survive, writes every table key in kSaveOrder, and replaces the file.
 */
#include "session/files/SettingsFile.h"

#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "platform/AtomicFile.h"
#include "platform/MoveAside.h"
#include "platform/ProgramFolder.h"
#include "session/files/ProfileFile.h"
#include "session/live/LocalClock.h"
#include "session/UiPort.h"

namespace session {

namespace {

// Section and key names by key number; empty entries are unused numbers.
constexpr std::array<std::string_view, CSettingINI::kKeyCount> kKeyNames = {
    "Quenlo",
    "LANGUAGE",
    "Image Quility",
    "ServerPort",
    "Image Resolution",
    "Turbo repeat step",
    "Username",
    "brightness",
    "contrast",
    "saturation",
    "AvSwitch Option",
    "RETR Alarm Record",
    "Enable_ALARM",
    "ALARM_DURATION",
    "Server Name",
    "Sub Port Number",
    "Network File Directory",
    "",
    "Zoom Ratio",
    "Frame Rate",
    "Target Bit Rate",
    "Peak Bit Rate",
    "Control Bit Rate Type",
    "Resolution Type",
    "Selected Channel",
    "Dynamic Download Option",
    "Write CD Option",
    "Record Path",
    "Snapshot Path",
    "Upgrade FW Path",
    "Last Connection MAC1",
    "Last Connection MAC2",
    "Alarm Trigger Record",
    "Alarm Trigger Audio",
    "Alarm Audio New Path III",
    "Alarm Enable Button",
    "Alarm Trigger Quality",
    "Alarm Trigger Resolution",
    "Trigger Wav Path",
    "Trigger Wav Path LOWORD",
    "Trigger Close Time Hour",
    "Trigger Close Time Min",
    "Trigger Close Time date",
    "Search List HDD",
    "Search List Type",
    "Search List Max Number",
    "Upgrade DVR FW Path",
    "Alarm auto switch video",
    "Write CD Close Option",
};


// Each value indexes kKeyNames and m_strKeyName; index 0 is not a key but the section name, which
// SettingIO::Value passes as the section.
enum Key {
    kImageQuility = 2, kServerPort = 3, kImageResolution = 4, kTurboRepeatStep = 5,
    kUsername = 6, kBrightness = 7, kContrast = 8, kSaturation = 9, kRetrAlarmRecord = 11,
    kServerName = 14, kSubPort = 15, kNetworkFileDirectory = 16, kZoomRatio = 18,
    kFrameRate = 19, kTargetBitRate = 20, kPeakBitRate = 21, kBitRateControlType = 22,
    kResolutionType = 23, kSelectedChannel = 24, kDynamicDownload = 25, kWriteCD = 26,
    kRecordPath = 27, kSnapshotPath = 28, kUpgradeFWPath = 29, kLastMAC1 = 30, kLastMAC2 = 31,
    kAlarmTriggerRecord = 32, kAlarmEnableButton = 35, kAlarmTriggerQuality = 36,
    kAlarmTriggerResolution = 37, kTriggerWavPath = 38, kTriggerWavPathLoword = 39,
    kTriggerCloseHour = 40, kTriggerCloseMinute = 41, kTriggerCloseDate = 42,
    kSearchListHDD = 43, kSearchListType = 44, kSearchListMaxNumber = 45,
    kUpgradeDvrFWPath = 46, kAlarmAutoSwitchVideo = 47, kWriteCDClose = 48,
};

using U8 = std::atomic<std::uint8_t> CSettingINI::*;
using U16 = std::atomic<std::uint16_t> CSettingINI::*;
using U32 = std::atomic<std::uint32_t> CSettingINI::*;
using Text = SharedText CSettingINI::*;
// A variant alternative with no member pointer, so SettingIO routes this key to the byte reference
// it was given.
struct TurboStep {};  // kept by the application data object, passed in and out
using Field = std::variant<U8, U16, U32, Text, TurboStep>;

// What each saved key holds. For numbers, a default of nullopt means "the
// member's value before the load" (the constructor's); texts get their
// defaults where they are loaded.
struct Setting {
    // One of the Key values; SettingOf matches on it.
    int key;
    Field field;
    std::optional<std::uint32_t> numberDefault = std::nullopt;
};

// Names nullopt so that table rows read as "keep the member's current value".
constexpr std::nullopt_t kCurrent = std::nullopt;

// Text rows carry no numeric default. A key passed to LoadNumber, LoadText or Save that has no row
// here makes SettingOf throw.
const Setting kSettings[] = {
    {kImageQuility, &CSettingINI::m_byImageQuility, 0},
    {kServerPort, &CSettingINI::m_wWebPort, kCurrent},
    {kImageResolution, &CSettingINI::m_dwImageResolution, 1},
    {kTurboRepeatStep, TurboStep{}, 5},
    {kUsername, &CSettingINI::m_strUserName},
    {kBrightness, &CSettingINI::m_dwBrightness, kCurrent},
    {kContrast, &CSettingINI::m_dwContrast, kCurrent},
    {kSaturation, &CSettingINI::m_dwSaturation, kCurrent},
    {kRetrAlarmRecord, &CSettingINI::m_byRetrAlarmRecord, 1},
    {kServerName, &CSettingINI::m_strServerName},
    {kSubPort, &CSettingINI::m_dwSubPort, kCurrent},
    {kNetworkFileDirectory, &CSettingINI::m_strNetworkFileDirectory},
    {kZoomRatio, &CSettingINI::m_wZoomRatio, 100},
    {kFrameRate, &CSettingINI::m_wFrameRate, 30},
    {kTargetBitRate, &CSettingINI::m_wTargetBitRate, 400},
    {kPeakBitRate, &CSettingINI::m_wPeakBitRate, 450},
    {kBitRateControlType, &CSettingINI::m_wBitRateControlType, 1},
    {kResolutionType, &CSettingINI::m_byResolutionType, 3},
    {kSelectedChannel, &CSettingINI::m_bySelectedChannel, 1},
    {kDynamicDownload, &CSettingINI::m_dwDynamicDownload, 0},
    {kWriteCD, &CSettingINI::m_dwWriteCD, 0},
    {kRecordPath, &CSettingINI::m_strRecordPath},
    {kSnapshotPath, &CSettingINI::m_strSnapshotPath},
    {kUpgradeFWPath, &CSettingINI::m_strUpgradeFWPath},
    {kLastMAC1, &CSettingINI::m_wLastMAC1, 255},
    {kLastMAC2, &CSettingINI::m_wLastMAC2, 255},
    {kAlarmTriggerRecord, &CSettingINI::m_byAlarmTriggerRecord, 1},
    {kAlarmEnableButton, &CSettingINI::m_wAlarmEnableButton, 3},
    {kAlarmTriggerQuality, &CSettingINI::m_dwImageQuality, 0},
    {kAlarmTriggerResolution, &CSettingINI::m_dwAlarmTriggerResolution, 1},
    {kTriggerWavPath, &CSettingINI::m_strTriggerWavPath},
    {kTriggerWavPathLoword, &CSettingINI::m_dwTriggerWavPathLoword, 0},
    {kTriggerCloseHour, &CSettingINI::m_byTriggerCloseHour, 0},
    {kTriggerCloseMinute, &CSettingINI::m_byTriggerCloseMinute, 0},
    {kTriggerCloseDate, &CSettingINI::m_byTriggerCloseDate, 0},
    {kSearchListHDD, &CSettingINI::m_wSearchListHDD, 0},
    {kSearchListType, &CSettingINI::m_bySearchListType, 0},
    {kSearchListMaxNumber, &CSettingINI::m_wSearchListMaxNumber, 128},
    {kUpgradeDvrFWPath, &CSettingINI::m_strUpgradeDvrFWPath},
    {kAlarmAutoSwitchVideo, &CSettingINI::m_byAlarmAutoSwitchVideo, 0},
    {kWriteCDClose, &CSettingINI::m_dwWriteCDClose, 0},
};

// Linear search; the first row with the key wins, and a missing key is a programming error that
// throws std::logic_error.
const Setting& SettingOf(int key) {
    for (const auto& s : kSettings)
        if (s.key == key)
            return s;
    throw std::logic_error("no setting for key " + std::to_string(key));
}

// The numbers read before the turbo step, then those read after it.
constexpr int kFirstNumbers[] = {kBrightness, kContrast, kSaturation, kImageResolution};
constexpr int kSecondNumbers[] = {
    kServerPort, kSubPort, kZoomRatio, kFrameRate, kTargetBitRate, kPeakBitRate,
    kBitRateControlType, kResolutionType, kImageQuility, kSelectedChannel, kDynamicDownload,
    kWriteCD, kWriteCDClose, kLastMAC1, kLastMAC2, kAlarmTriggerRecord, kAlarmEnableButton};
// Read after the turbo step.
constexpr int kThirdNumbers[] = {kSearchListHDD, kSearchListType, kSearchListMaxNumber,
                                 kAlarmTriggerQuality, kAlarmTriggerResolution,
                                 kTriggerWavPathLoword, kTriggerCloseHour, kTriggerCloseMinute,
                                 kTriggerCloseDate, kAlarmAutoSwitchVideo};
// Text keys whose default, when the file lacks them, is the desktop folder.
constexpr int kDesktopFolders[] = {kRecordPath, kSnapshotPath, kUpgradeFWPath, kUpgradeDvrFWPath};

// Names each of the 41 table keys once; keys not yet in the file are appended to the section in
// this order.
constexpr int kSaveOrder[] = {
    kBrightness, kContrast, kSaturation, kImageResolution, kUsername, kServerName, kServerPort,
    kSubPort, kZoomRatio, kFrameRate, kTargetBitRate, kPeakBitRate, kBitRateControlType,
    kResolutionType, kImageQuility, kSelectedChannel, kDynamicDownload, kWriteCD, kWriteCDClose,
    kLastMAC1, kLastMAC2, kAlarmTriggerRecord, kRetrAlarmRecord, kAlarmEnableButton,
    kTurboRepeatStep, kAlarmTriggerQuality, kAlarmTriggerResolution, kTriggerWavPathLoword,
    kTriggerCloseHour, kTriggerCloseMinute, kTriggerCloseDate, kAlarmAutoSwitchVideo,
    kSearchListHDD, kSearchListType, kSearchListMaxNumber, kRecordPath, kSnapshotPath,
    kUpgradeFWPath, kUpgradeDvrFWPath, kTriggerWavPath, kNetworkFileDirectory};

// The number its leading digits (after an optional sign) give, as a profile
// reader takes it: "12abc" is 12; a value without digits is none. Within the
// member's range only; 32-bit members are also read as the negative numbers
// that saving writes for values above 2^31 - 1.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    // from_chars stops at the first non-digit, which gives the "12abc" is 12 rule; it also rejects
    // a leading '+', hence the prefix strip, and reports values beyond long long as an error.
    long long value = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    constexpr long long max = std::numeric_limits<T>::max();
    // For 32-bit members the accepted range is INT32_MIN..UINT32_MAX: "-1" becomes 4294967295,
    // while for 8- and 16-bit members "-1" or 70000 gives none and the caller falls back.
    constexpr long long min = sizeof(T) == 4 ? std::numeric_limits<std::int32_t>::min() : 0;
    if (value < min || value > max)
        return std::nullopt;
    return static_cast<T>(value);
}

// At most kSettingTextMax characters, cut between characters, not inside one.
std::string CutText(std::string text) {
    // Counts characters by UTF-8 lead bytes. With a limit of 2, "aéb" counts 'a' as 1, 'é' as 2
    // (its second byte is skipped), and 'b' as 3, so the text is cut to "aé" just before the 'b'.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;  // continuation byte
        if (++chars > kSettingTextMax) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// An empty path becomes "/"; a path already ending in '/' is left unchanged.
std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Reads and writes the members through the table; the turbo step is the caller's.
class SettingIO {
public:
    // Holds references only: the settings, the profile and the turbo byte must outlive this
    // object.
    SettingIO(CSettingINI& settings, ProfileFile& file, std::uint8_t& turbo)
        : s_(settings), file_(file), turbo_(turbo) {}

    // Key name 0 serves as the section name.
    std::optional<std::string> Value(int key) const {
        return file_.Get(s_.m_strKeyName[0], s_.m_strKeyName[key]);
    }

    // Text rows fall through the visit untouched, so this has no effect on a text key.
    void LoadNumber(int key) {
        const Setting& setting = SettingOf(key);
        const auto text = Value(key);
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, TurboStep>) {
                    turbo_ = Number<std::uint8_t>(text, setting, turbo_);
                } else if constexpr (!std::is_same_v<F, Text>) {
                    auto& member = s_.*field;
                    using T = typename std::remove_reference_t<decltype(member)>::value_type;
                    // T is the atomic's value type, and the member's value before the load is the
                    // fallback when the table gives no default.
                    member = Number<T>(text, setting, member.load());
                }
            },
            setting.field);
    }

    // std::get throws when the key is not a text row. A key present with an empty value yields ""
    // rather than the default; the record and snapshot paths are caught for that later in
    // LoadSetting.
    void LoadText(int key, const std::string& defaultText) {
        const auto text = Value(key);
        (s_.*std::get<Text>(SettingOf(key).field)) = text ? CutText(*text) : defaultText;
    }

    void Save(int key) {
        std::string text = std::visit(
            [&](auto field) -> std::string {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, TurboStep>)
                    return std::to_string(turbo_);
                else if constexpr (std::is_same_v<F, Text>)
                    return (s_.*field).Get();
                else if constexpr (std::is_same_v<F, U32>)
                    // Written as signed decimal; the unsigned LOWORD is the exception.
                    return key == kTriggerWavPathLoword
                               ? std::to_string((s_.*field).load())
                               : std::to_string(static_cast<std::int32_t>((s_.*field).load()));
                else
                    return std::to_string((s_.*field).load());
            },
            SettingOf(key).field);
        // A resolved server address, when present, is saved in place of the name; SetTypedServer
        // clears it so that a typed name is saved instead.
        if (key == kServerName && !s_.m_szServerAddress.Empty())
            text = s_.m_szServerAddress.Get();
        file_.Set(s_.m_strKeyName[0], s_.m_strKeyName[key], text);
    }

private:
    // The fallback is the table default, else the current value. Example: an absent or unparsable
    // Zoom Ratio gives 100, while an absent brightness keeps the constructor's value.
    template <class T>
    static T Number(const std::optional<std::string>& text, const Setting& setting, T current) {
        const T fallback =
            setting.numberDefault ? static_cast<T>(*setting.numberDefault) : current;
        if (!text)
            return fallback;
        return ParseNumber<T>(*text).value_or(fallback);
    }

    CSettingINI& s_;
    ProfileFile& file_;
    std::uint8_t& turbo_;
};

}  // namespace

SettingsFolders SettingsFolders::FromSystem() {
    return {platform::ProgramFolder(), platform::DesktopFolder()};
}

// Copies the static names into members; every lookup and write goes through m_strKeyName.
CSettingINI::CSettingINI() {
    for (int i = 0; i < kKeyCount; ++i)
        m_strKeyName[i] = std::string(kKeyNames[i]);
}

int CSettingINI::LoadSetting(std::uint8_t& turboRepeatStep, UiPort* ui) {
    return LoadSetting(SettingsFolders::FromSystem(), turboRepeatStep, ui);
}

int CSettingINI::LoadSetting(const SettingsFolders& folders, std::uint8_t& turboRepeatStep,
                             UiPort* ui) {
    // Must come before SettingFilePath, which builds the path from m_strAppPath.
    m_strAppPath = WithTrailingSlash(folders.program.string());
    ProfileFile file;
    const auto path = SettingFilePath();
    // No file, or one that cannot be read: every key takes its default.
    if (const auto read = file.Load(path); read.tooLarge) {
        std::filesystem::path aside;
        const auto moved = platform::MoveFileAside(path, LocalCalendarTime(), &aside);
        if (ui)
            ui->ShowMessageText(read.error + (moved ? "; it was moved to " + aside.string() : "; " + moved.error) +
                                ", and the settings start from their defaults.");
    }
    // SettingIO writes the turbo step straight into the caller's byte.
    SettingIO io(*this, file, turboRepeatStep);

    for (int key : kFirstNumbers)
        io.LoadNumber(key);
    // The user name's default is its current value, and the server name's default is
    // kDefaultServerName.
    io.LoadText(kUsername, m_strUserName.Get());
    io.LoadText(kServerName, std::string(kDefaultServerName));
    for (int key : kSecondNumbers)
        io.LoadNumber(key);
    // This key is in no load group: every load sets it to 1, and SaveSetting writes that value
    // back.
    m_byRetrAlarmRecord = 1;
    io.LoadNumber(kTurboRepeatStep);
    for (int key : kThirdNumbers)
        io.LoadNumber(key);

    const std::string desktop = folders.desktop.string();
    m_strDesktopPath = desktop;
    // With no desktop folder, the user is told, and the folder texts below default to empty.
    if (desktop.empty() && ui)
        ui->ShowMessageBox(4056);
    for (int key : kDesktopFolders)
        io.LoadText(key, desktop);
    // Network backups go to the home folder until another is chosen.
    io.LoadText(kNetworkFileDirectory, WithTrailingSlash(platform::HomeFolder().string()));

    // The firmware folder always ends in '/', while the DVR firmware path loses one trailing '/':
    // "a/b/" becomes "a/b".
    m_strUpgradeFWPath = WithTrailingSlash(m_strUpgradeFWPath.Get());
    if (std::string dvr = m_strUpgradeDvrFWPath.Get(); !dvr.empty() && dvr.back() == '/') {
        dvr.pop_back();
        m_strUpgradeDvrFWPath = dvr;
    }
    // m_strAppPath ends in '/', so this gives the program folder's alarm.wav.
    io.LoadText(kTriggerWavPath, m_strAppPath.Get() + "alarm.wav");
    // Also covers a key present with an empty value, which LoadText keeps as empty.
    if (m_strRecordPath.Empty())
        m_strRecordPath = desktop;
    if (m_strSnapshotPath.Empty())
        m_strSnapshotPath = desktop;

    for (const SharedText* folder : {&m_strRecordPath, &m_strSnapshotPath}) {
        // An existing or uncreatable folder is no error. A relative text (a
        // Windows drive path) would land in the working folder.
        std::error_code ignored;
        // create_directory makes only the last level, and the error_code overload keeps failures
        // from throwing.
        if (const std::filesystem::path path = folder->Get(); path.is_absolute())
            std::filesystem::create_directory(path, ignored);
    }
    // Returns 1 on every path.
    return 1;
}

int CSettingINI::SaveSetting(std::uint8_t turboRepeatStep) {
    ProfileFile file;
    const auto path = SettingFilePath();
    std::error_code ec;
    // Reached only when the file exists but could not be read. If it cannot be moved aside either,
    // nothing is written. A file that is absent or has been moved aside is replaced by one holding
    // only these keys.
    if (!file.Load(path) && std::filesystem::exists(path, ec) && !platform::MoveFileAside(path, LocalCalendarTime()))
        return 1;  // never replace what could not be read with a file that lost it
    SettingIO io(*this, file, turboRepeatStep);
    for (int key : kSaveOrder)
        io.Save(key);
    file.Save(path);  // a write failure is ignored; the old file stays whole
    // Returns 1 on every path, including the early return.
    return 1;
}

void CSettingINI::SetTypedServer(std::string server) {
    m_szServerAddress = std::string();
    m_strServerName = std::move(server);
}

// Before LoadSetting sets m_strAppPath, the path falls back to the program folder.
std::filesystem::path CSettingINI::SettingFilePath() const {
    std::string folder = m_strAppPath.Get();
    if (folder.empty())
        folder = WithTrailingSlash(platform::ProgramFolder().string());
    return std::filesystem::path(folder) / "Setting.ini";
}

}  // namespace session
