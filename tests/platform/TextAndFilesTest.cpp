/*
 * Tests the platform layer's text and file helpers on real files in scratch folders from
 * testutil::TempFolder. They cover conversion between UTF-8 and Windows-1250, whole-file
 * replacement that leaves either the old or the new content, the choice of program folder, the
 * lookup of shipped files and the message string table. The program-folder tests set QUENLO_HOME
 * and XDG_DATA_HOME through testutil::ScopedEnvironment before asking which folder is chosen.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "res/StringTable.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// Every Polish letter, upper and lower case, must map to one byte and decode back to the same
// text. DecodeText must give that text for both the Windows-1250 bytes, which fail the UTF-8
// check, and the UTF-8 original.
TEST(TextCodec, PolishLettersRoundTripThroughWindows1250) {
    const std::string polish = "ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    const std::string cp1250 = platform::Utf8ToWindows1250(polish);
    EXPECT_EQ(cp1250, "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
    EXPECT_EQ(platform::Windows1250ToUtf8(cp1250), polish);
    EXPECT_FALSE(platform::IsValidUtf8(cp1250));
    EXPECT_EQ(platform::DecodeText(cp1250), polish);
    EXPECT_EQ(platform::DecodeText(polish), polish);  // UTF-8 is taken as it stands
}

// An unmappable or cut multi-byte sequence becomes a single '?', not one per byte.
TEST(TextCodec, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(platform::Utf8ToWindows1250("a\xE2\x82\xACz"), "a\x80z");  // euro sign
    EXPECT_EQ(platform::Utf8ToWindows1250("\xE6\x97\xA5"), "?");         // not in the code page
    EXPECT_EQ(platform::Utf8ToWindows1250("\xC3"), "?");                 // cut sequence
    EXPECT_FALSE(platform::IsValidUtf8("\xC0\xAF"));                     // overlong form
    EXPECT_FALSE(platform::IsValidUtf8("\xED\xA0\x80"));                 // surrogate
}

// dir can be initialized from folder because folder is declared first, and member order decides
// initialization order.
class AtomicFileTest : public ::testing::Test {
protected:
    testutil::TempFolder folder;
    const fs::path dir = folder.path();
};

TEST_F(AtomicFileTest, FailedWriteLeavesOldFileWholeAndNoTemporary) {
    const auto file = dir / "Setting.ini";
    ASSERT_TRUE(platform::ReplaceFileAtomically(file, "old content\n"));
    // The writer returns false after writing part of the content, so the write must count as
    // failed.
    const auto result = platform::ReplaceFileAtomically(file, [](std::FILE* f) {
        std::fputs("half of the new", f);
        return false;
    });
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(folder.Read("Setting.ini"), "old content\n");
    // Exactly one entry, Setting.ini itself, shows that the partly written temporary file was
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A failed write must not block the next replacement.
    ASSERT_TRUE(platform::ReplaceFileAtomically(file, "new"));
    EXPECT_EQ(folder.Read("Setting.ini"), "new");
}

// A parent folder that does not exist gives a false result. Reading an absent file also returns
// false.
TEST_F(AtomicFileTest, MissingFolderIsAnErrorNotACrash) {
    EXPECT_FALSE(platform::ReplaceFileAtomically(dir / "no" / "such" / "file", "x"));
    std::string s;
    EXPECT_FALSE(platform::ReadWholeFile(dir / "absent", s));
}

using testutil::ScopedEnvironment;

// QUENLO_HOME wins whenever it is set. Without it, the quenlo folder under XDG_DATA_HOME is used
// and is created if absent.
TEST(ProgramFolder, QuenloHomeFirstElseTheUserDataFolderMadeOnFirstUse) {
    testutil::TempFolder home, data;
    ScopedEnvironment environment;
    environment.Set("QUENLO_HOME", home.path().c_str());
    environment.Set("XDG_DATA_HOME", data.path().c_str());
    EXPECT_EQ(platform::ProgramFolder(), home.path());

    // The test's own folder holds no Setting.ini, so it is no portable copy.
    environment.Set("QUENLO_HOME", nullptr);
    EXPECT_EQ(platform::ProgramFolder(), data.path() / "quenlo");
    EXPECT_TRUE(fs::is_directory(data.path() / "quenlo"));
}

// Why a $QUENLO_HOME cannot hold the files, told apart: a file in its place
// is no folder that could not be made.
TEST(ProgramFolder, AQuenloHomeThatCannotHoldTheFilesSaysWhy) {
    testutil::TempFolder folder;
    folder.Write("a-file", "not a folder");
    ASSERT_EQ(::symlink("nowhere", (folder.path() / "dangling").c_str()), 0);
    ScopedEnvironment environment;
    struct Case {
        fs::path home;
        platform::ProgramFolderProblem problem;
    };
    using enum platform::ProgramFolderProblem;
    // A path that can be made gives None, and a regular file gives NotAFolder. A path below a file
    // and a link to nothing both give Missing.
    for (const Case& c : {Case{folder.path() / "made", None}, Case{folder.path() / "a-file", NotAFolder},
                          Case{folder.path() / "a-file" / "home", Missing},
                          Case{folder.path() / "dangling", Missing}}) {
        SCOPED_TRACE(c.home);
        environment.Set("QUENLO_HOME", c.home.c_str());
        EXPECT_EQ(platform::ProgramFolderProblemOf(platform::ProgramFolder()), c.problem);
    }
    // Classifying the file must not have overwritten it.
    EXPECT_EQ(folder.Read("a-file"), "not a folder");
}

TEST(ProgramFolder, AWritableCopyHoldingItsSettingsIsItsOwnProgramFolder) {
    testutil::TempFolder copy, data;
    ScopedEnvironment environment;
    environment.Set("QUENLO_HOME", nullptr);
    environment.Set("XDG_DATA_HOME", data.path().c_str());
    // A folder without Setting.ini is not a copy of the program, so the user data folder is used.
    EXPECT_EQ(platform::ProgramFolderFor(copy.path()), data.path() / "quenlo");

    copy.Write("Setting.ini", "");
    EXPECT_EQ(platform::ProgramFolderFor(copy.path()), copy.path());

    // A read-only copy cannot save, so the user folder takes over (root writes anyway).
    if (::geteuid() != 0) {
        // Removing owner write makes the copy read-only. Write permission is given back
        // afterwards.
        fs::permissions(copy.path(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(platform::ProgramFolderFor(copy.path()), data.path() / "quenlo");
        fs::permissions(copy.path(), fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST(ProgramFolder, ShippedFilesComeFromTheProgramFolderFirstThenFromBesideTheProgram) {
    testutil::TempFolder folder;
    // The build puts CtrlFile.ini beside the programs, the tests included.
    const auto shipped = platform::FindShippedFile(folder.path(), "CtrlFile.ini");
    ASSERT_TRUE(shipped);
    // With nothing in the program folder, the file comes from beside the test executable.
    EXPECT_EQ(shipped->parent_path(), platform::ExecutableFolder());

    folder.Write("ctrlfile.INI", "the user's own");
    // The lookup ignores letter case, and the program folder's file is taken before the
    // executable's copy.
    EXPECT_EQ(platform::FindShippedFile(folder.path(), "CtrlFile.ini"), folder.path() / "ctrlfile.INI");
    // A name found in neither place gives an empty result.
    EXPECT_FALSE(platform::FindShippedFile(folder.path(), "BMP/no-such-picture.bmp"));
}

TEST(StringTable, MessageTextsByIdAndNothingForUnknownIds) {
    EXPECT_EQ(res::LoadString(4094), "Błąd otwarcia pliku urządzenia sterowania");
    EXPECT_EQ(res::LoadString(4081), "Użytkownik lub hasło jest nieprawidłowe");
    // An unused id gives an empty string rather than failing.
    EXPECT_TRUE(res::LoadString(1).empty());
}
