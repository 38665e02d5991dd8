// Copying the program into another folder.
#include "session/tools/CopyProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "session/files/ProfileFile.h"
#include "session/files/SettingsFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace session;

namespace {

// Keeps the program files in "program" and the copy in "copy" under one temporary folder. Copy
// records each progress value when a vector is given; settings is a default-constructed settings
// object.
class CopyProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(source());
        fs::create_directories(destination());
    }
    fs::path source() const { return folder.path() / "program"; }
    fs::path destination() const { return folder.path() / "copy"; }
    void WriteSource(const std::string& name, const std::string& content) {
        // The parent folders are created first so nested names such as "bmp/login/..." can be
        // written.
        fs::create_directories((source() / name).parent_path());
        folder.Write("program/" + name, content);
    }
    CopyProgramReport Copy(const fs::path& to, std::vector<int>* percents = nullptr) {
        return CopyProgramFiles(source(), to, settings, [&](int p) {
            if (percents)
                percents->push_back(p);
        });
    }
    // Reads a key from the Quenlo section of the copy's Setting.ini; nullopt means the key is
    // absent.
    std::optional<std::string> Key(const std::string& name) {
        ProfileFile profile;
        EXPECT_TRUE(profile.Load(destination() / "Setting.ini"));
        return profile.Get("Quenlo", name);
    }

    testutil::TempFolder folder;
    CSettingINI settings;
};

}  // namespace

// 784 entries = 6 of the program's own files + 728 directly in BMP/ + 50 directly in BMP/LOGIN/.
// inFolder counts only names with no further '/' after the prefix, so BMP/LOGIN/ entries are not
// counted under BMP/.
TEST(CopyProgramFileList, NamesTheProgramsOwnFilesThenBothSkinFolders) {
    const auto files = CopyProgramFileList();
    ASSERT_EQ(files.size(), 784u);
    const std::vector<std::string_view> own(files.begin(), files.begin() + 6);
    EXPECT_EQ(own, (std::vector<std::string_view>{"AlarmData.dat", "alarm.wav", "CtrlFile.ini", "quenlo", "ravelle",
                                                  "Setting.ini"}));
    const auto inFolder = [&](std::string_view prefix) {
        return std::count_if(files.begin(), files.end(), [&](std::string_view f) {
            return f.starts_with(prefix) && f.find('/', prefix.size()) == std::string_view::npos;
        });
    };
    EXPECT_EQ(inFolder("BMP/"), 728);
    EXPECT_EQ(inFolder("BMP/LOGIN/"), 50);
    EXPECT_EQ(files[6], "BMP/00_Audio.bmp");
    EXPECT_EQ(files.back(), "BMP/LOGIN/top_middle2.bmp");
}

TEST_F(CopyProgramTest, CopiesWhatThereIsAndPointsTheCopysSettingsAtItself) {
    WriteSource("quenlo", "program");
    WriteSource("Setting.ini", "[Quenlo]\r\nUsername=anna\r\nRecord Path=/home/anna/rec\r\n");
    WriteSource("bmp/login/ADDRESS.bmp", "picture");  // found whatever its letter case
    std::vector<int> percents;
    // The trailing slash on the destination must not be doubled in the paths written to the
    // settings.
    const CopyProgramReport report = Copy(destination().string() + "/", &percents);

    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.copied, 3u);
    EXPECT_EQ(report.missing.size(), 784u - 3u);
    EXPECT_NE(std::find(report.missing.begin(), report.missing.end(), "ravelle"), report.missing.end());
    EXPECT_EQ(folder.Read("copy/quenlo"), "program");
    // The source spelled the path in lower case; the copy takes the list's spelling.
    EXPECT_EQ(folder.Read("copy/BMP/LOGIN/address.BMP"), "picture");

    const std::string dest = destination().string() + "/";
    // Record Path and Snapshot Path are pointed at the copy's folder (with a trailing slash) and
    // the wav path at its alarm.wav, while every other key keeps the source's value.
    EXPECT_EQ(Key("Record Path"), dest);
    EXPECT_EQ(Key("Snapshot Path"), dest);
    EXPECT_EQ(Key("Trigger Wav Path"), dest + "alarm.wav");
    EXPECT_EQ(Key("Username"), "anna");  // the rest as the copied file held it

    // One step per listed file: 0 for the first seven, 1 from the eighth, 100 at the end.
    ASSERT_EQ(percents.size(), 784u);
    // 7 × 100 / 784 is below 1 and 8 × 100 / 784 just above it, which matches these values.
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 0), 7);
    EXPECT_EQ(percents[7], 1);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

// A destination passed without a trailing slash still yields a Record Path ending in "/". Nothing
// copied still counts as complete, since missing files are not failures.
TEST_F(CopyProgramTest, WithoutASettingsFileTheCopyGetsOneWithTheFolderKeysOnly) {
    const CopyProgramReport report = Copy(destination());
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.copied, 0u);
    EXPECT_EQ(Key("Record Path"), destination().string() + "/");
    EXPECT_EQ(Key("Username"), std::nullopt);
}

TEST_F(CopyProgramTest, AFileThatCannotBeCopiedIsReportedAndTheCopyIsIncomplete) {
    WriteSource("alarm.wav", "sound");
    WriteSource("CtrlFile.ini", "records");
    // A folder with content at the file's name makes writing alarm.wav fail. CtrlFile.ini is still
    // copied and the settings are still written.
    fs::create_directories(destination() / "alarm.wav" / "in the way");
    const CopyProgramReport report = Copy(destination());
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.failed, std::vector<std::string>{"alarm.wav"});
    EXPECT_EQ(report.copied, 1u);
    EXPECT_TRUE(report.settingsWritten);
}

TEST_F(CopyProgramTest, CopyingAgainReplacesTheFirstCopy) {
    WriteSource("CtrlFile.ini", "first");
    Copy(destination());
    WriteSource("CtrlFile.ini", "second");
    EXPECT_TRUE(Copy(destination()).Complete());
    EXPECT_EQ(folder.Read("copy/CtrlFile.ini"), "second");
}

// The skin folder's files the list does not name (other folders, other
// names) follow the list's, so a copy's windows find every picture they load.
TEST_F(CopyProgramTest, SkinFilesTheListLacksFollowTheListsFiles) {
    WriteSource("BMP/LOGIN/address.BMP", "listed");
    WriteSource("BMP/CMOS/Day.bmp", "beyond");
    WriteSource("BMP/N_QVGA_KEY_1.bmp", "beyond");
    WriteSource("BMP/cut8.bmp", "listed, other case");
    WriteSource("elsewhere/Other.bmp", "not a skin file");
    std::vector<int> percents;
    // Two files are not on the list (the CMOS folder and N_QVGA_KEY_1), so the callback fires 784
    // + 2 times. The four pictures are the only copies; "elsewhere" is outside BMP and is skipped.
    const CopyProgramReport report = Copy(destination(), &percents);
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.copied, 4u);
    EXPECT_EQ(report.pictures, 4u);
    EXPECT_EQ(folder.Read("copy/BMP/CMOS/Day.bmp"), "beyond");
    EXPECT_EQ(folder.Read("copy/BMP/N_QVGA_KEY_1.bmp"), "beyond");
    EXPECT_EQ(folder.Read("copy/BMP/cut8.BMP"), "listed, other case");  // named as listed
    EXPECT_FALSE(fs::exists(destination() / "elsewhere"));
    ASSERT_EQ(percents.size(), 784u + 2u);
    EXPECT_EQ(percents.back(), 100);
}

struct DescribeCase {
    const char* what;
    CopyProgramReport report;
    std::string text;
};

class DescribeCopyTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeCopyTest, SaysWhatWentWhereInWords) {
    EXPECT_EQ(DescribeCopy(GetParam().report, "/media/stick"), GetParam().text);
}

// copied is derived as own files plus pictures, e.g. 3 + 687 = 690 for the "whole" case.
CopyProgramReport Report(std::vector<std::string> own, std::size_t pictures, std::vector<std::string> missing,
                         std::vector<std::string> failed = {}, bool settingsWritten = true) {
    CopyProgramReport r;
    r.programFiles = std::move(own);
    r.pictures = pictures;
    r.copied = r.programFiles.size() + pictures;
    r.missing = std::move(missing);
    r.failed = std::move(failed);
    r.settingsWritten = settingsWritten;
    return r;
}

// The "failures" case has seven failed names; the expected text lists the first five and gives the
// remaining count (2). A stopped report gives only the single sentence about the copy being
// unfinished.
INSTANTIATE_TEST_SUITE_P(
    Copy, DescribeCopyTest,
    ::testing::Values(
        DescribeCase{"whole", Report({"quenlo", "Setting.ini", "CtrlFile.ini"}, 687, {"BMP/avi_up.bmp"}),
                     "Skopiowano do /media/stick: program (quenlo), ustawienia (Setting.ini), plik urządzeń "
                     "sterowania (CtrlFile.ini) i obrazy skórki: 687."},
        DescribeCase{"without player", Report({"quenlo"}, 1, {"ravelle", "alarm.wav"}),
                     "Skopiowano do /media/stick: program (quenlo) i obrazy skórki: 1.\nNie znaleziono, więc kopia "
                     "ich nie ma: odtwarzacz (ravelle) i dźwięk alarmu (alarm.wav)."},
        // A program folder without Setting.ini (a first or demo run): the copy still gets one.
        DescribeCase{"settings made for the copy", Report({"quenlo"}, 0, {"Setting.ini", "alarm.wav"}),
                     "Skopiowano do /media/stick: program (quenlo).\nNie znaleziono, więc kopia ich nie ma: dźwięk "
                     "alarmu (alarm.wav).\nProgram nie miał pliku ustawień: Setting.ini kopii zawiera tylko jej "
                     "foldery."},
        DescribeCase{"failures",
                     Report({}, 0, {"Setting.ini"}, {"a", "b", "c", "d", "e", "f", "g"}, false),
                     "Nic nie zostało skopiowane do /media/stick.\nNie znaleziono, więc kopia ich nie ma: ustawienia "
                     "(Setting.ini).\nKopia jest niepełna: nie udało się zapisać plików: 7 (a, b, c, d, e i jeszcze "
                     "2).\nNie udało się zapisać pliku Setting.ini kopii, więc kopia używa folderów tego programu."},
        DescribeCase{"stopped", [] { CopyProgramReport r; r.stopped = true; return r; }(),
                     "Kopiowanie nie zostało dokończone."}),
    [](const auto& info) {
        std::string name = info.param.what;
        // gtest accepts only letters, digits and underscores in parameter names, so spaces are
        // replaced.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(CopyProgramPercent, ThreeCharactersThenThePercentSign) {
    // The number is right-aligned in three characters, so every result is four characters long.
    EXPECT_EQ(FormatCopyPercent(0), "  0%");
    EXPECT_EQ(FormatCopyPercent(42), " 42%");
    EXPECT_EQ(FormatCopyPercent(100), "100%");
}
