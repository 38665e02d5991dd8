/*
 * Tests how CSettingINI loads and saves Setting.ini: defaults when the file is missing, the order
 * keys are saved in, round trips, text and number parsing, firmware-folder separators, in-place
 * updates, legacy encoding, and oversized files. Each test gets a fresh temporary folder with a
 * program folder and a desktop folder. LoadSetting takes both folders, the turbo step as an
 * out-parameter and an optional UI port that records messages. SaveSetting writes back into the
 * program folder and takes the turbo step by value. The kNumbers table drives the loops that check
 * every numeric key for its default and its round trip.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "fakes/RecordingUiPort.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "session/files/ProfileFile.h"
#include "session/files/SettingsFile.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Set when Clang reports AddressSanitizer or ThreadSanitizer; the address-space test at the end is
// compiled out in that case.
#define SETTINGS_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The same switch for GCC, which reports sanitizers through these predefined macros instead.
#define SETTINGS_TEST_SANITIZED 1
#endif

namespace {

using session::CSettingINI;

// SetUp creates only the program folder, not the desktop folder, so a check that the desktop
// folder exists shows that the load created it.
class SettingsFileTest : public ::testing::Test {
protected:
    // Program folder first, desktop folder second; a test passes an empty second path to simulate
    // an unknown desktop.
    session::SettingsFolders Folders() const {
        return {dir.path() / "prog", dir.path() / "desk"};
    }
    std::string Prog() const { return (dir.path() / "prog").string(); }
    std::string Desk() const { return (dir.path() / "desk").string(); }
    void SetUp() override { std::filesystem::create_directories(dir.path() / "prog"); }
    void WriteIni(const std::string& content) const { dir.Write("prog/Setting.ini", content); }
    std::string ReadIni() const { return dir.Read("prog/Setting.ini"); }
    // EXPECT rather than ASSERT, so a load that does not return 1 is reported but the test
    // continues; a null UI port means messages go nowhere.
    void Load(CSettingINI& s, std::uint8_t& turbo, session::UiPort* ui = nullptr) const {
        EXPECT_EQ(s.LoadSetting(Folders(), turbo, ui), 1);
    }

    testutil::TempFolder dir;
};

// Every numeric member with its default, by key name.
struct NumberMember {
    const char* key;
    // Widens the member's loaded value to 32 bits, so members of every width compare alike.
    std::function<std::uint32_t(const CSettingINI&)> get;
    // Converts the 32-bit value to the member's own type, so each "other" value must fit that
    // width or it is cut short.
    std::function<void(CSettingINI&, std::uint32_t)> set;
    std::uint32_t byDefault;
    std::uint32_t other;  // a value in range that differs from the default
};

// Builds a NumberMember from a member name; the setter casts through decltype of load(), for
// example to 8 bits for a byte member.
#define NUMBER(key, member, byDefault, other)                                               \
    NumberMember {                                                                         \
        key, [](const CSettingINI& s) { return std::uint32_t(s.member.load()); },          \
            [](CSettingINI& s, std::uint32_t v) { s.member = decltype(s.member.load())(v); }, \
            byDefault, other                                                               \
    }

// The "other" values include edge values: 65535 for the 16-bit port, 255 for a byte, and
// 4000000000 and 0xFFFFFFFF, which are above the signed 32-bit maximum and test how values are
// written.
const std::vector<NumberMember> kNumbers = {
    NUMBER("Image Quility", m_byImageQuility, 0, 7),
    NUMBER("ServerPort", m_wWebPort, 80, 65535),
    NUMBER("Image Resolution", m_dwImageResolution, 1, 3),
    NUMBER("brightness", m_dwBrightness, 0, 12),
    NUMBER("contrast", m_dwContrast, 96, 4000000000u),
    NUMBER("saturation", m_dwSaturation, 0, 40),
    NUMBER("Sub Port Number", m_dwSubPort, 8888, 9999),
    NUMBER("Zoom Ratio", m_wZoomRatio, 100, 150),
    NUMBER("Frame Rate", m_wFrameRate, 30, 15),
    NUMBER("Target Bit Rate", m_wTargetBitRate, 400, 500),
    NUMBER("Peak Bit Rate", m_wPeakBitRate, 450, 550),
    NUMBER("Control Bit Rate Type", m_wBitRateControlType, 1, 2),
    NUMBER("Resolution Type", m_byResolutionType, 3, 255),
    NUMBER("Selected Channel", m_bySelectedChannel, 1, 4),
    NUMBER("Dynamic Download Option", m_dwDynamicDownload, 0, 1),
    NUMBER("Write CD Option", m_dwWriteCD, 0, 1),
    NUMBER("Last Connection MAC1", m_wLastMAC1, 255, 0x12),
    NUMBER("Last Connection MAC2", m_wLastMAC2, 255, 0x34),
    NUMBER("Alarm Trigger Record", m_byAlarmTriggerRecord, 1, 0),
    NUMBER("Alarm Enable Button", m_wAlarmEnableButton, 3, 1),
    NUMBER("Alarm Trigger Quality", m_dwImageQuality, 0, 2),
    NUMBER("Alarm Trigger Resolution", m_dwAlarmTriggerResolution, 1, 2),
    NUMBER("Trigger Wav Path LOWORD", m_dwTriggerWavPathLoword, 0, 0xFFFFFFFFu),
    NUMBER("Trigger Close Time Hour", m_byTriggerCloseHour, 0, 23),
    NUMBER("Trigger Close Time Min", m_byTriggerCloseMinute, 0, 59),
    NUMBER("Trigger Close Time date", m_byTriggerCloseDate, 0, 31),
    NUMBER("Search List HDD", m_wSearchListHDD, 0, 2),
    NUMBER("Search List Type", m_bySearchListType, 0, 3),
    NUMBER("Search List Max Number", m_wSearchListMaxNumber, 128, 64),
    NUMBER("Alarm auto switch video", m_byAlarmAutoSwitchVideo, 0, 1),
    NUMBER("Write CD Close Option", m_dwWriteCDClose, 0, 1),
};

// With no Setting.ini, every value comes from the load defaults, and no message reaches the UI.
TEST_F(SettingsFileTest, NoFileGivesTheDefaults) {
    CSettingINI s;
    std::uint8_t turbo = 0;
    fakes::RecordingUiPort ui;
    Load(s, turbo, &ui);

    for (const auto& n : kNumbers)
        EXPECT_EQ(n.get(s), n.byDefault) << n.key;
    // RETR Alarm Record and the turbo step are not in kNumbers, so they are checked here one by
    // one.
    EXPECT_EQ(s.m_byRetrAlarmRecord.load(), 1);
    EXPECT_EQ(turbo, 5);
    EXPECT_EQ(s.m_strUserName.Get(), "tovik");
    EXPECT_EQ(s.m_strPassword.Get(), "tovik");
    EXPECT_EQ(s.m_strServerName.Get(), "127.0.0.1");
    // Only the application path and the firmware upgrade path end in a separator; the other
    // desktop-based folders do not.
    EXPECT_EQ(s.m_strAppPath.Get(), Prog() + "/");
    EXPECT_EQ(s.m_strDesktopPath.Get(), Desk());
    EXPECT_EQ(s.m_strRecordPath.Get(), Desk());
    EXPECT_EQ(s.m_strSnapshotPath.Get(), Desk());
    EXPECT_EQ(s.m_strUpgradeFWPath.Get(), Desk() + "/");
    EXPECT_EQ(s.m_strUpgradeDvrFWPath.Get(), Desk());
    EXPECT_EQ(s.m_strTriggerWavPath.Get(), Prog() + "/alarm.wav");
    EXPECT_EQ(s.m_strNetworkFileDirectory.Get(), platform::HomeFolder().string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(Desk()));  // the record folder is created
    EXPECT_TRUE(ui.Calls().empty());
}

// The constructor's values differ from the load defaults in places. Index 0 of m_strKeyName holds
// the section name, index 17 is empty, and index 48 is the last key.
TEST_F(SettingsFileTest, ConstructorValuesBeforeAnyLoad) {
    CSettingINI s;
    EXPECT_EQ(s.m_strKeyName[0], "Quenlo");
    EXPECT_EQ(s.m_strKeyName[17], "");
    EXPECT_EQ(s.m_strKeyName[48], "Write CD Close Option");
    EXPECT_EQ(s.m_dwImageResolution.load(), 0u);  // the load default is 1, the constructor's 0
    EXPECT_EQ(s.m_wWebPort.load(), 80);
    EXPECT_TRUE(s.m_szServerAddress.Empty());
}

// The order in which SaveSetting writes the keys after the section header; there is no password
// key.
const char* const kSavedKeyOrder[] = {
    "brightness", "contrast", "saturation", "Image Resolution", "Username", "Server Name",
    "ServerPort", "Sub Port Number", "Zoom Ratio", "Frame Rate", "Target Bit Rate",
    "Peak Bit Rate", "Control Bit Rate Type", "Resolution Type", "Image Quility",
    "Selected Channel", "Dynamic Download Option", "Write CD Option", "Write CD Close Option",
    "Last Connection MAC1", "Last Connection MAC2", "Alarm Trigger Record", "RETR Alarm Record",
    "Alarm Enable Button", "Turbo repeat step", "Alarm Trigger Quality",
    "Alarm Trigger Resolution", "Trigger Wav Path LOWORD", "Trigger Close Time Hour",
    "Trigger Close Time Min", "Trigger Close Time date", "Alarm auto switch video",
    "Search List HDD", "Search List Type", "Search List Max Number", "Record Path",
    "Snapshot Path", "Upgrade FW Path", "Upgrade DVR FW Path", "Trigger Wav Path",
    "Network File Directory"};

// Splits the saved file at each CRLF and keeps the text before the first '=' on each line, so the
// keys can be compared in order with kSavedKeyOrder.
TEST_F(SettingsFileTest, SaveWritesTheKeysInOrderAfterADefaultLoad) {
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    s.m_strPassword = "secret";
    EXPECT_EQ(s.SaveSetting(turbo), 1);

    const std::string ini = ReadIni();
    std::vector<std::string> keys;
    // Skips the header line; the loop below needs every later line to end in CRLF.
    std::size_t pos = ini.find("\r\n") + 2;
    EXPECT_EQ(ini.substr(0, pos), "[Quenlo]\r\n");
    while (pos < ini.size()) {
        const auto end = ini.find("\r\n", pos);
        const std::string line = ini.substr(pos, end - pos);
        // A line without '=' would be taken whole as its key.
        keys.push_back(line.substr(0, line.find('=')));
        pos = end + 2;
    }
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(kSavedKeyOrder), std::end(kSavedKeyOrder)));
    EXPECT_NE(ini.find("\r\nRETR Alarm Record=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nTurbo repeat step=5\r\n"), std::string::npos);
    EXPECT_NE(ini.find("\r\nUpgrade FW Path=" + Desk() + "/\r\n"), std::string::npos);
    EXPECT_EQ(ini.find("secret"), std::string::npos);  // the password is never saved
}

// Sets every number to its non-default value and every text and folder to a new value, saves, and
// loads the result into a fresh object.
TEST_F(SettingsFileTest, SavedValuesReloadTheSame) {
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    for (const auto& n : kNumbers)
        n.set(s, n.other);
    // Non-ASCII UTF-8 text, to show that saving and loading keep multi-byte characters intact.
    const std::string polish = "Kamera wejście główne";
    s.m_strUserName = "operator";
    s.m_strServerName = polish;
    s.m_strRecordPath = (dir.path() / "rec").string();
    s.m_strSnapshotPath = (dir.path() / "snap").string();
    s.m_strUpgradeFWPath = "/fw/";
    s.m_strUpgradeDvrFWPath = "/dvrfw";
    s.m_strTriggerWavPath = "/sounds/alarm.wav";
    s.m_strNetworkFileDirectory = "/backup";
    // The turbo step is passed by value, so 9 is saved even though turbo still holds 5.
    s.SaveSetting(9);

    CSettingINI again;
    std::uint8_t turboAgain = 0;
    Load(again, turboAgain);
    for (const auto& n : kNumbers)
        EXPECT_EQ(n.get(again), n.other) << n.key;
    EXPECT_EQ(turboAgain, 9);
    EXPECT_EQ(again.m_strUserName.Get(), "operator");
    EXPECT_EQ(again.m_strServerName.Get(), polish);
    EXPECT_EQ(again.m_strRecordPath.Get(), (dir.path() / "rec").string());
    EXPECT_EQ(again.m_strSnapshotPath.Get(), (dir.path() / "snap").string());
    EXPECT_EQ(again.m_strUpgradeFWPath.Get(), "/fw/");
    EXPECT_EQ(again.m_strUpgradeDvrFWPath.Get(), "/dvrfw");
    EXPECT_EQ(again.m_strTriggerWavPath.Get(), "/sounds/alarm.wav");
    EXPECT_EQ(again.m_strNetworkFileDirectory.Get(), "/backup");
    // Neither folder existed before the save and reload; afterwards both do.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "rec"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "snap"));
    // A 32-bit value above 2^31 - 1 is written signed and still reloads.
    EXPECT_NE(ReadIni().find("\r\ncontrast=-294967296\r\n"), std::string::npos);
    // This key is written unsigned instead: 0xFFFFFFFF appears as 4294967295, not as -1.
    EXPECT_NE(ReadIni().find("\r\nTrigger Wav Path LOWORD=4294967295\r\n"), std::string::npos);
}

// Server Name is saved from m_szServerAddress when that is not empty, and otherwise from
// m_strServerName.
TEST_F(SettingsFileTest, ServerNameIsSavedAsTyped) {
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    s.m_strServerName = "192.168.1.20";
    s.m_szServerAddress = "dvr.example";
    s.SaveSetting(turbo);
    EXPECT_NE(ReadIni().find("\r\nServer Name=dvr.example\r\n"), std::string::npos);
    // Clearing the address makes the next save fall back to m_strServerName.
    s.m_szServerAddress = "";
    s.SaveSetting(turbo);
    EXPECT_NE(ReadIni().find("\r\nServer Name=192.168.1.20\r\n"), std::string::npos);
}

// Texts are cut to 255 characters, counted in characters rather than bytes.
TEST_F(SettingsFileTest, LongTextsLoadAsTheirFirst255Characters) {
    const std::string ascii(300, 'a');
    std::string polish;
    // Each "ż" is two UTF-8 bytes, so 300 letters are 600 bytes and the first 255 letters are 510
    // bytes.
    for (int i = 0; i < 300; ++i)
        polish += "ż";
    WriteIni("[Quenlo]\r\nUsername=" + ascii + "\r\nServer Name=" + polish + "\r\n");
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    EXPECT_EQ(s.m_strUserName.Get(), ascii.substr(0, 255));
    EXPECT_EQ(s.m_strServerName.Get(), polish.substr(0, 255 * 2));  // whole letters only
}

// The firmware folders' separator rules: "Upgrade FW Path" gets one trailing
// "/" at load, "Upgrade DVR FW Path" loses one; the loaded text is what is saved.
struct PathCase {
    const char* key;
    // The text written after '=' in the file.
    const char* stored;
    // The value the member must hold after the load, and the text the next save must write.
    const char* loaded;
};

// Turns any character that is not a letter or digit into '_', so a case can serve as a test name;
// for example "Upgrade FW Path=/fw" becomes "Upgrade_FW_Path__fw". Empty text becomes "empty".
std::string TestName(std::string text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name.empty() ? "empty" : name;
}

// PrintToStringParamName uses this to name each instance. The cases must map to different names,
// as with "/dvr/" and "/dvr//", which differ by one underscore.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << TestName(std::string(c.key) + "=" + c.stored);
}

class FirmwarePaths : public SettingsFileTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FirmwarePaths, TrailingSeparatorRuleAtLoadAndTheSameTextSaved) {
    const auto c = GetParam();
    WriteIni(std::string("[Quenlo]\r\n") + c.key + "=" + c.stored + "\r\n");
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    // Only two keys occur in the cases, so anything other than the DVR key means the plain
    // firmware path.
    const bool dvr = std::string(c.key) == "Upgrade DVR FW Path";
    EXPECT_EQ(dvr ? s.m_strUpgradeDvrFWPath.Get() : s.m_strUpgradeFWPath.Get(), c.loaded);
    s.SaveSetting(turbo);
    EXPECT_NE(ReadIni().find(std::string("\r\n") + c.key + "=" + c.loaded + "\r\n"),
              std::string::npos);
}

// Only one separator is added or removed: "/dvr//" keeps one slash, "/fw/" gains none, an empty
// value becomes "/", and "/" becomes empty.
INSTANTIATE_TEST_SUITE_P(Separators, FirmwarePaths,
                         ::testing::Values(PathCase{"Upgrade FW Path", "/fw", "/fw/"},
                                           PathCase{"Upgrade FW Path", "/fw/", "/fw/"},
                                           PathCase{"Upgrade FW Path", "", "/"},
                                           PathCase{"Upgrade DVR FW Path", "/dvr/", "/dvr"},
                                           PathCase{"Upgrade DVR FW Path", "/dvr", "/dvr"},
                                           PathCase{"Upgrade DVR FW Path", "/dvr//", "/dvr/"},
                                           PathCase{"Upgrade DVR FW Path", "/", ""}),
                         ::testing::PrintToStringParamName());

struct NumberCase {
    // One whole key=value line; the keys not named in it keep their defaults of 80, 1 and 96.
    const char* line;
    std::uint32_t port;
    std::uint32_t channel;
    std::uint32_t contrast;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << TestName(c.line); }

// The same pattern as FirmwarePaths, one instance per NumberCase.
class NumberValues : public SettingsFileTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberValues, LeadingDigitsLoadAndOutOfRangeOrDigitlessNumbersTakeTheDefault) {
    const auto c = GetParam();
    WriteIni(std::string("[Quenlo]\r\n") + c.line + "\r\n");
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    EXPECT_EQ(s.m_wWebPort.load(), c.port);
    EXPECT_EQ(s.m_bySelectedChannel.load(), c.channel);
    EXPECT_EQ(s.m_dwContrast.load(), c.contrast);
}

// 70000 exceeds 16 bits and -1 is negative, so the port keeps 80; spaces are trimmed; "12abc"
// loads its leading 12. "80abc" gives 80 either way. A contrast of -7 is stored as 2^32 - 7 =
// 0xFFFFFFF9. 256 does not fit the byte, so the channel keeps 1. 4294967296 is 2^32 and
// -2147483649 is below the signed 32-bit minimum, so both fall back to 96.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberValues,
    ::testing::Values(NumberCase{"ServerPort=70000", 80, 1, 96},
                      NumberCase{"ServerPort=65535", 65535, 1, 96},
                      NumberCase{"ServerPort= 8080 ", 8080, 1, 96},
                      NumberCase{"ServerPort=-1", 80, 1, 96},
                      NumberCase{"ServerPort=80abc", 80, 1, 96},
                      NumberCase{"ServerPort=12abc", 12, 1, 96},
                      NumberCase{"ServerPort=abc", 80, 1, 96},
                      NumberCase{"contrast=-7x", 80, 1, 0xFFFFFFF9u},
                      NumberCase{"ServerPort=", 80, 1, 96},
                      NumberCase{"Selected Channel=256", 80, 1, 96},
                      NumberCase{"Selected Channel=255", 80, 255, 96},
                      NumberCase{"contrast=-1", 80, 1, 0xFFFFFFFFu},
                      NumberCase{"contrast=4294967296", 80, 1, 96},
                      NumberCase{"contrast=-2147483649", 80, 1, 96}),
    ::testing::PrintToStringParamName());

// Save rewrites existing lines in place and keeps comments, other sections and unknown keys.
// ServerPort under [Other] is ignored, and the section is found as "[quenlo]".
TEST_F(SettingsFileTest, SaveUpdatesKeysInPlaceAndKeepsWhatItDoesNotKnow) {
    WriteIni(
        "; written by hand\r\n"
        "[Other]\r\n"
        "ServerPort=1\r\n"
        "\r\n"
        "[quenlo]\r\n"
        "SERVERPORT=8080\r\n"
        "My Own Key=kept\r\n"
        "LANGUAGE=7\r\n"
        "\r\n"
        "[Last]\r\n"
        "x=y\r\n");
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    EXPECT_EQ(s.m_wWebPort.load(), 8080);  // key and section names ignore letter case
    s.m_wWebPort = 81;
    s.SaveSetting(turbo);

    const std::string ini = ReadIni();
    // rfind at position 0 is a starts-with check. The upper-case key is rewritten with the saved
    // spelling in its old place, and new keys follow the last existing line of the section.
    EXPECT_EQ(ini.rfind("; written by hand\r\n[Other]\r\nServerPort=1\r\n\r\n[quenlo]\r\n"
                        "ServerPort=81\r\nMy Own Key=kept\r\nLANGUAGE=7\r\nbrightness=0\r\n",
                        0),
              0u);
    EXPECT_NE(ini.find("\r\nNetwork File Directory="), std::string::npos);
    // The trailing section, and the blank line before it, stay at the very end of the file.
    const auto last = ini.find("\r\n\r\n[Last]\r\nx=y\r\n");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(last + std::string("\r\n\r\n[Last]\r\nx=y\r\n").size(), ini.size());
    EXPECT_GT(last, ini.find("Network File Directory="));  // new keys stay in their section
}

TEST_F(SettingsFileTest, FileWrittenInWindows1250Loads) {
    // The file is encoded in Windows-1250 and uses bare LF line ends; the loaded strings come out
    // as UTF-8.
    WriteIni(platform::Utf8ToWindows1250("[Quenlo]\nUsername=Łukasz\nSnapshot Path=/zdjęcia\n"));
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    EXPECT_EQ(s.m_strUserName.Get(), "Łukasz");
    EXPECT_EQ(s.m_strSnapshotPath.Get(), "/zdjęcia");
    s.SaveSetting(turbo);
    EXPECT_NE(ReadIni().find("\r\nUsername=Łukasz\r\n"), std::string::npos);  // now UTF-8
}

// An empty desktop path produces one message box, and folders derived from the desktop stay empty.
// Upgrade FW Path still becomes "/" through the separator rule, as in the empty PathCase.
TEST_F(SettingsFileTest, UnknownDesktopShowsTheMessageAndLeavesFolderKeysEmpty) {
    CSettingINI s;
    std::uint8_t turbo = 0;
    fakes::RecordingUiPort ui;
    EXPECT_EQ(s.LoadSetting({dir.path() / "prog", {}}, turbo, &ui), 1);
    EXPECT_EQ(ui.Calls(), std::vector<std::string>{"msgbox:4056"});
    EXPECT_EQ(s.m_strRecordPath.Get(), "");
    EXPECT_EQ(s.m_strUpgradeDvrFWPath.Get(), "");
    EXPECT_EQ(s.m_strUpgradeFWPath.Get(), "/");
}

TEST_F(SettingsFileTest, UnwritableFileIsIgnored) {
    CSettingINI s;
    std::uint8_t turbo = 0;
    // The program folder does not exist, yet both calls still return 1, and neither creates the
    // folder.
    EXPECT_EQ(s.LoadSetting({dir.path() / "missing", dir.path() / "desk"}, turbo), 1);
    EXPECT_EQ(s.SaveSetting(turbo), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// A Setting.ini of 1.5 GB (sparse: it takes no disc space) is never read: a
// clear message, the defaults, and the file moved aside whole rather than
// replaced by the next save.
TEST_F(SettingsFileTest, HugeFileIsReportedMovedAsideAndTheDefaultsUsed) {
    // 1536 << 20 = 1,610,612,736 bytes, far above the 1048576-byte cap named in the message.
    constexpr std::uintmax_t kHuge = std::uintmax_t{1536} << 20;
    const auto path = dir.path() / "prog" / "Setting.ini";
    WriteIni("[Quenlo]\r\nServerPort=8080\r\n");
    // Extends the file with zero bytes after the real content, so the ServerPort=8080 line exists
    // but must not be loaded.
    std::filesystem::resize_file(path, kHuge);

    CSettingINI s;
    std::uint8_t turbo = 0;
    fakes::RecordingUiPort ui;
    Load(s, turbo, &ui);
    EXPECT_EQ(s.m_wWebPort.load(), 80);
    EXPECT_EQ(turbo, 5);
    const auto moved = dir.SetAside("prog/Setting.ini");
    // The test expects exactly one set-aside copy, still at its full size.
    ASSERT_EQ(moved.size(), 1u);
    const auto aside = moved[0];
    EXPECT_EQ(ui.Calls(), std::vector<std::string>{"msgtext:" + path.string() + " is larger than 1048576 bytes; " +
                                                   "it was moved to " + aside.string() +
                                                   ", and the settings start from their defaults."});
    EXPECT_EQ(std::filesystem::file_size(aside), kHuge);

    // The next save writes a new Setting.ini and leaves the set-aside copy as it was.
    s.m_wWebPort = 8081;
    EXPECT_EQ(s.SaveSetting(turbo), 1);
    EXPECT_NE(ReadIni().find("ServerPort=8081\r\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(aside), kHuge);
}

// A file that cannot be read by the time of the save (here: one grown past
// the cap since the load) is not replaced by a save that lost its lines: it
// goes aside first.
TEST_F(SettingsFileTest, SaveMovesAnUnreadableFileAsideFirst) {
    // After a normal load, the file is replaced by another section and grown one byte past the
    // cap, so the save cannot read it back.
    CSettingINI s;
    std::uint8_t turbo = 0;
    Load(s, turbo);
    const auto path = dir.path() / "prog" / "Setting.ini";
    WriteIni("[Other]\r\nkept=1\r\n");
    std::filesystem::resize_file(path, session::kProfileFileMaxBytes + 1);
    EXPECT_EQ(s.SaveSetting(turbo), 1);
    const auto aside = dir.SetAside("prog/Setting.ini");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(aside[0]), session::kProfileFileMaxBytes + 1);
    // The new file holds the saved values, not the lines of the set-aside copy.
    EXPECT_NE(ReadIni().find("ServerPort=80\r\n"), std::string::npos);
}

#ifndef SETTINGS_TEST_SANITIZED
// The same load in a process that cannot hold the file in memory (the
// sanitizers reserve far more address space than the limit, so they skip it).
TEST_F(SettingsFileTest, HugeFileLoadsTheDefaultsUnderAMemoryLimit) {
    // Same huge file as above, loaded in a child process whose address space is too small to hold
    // it.
    const auto path = dir.path() / "prog" / "Setting.ini";
    WriteIni("[Quenlo]\r\nServerPort=8080\r\n");
    std::filesystem::resize_file(path, std::uintmax_t{1536} << 20);
    // Runs in the death-test child; the 1 GB address-space limit is below the 1.5 GB file, so a
    // load that read the whole file would fail there.
    const auto loadWithLittleMemory = [this] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;  // 1 GB of address space
        ::setrlimit(RLIMIT_AS, &limit);
        CSettingINI s;
        std::uint8_t turbo = 0;
        // The return value is not checked; passing depends only on the port having its default of
        // 80.
        s.LoadSetting(Folders(), turbo);
        const bool defaults = s.m_wWebPort.load() == 80;
        // This child's own folder: exit skips the fixture that would remove it.
        std::error_code ignored;
        std::filesystem::remove_all(dir.path(), ignored);
        std::exit(defaults ? 0 : 1);
    };
    // The threadsafe style starts the child by re-running the test binary, so the lowered limit
    // applies only to that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only on exit code 0; any stderr output is accepted.
    EXPECT_EXIT(loadWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
