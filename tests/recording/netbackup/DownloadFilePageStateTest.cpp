// The network backup page's rules: the next free name, the disk list and the
// number each entry sends, Start's checks, the pick taken over once, the
// request and the two option settings.
#include "recording/netbackup/DownloadFilePageState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "res/StringTable.h"
#include "session/files/SettingsFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace recording;

namespace {

// Sets bit disk % 8 of byte disk / 8; for example, disk 4 sets 16 in byte 0, and disk 255 sets bit
// 7 of byte 31.
DiskMap MapOf(std::initializer_list<unsigned> disks) {
    DiskMap map;
    for (unsigned disk : disks)
        map.m_byDiskMap[disk / 8] |= static_cast<std::uint8_t>(1u << (disk % 8));
    return map;
}

std::string Prompt() { return std::string(res::LoadString(kChooseFolderMessage)); }

// Channel 2 has numbers 1, 2, 3 and 5 taken; 4 belongs to channel 3, so the first free number for
// channel 2 is 4.
TEST(DownloadFilePageState, NextNameIsTheFirstFreeNumberOfTheChannel) {
    testutil::TempFolder folder;
    for (const char* name : {"CH02_0001.dvr", "CH02_0002.dvr", "CH02_0003.dvr", "CH03_0004.dvr", "CH02_0005.dvr"})
        folder.Write(name, "");
    const std::string base = folder.path().string();
    EXPECT_EQ(NextBackupFileName(base, 2), base + "/CH02_0004.dvr");
    // A trailing slash on the folder gives no double slash in the proposed name.
    EXPECT_EQ(NextBackupFileName(base + "/", 2), base + "/CH02_0004.dvr");
    EXPECT_EQ(NextBackupFileName(base, 3), base + "/CH03_0001.dvr");
    // The channel is written with two digits: 3 gives CH03 and 12 gives CH12.
    EXPECT_EQ(NextBackupFileName(base, 12), base + "/CH12_0001.dvr");
    // The root folder gives "/CH01_0001.dvr", not "//CH01_0001.dvr".
    EXPECT_EQ(NextBackupFileName("/", 1), "/CH01_0001.dvr");
    // Once the download made the proposed file, the next number follows.
    ASSERT_TRUE(CreateEmptyBackupFile(base + "/CH02_0004.dvr"));
    // Creating 0004 leaves 0005 already taken, so the search skips ahead to 0006.
    EXPECT_EQ(NextBackupFileName(base, 2), base + "/CH02_0006.dvr");
}

TEST(DownloadFilePageState, EveryNumberTakenGivesTheTemporaryName) {
    testutil::TempFolder folder;
    char name[32];
    // Fills every number from 1 to kBackupFileNumbers for channel 7; "%.4u" pads each to four
    // digits, as in CH07_0001.
    for (unsigned n = 1; n <= kBackupFileNumbers; ++n) {
        std::snprintf(name, sizeof name, "CH07_%.4u.dvr", n);
        ASSERT_TRUE(CreateEmptyBackupFile((folder.path() / name).string()));
    }
    // When no number is free, the name falls back to a fixed "Temp" name instead of failing.
    EXPECT_EQ(NextBackupFileName(folder.path().string(), 7), (folder.path() / "CH07_Temp.dvr").string());
}

TEST(DownloadFilePageState, TheFolderLosesOneTrailingSlash) {
    EXPECT_EQ(BackupFolderOf("/data/backup/"), "/data/backup");
    EXPECT_EQ(BackupFolderOf("/data/backup"), "/data/backup");
    // Only one slash is removed: "/data//" keeps "/data/".
    EXPECT_EQ(BackupFolderOf("/data//"), "/data/");
    // The root alone is left as "/" rather than emptied.
    EXPECT_EQ(BackupFolderOf("/"), "/");
    EXPECT_EQ(BackupFolderOf(""), "");
}

// Entries are listed in disk-bit order, and DiskNumber sends the bit number of the chosen entry,
// not its position in the list.
TEST(DownloadFilePageState, EachDiskEntrySendsItsOwnNumber) {
    struct Case {
        std::initializer_list<unsigned> disks;
        std::vector<std::string> names;
        int chosen;
        std::uint8_t number;
    };
    // For disks {0,1,4}, entry 2 is disk 4 and sends 4; for {3,255}, entry 1 is disk 255 and sends
    // 255.
    const Case cases[] = {
        {{0, 1, 4}, {"MASTER1", "SLAVE1", "EXT-01"}, 2, 4},
        {{0, 2, 3}, {"MASTER1", "MASTER2", "SLAVE2"}, 1, 2},
        {{0, 2, 3}, {"MASTER1", "MASTER2", "SLAVE2"}, 2, 3},
        {{3, 255}, {"SLAVE2", "EXT-252"}, 1, 255},
    };
    for (const Case& c : cases) {
        DownloadFilePageState page;
        page.SetDisks(MapOf(c.disks));
        // A non-empty list starts with its first entry chosen.
        EXPECT_EQ(page.m_nDiskIndex, 0);
        std::vector<std::string> names;
        for (const BackupDisk& disk : page.disks)
            names.push_back(disk.name);
        EXPECT_EQ(names, c.names);
        page.m_nDiskIndex = c.chosen;
        EXPECT_EQ(page.DiskNumber(), c.number);
    }
    DownloadFilePageState none;
    none.SetDisks(DiskMap{});
    EXPECT_TRUE(none.disks.empty());
    // An empty map gives no entries, index -1, and a DiskNumber that tests false.
    EXPECT_EQ(none.m_nDiskIndex, -1);
    EXPECT_FALSE(none.DiskNumber());
}

// Each case changes one thing, or two, from a ready page; the message shows which check refuses
// first.
TEST(DownloadFilePageState, StartChecksInOrder) {
    struct Case {
        const char* name;
        std::function<void(DownloadFilePageState&)> change;
        unsigned message;
    };
    // The base page is valid: disks {0,1}, entry 0 chosen, a real file path, and default channel
    // and size that Start accepts ("ready" gives 0).
    const std::vector<Case> cases{
        {"ready", [](auto&) {}, 0},
        {"size 0", [](auto& p) { p.m_nFileSize = 0; }, kBadBackupSizeMessage},
        {"size 0 before no folder", [](auto& p) { p.m_nFileSize = 0, p.m_strFilePath = Prompt(); }, kBadBackupSizeMessage},
        {"no folder", [](auto& p) { p.m_strFilePath = Prompt(); }, kBadBackupPathMessage},
        {"no disk list", [](auto& p) { p.m_strFilePath.clear(), p.disks.clear(), p.m_nDiskIndex = -1; },
         kNoBackupSourceMessage},
        {"no disk chosen", [](auto& p) { p.m_nDiskIndex = -1; }, kNoBackupSourceMessage},
        {"disk past the list", [](auto& p) { p.m_nDiskIndex = 3; }, kNoBackupSourceMessage},
        {"channel 0", [](auto& p) { p.m_nChannel = 0; }, kNoBackupSourceMessage},
        {"channel 16", [](auto& p) { p.m_nChannel = 16; }, 0},
        {"channel 17", [](auto& p) { p.m_nChannel = 17; }, kNoBackupSourceMessage},
        {"size 500", [](auto& p) { p.m_nFileSize = 500; }, 0},
    };
    for (const Case& c : cases) {
        DownloadFilePageState page;
        page.SetDisks(MapOf({0, 1}));
        page.m_strFilePath = "/data/CH01_0001.dvr";
        c.change(page);
        // StartRefusal returns 0 when Start may go, and otherwise the string-table id of the
        // message to show.
        EXPECT_EQ(page.StartRefusal(), c.message) << c.name;
    }
}

// Without a folder, the path box keeps the prompt even after a channel change asks for a new name.
TEST(DownloadFilePageState, WithoutAFolderTheBoxAsksForOneWhateverTheChannel) {
    DownloadFilePageState page;
    page.LoadFolderSetting("");
    EXPECT_EQ(page.m_strFilePath, Prompt());
    EXPECT_FALSE(page.HasFolder());
    page.m_nChannel = 4;
    page.GetNextFileName();
    EXPECT_EQ(page.m_strFilePath, Prompt());

    testutil::TempFolder folder;
    // Loading a folder with a trailing slash stores it without the slash and proposes at once the
    // first name for the current channel 4.
    page.LoadFolderSetting(folder.path().string() + "/");
    EXPECT_EQ(page.m_strFolder, folder.path().string());
    EXPECT_EQ(page.m_strFilePath, folder.path().string() + "/CH04_0001.dvr");
}

TEST(DownloadFilePageState, APickIsTakenOverOnceWithItsChannelAndName) {
    testutil::TempFolder folder;
    DownloadFilePageState page;
    page.m_nChannel = 2;
    page.SetFolder(folder.path().string());
    page.SetDisks(MapOf({0, 1, 4}));

    // byPending 1 marks the pick as waiting to be taken over.
    PendingBackupSelection pick;
    pick.byPending = 1;
    // The year field counts from 2000: 6 becomes 2006 in the time returned below.
    pick.dateTime = {6, 10, 2, 13, 45, 7};
    pick.byDiskIndex = 2;
    pick.byChannel = 5;
    // TakeOver returns the pick's date and time when one was pending, and nothing otherwise.
    const auto when = page.TakeOver(pick);
    ASSERT_TRUE(when);
    EXPECT_EQ((std::array{when->year, when->month, when->day, when->hour, when->minute, when->second}),
              (std::array{2006, 10, 2, 13, 45, 7}));
    EXPECT_EQ(page.m_nChannel, 5u);
    EXPECT_EQ(page.m_nDiskIndex, 2);
    // Taking over channel 5 changes the channel and proposes channel 5's first free name in the
    // page's folder.
    EXPECT_EQ(page.m_strFilePath, folder.path().string() + "/CH05_0001.dvr");
    // All 12 bytes of the pick are cleared, pending flag included, which is why the second
    // TakeOver below finds nothing.
    EXPECT_EQ(pick.Bytes(), (std::array<std::uint8_t, 12>{}));
    EXPECT_FALSE(page.TakeOver(pick));  // taken once

    // Channel 0 (a manual, system or timer entry) keeps the page's channel and name.
    pick.byPending = 1;
    // With channel 0 only the disk entry is taken over; channel 5 and its file name from before
    // stay.
    pick.byChannel = 0;
    pick.byDiskIndex = 1;
    ASSERT_TRUE(page.TakeOver(pick));
    EXPECT_EQ(page.m_nChannel, 5u);
    EXPECT_EQ(page.m_nDiskIndex, 1);
    EXPECT_EQ(page.m_strFilePath, folder.path().string() + "/CH05_0001.dvr");
}

TEST(DownloadFilePageState, TheRequestCarriesThePickersTheDiskNumberAndTheZeroBasedChannel) {
    DownloadFilePageState page;
    page.SetDisks(MapOf({0, 2, 3}));
    page.m_nDiskIndex = 1;
    page.m_nChannel = 5;
    page.m_nFileSize = 20;
    page.m_strFilePath = "/data/CH05_0001.dvr";
    page.m_bWriteCD = true;
    // The date comes from the first time and the hour, minute and second from the second: Year
    // 2006, Month 10, Day 2, then 13:45:07.
    const NetworkBackupRequest r = page.Request({2006, 10, 2, 9, 9, 9}, {2000, 1, 1, 13, 45, 7});
    // Entry 1 of disks {0,2,3} sends Num=2, and channel 5 goes out as CH=4, counted from 0.
    EXPECT_EQ(NetworkBackupTarget("C00C1E", r),
              "/NetworkBk.cgi?Cookie=C00C1E&Year=2006&Month=10&Day=2&Hour=13&Minute=45&Second=7&Num=2&CH=4&Size=20");
    EXPECT_EQ(r.filePath, "/data/CH05_0001.dvr");
    EXPECT_TRUE(r.writeCd);
}

TEST(DownloadFilePageState, OnlyTheOperatorsClicksChangeTheOptionSettings) {
    session::CSettingINI settings;
    settings.m_dwDynamicDownload = 1;
    DownloadFilePageState page;
    // Loading copies the settings into the page but writes nothing back: both stored values stay
    // as they were.
    page.LoadOptions(settings);
    EXPECT_TRUE(page.m_bDynamicLoad);
    EXPECT_FALSE(page.m_bWriteCD);
    EXPECT_EQ(settings.m_dwDynamicDownload, 1u);
    EXPECT_EQ(settings.m_dwWriteCD, 0u);
    // Each toggle flips the page's flag and stores the new value at once: write CD 0 to 1, dynamic
    // download 1 to 0.
    page.ToggleWriteCd(settings);
    EXPECT_EQ(settings.m_dwWriteCD, 1u);
    page.ToggleDynamicLoad(settings);
    EXPECT_EQ(settings.m_dwDynamicDownload, 0u);
    EXPECT_FALSE(page.m_bDynamicLoad);
}

TEST(DownloadFilePageState, TheTargetIsCreatedEmpty) {
    testutil::TempFolder folder;
    folder.Write("CH01_0001.dvr", "old bytes");
    // Creating over an existing file truncates it to 0 bytes and succeeds.
    ASSERT_TRUE(CreateEmptyBackupFile((folder.path() / "CH01_0001.dvr").string()));
    EXPECT_EQ(fs::file_size(folder.path() / "CH01_0001.dvr"), 0u);
    // Fails when the folder does not exist, and below when the path names a folder.
    EXPECT_FALSE(CreateEmptyBackupFile((folder.path() / "missing" / "CH01_0001.dvr").string()));
    EXPECT_FALSE(CreateEmptyBackupFile(folder.path().string()));
}

// The file of a backup that never started goes again, but only while it is
// the file that was made and still empty: bytes written into it, or another
// file put in its place, stay.
TEST(DownloadFilePageState, OnlyTheMadeFileStillEmptyIsRemoved) {
    testutil::TempFolder folder;
    const std::string path = (folder.path() / "CH01_0001.dvr").string();
    auto made = MakeEmptyBackupFile(path);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->path, path);
    EXPECT_TRUE(RemoveUnusedBackupFile(*made));
    EXPECT_FALSE(fs::exists(path));
    // A second removal fails, because the file no longer exists.
    EXPECT_FALSE(RemoveUnusedBackupFile(*made)) << "gone already";

    made = MakeEmptyBackupFile(path);
    ASSERT_TRUE(made);
    // Appends 10 bytes ("downloaded"), so the file is no longer empty and must stay.
    std::ofstream(path, std::ios::app) << "downloaded";
    EXPECT_FALSE(RemoveUnusedBackupFile(*made));
    EXPECT_EQ(fs::file_size(path), 10u);

    made = MakeEmptyBackupFile(path);
    ASSERT_TRUE(made);
    // The new file has the same name and is also empty, so removal must see that it is not the
    // file that was made, not only check its size.
    folder.Write("CH01_0001.dvr", "");  // a new empty file takes the name
    EXPECT_FALSE(RemoveUnusedBackupFile(*made)) << "another file under the name";
    EXPECT_TRUE(fs::exists(path));
    // MakeEmptyBackupFile gives nothing when the folder is missing, as CreateEmptyBackupFile fails
    // there.
    EXPECT_FALSE(MakeEmptyBackupFile((folder.path() / "missing" / "CH01_0001.dvr").string()));
}

}  // namespace
