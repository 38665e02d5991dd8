// The burning engine on its image-file drive: images in temporary folders,
// read back through libisofs.
#include "recording/backup/IsoBurnEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>


#include "support/IsoImageReader.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace recording;
using testutil::ReadImage;

namespace {

// Builds deterministic bytes from the offset and a seed. The XOR with i>>9 changes each 512-byte
// stretch, and the cast keeps only the low byte, so the pattern repeats every 128 KiB. Data read
// back from the wrong place within that span fails the comparison.
std::string Pattern(std::size_t size, int seed) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 31 + seed) ^ (i >> 9));
    return data;
}

class IsoBurnEngineTest : public ::testing::Test {
protected:
    // Init gets an idle callback that never aborts and a dialog callback that counts every
    // question. It answers only the image-file question, with this test's image path. The only
    // drive listed is then the image recorder.
    IsoBurnEngineTest() : engine(false, [this](const std::string& line) { traced.push_back(line); }) {
        EXPECT_TRUE(engine.Connect());
        EXPECT_EQ(engine.Init({[] { return false; },
                               [this](int code, std::string& data) {
                                   ++asked;
                                   if (code != kAskImageFile)
                                       return 0;
                                   data = image.string();
                                   return 1;
                               }}),
                  0);
        const auto drives = engine.AvailableDrives();
        EXPECT_EQ(drives, (std::vector<std::string>{"Image Recorder"}));
    }
    // Done returning true means an item was kept. A test that keeps one on purpose sets `done` to
    // skip this check.
    ~IsoBurnEngineTest() override {
        if (!done) {
            EXPECT_FALSE(engine.Done()) << "everything handed out was released";
        }
    }

    fs::path Source(const std::string& name, const std::string& data) {
        folder.Write(name, data);
        return folder.path() / name;
    }
    // The name the item gets on the image can differ from the source file's name on disk.
    BurnIsoItem* Item(const std::string& name, const fs::path& source) {
        BurnIsoItem* item = engine.CreateIsoItem();
        item->name = name;
        item->sourcePath = source.string();
        return item;
    }
    // One burn of `items` (ours after the imported ones) with its own open and close.
    int BurnSession(BurnIsoItem* ours, std::vector<int>* percents = nullptr,
                    std::function<bool()> aborted = {}) {
        BurnDevice* device = engine.OpenDevice(0, DeviceUse::Burn);
        EXPECT_NE(device, nullptr);
        BurnStamp* stamp = nullptr;
        int result = -1;
        const auto info = engine.DiscInfo(device);
        BurnIsoItem* imported =
            info ? engine.ImportDataTrack(device, static_cast<int>(info->trackCount) - 1, &stamp, &result) : nullptr;
        BurnIsoItem* first = ours;
        if (imported) {
            BurnIsoItem* last = ours;
            while (last->next)
                last = last->next;
            last->next = imported;
        }
        BurnTrack* track = engine.CreateIsoTrack(first, "QuenloBackup");
        const int burned = engine.Burn(device, {track, stamp, 1}, kBurnCloseSession,
                                       {[&](int p) { if (percents) percents->push_back(p); },
                                        aborted ? aborted : [] { return false; }});
        engine.FreeIsoTrack(track);
        engine.FreeIsoItemTree(first);
        engine.FreeStamp(stamp);
        engine.CloseDevice(device);
        return burned;
    }

    testutil::TempFolder folder;
    fs::path image = folder.path() / "Image.iso";
    std::vector<std::string> traced;
    int asked = 0;
    bool done = false;
    IsoBurnEngine engine;
};

TEST_F(IsoBurnEngineTest, BackupBurnedIntoANewImageReadsBackWhole) {
    const std::string data = Pattern(5 * 1024 * 1024, 1);
    std::vector<int> percents;
    // 5 MiB is large enough for several progress reports. They must never go down and must end at
    // 100.
    ASSERT_EQ(BurnSession(Item("CH03_0012.dvr", Source("backup.dvr", data)), &percents), kBurnOk);
    EXPECT_EQ(asked, 1) << "the image-file drive asked for its file once";
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    const auto content = ReadImage(image);
    EXPECT_EQ(content.volume, "QuenloBackup");
    ASSERT_EQ(content.files.size(), 1u);
    EXPECT_TRUE(content.files.at("CH03_0012.dvr") == data);
}

TEST_F(IsoBurnEngineTest, SecondBurnAppendsASessionToTheImage) {
    const std::string first = Pattern(300000, 2), second = Pattern(200000, 3);
    ASSERT_EQ(BurnSession(Item("CH03_0012.dvr", Source("a.dvr", first))), kBurnOk);
    ASSERT_EQ(BurnSession(Item("CH04_0001.dvr", Source("b.dvr", second))), kBurnOk);
    BurnDevice* device = engine.OpenDevice(0, DeviceUse::Burn);
    // Each successful burn adds one track, so two burns leave trackCount at 2.
    EXPECT_EQ(engine.DiscInfo(device)->trackCount, 2u);
    engine.CloseDevice(device);
    const auto content = ReadImage(image);
    ASSERT_EQ(content.files.size(), 2u);
    EXPECT_TRUE(content.files.at("CH03_0012.dvr") == first);
    EXPECT_TRUE(content.files.at("CH04_0001.dvr") == second);
}

TEST_F(IsoBurnEngineTest, BlankDriveHasNoTrackAndAFullOneListsItsItemsWithTimes) {
    BurnDevice* device = engine.OpenDevice(0, DeviceUse::Check);
    ASSERT_NE(device, nullptr);
    auto info = engine.DiscInfo(device);
    ASSERT_TRUE(info);
    // A blank image reports zero tracks. Asking for track -1 then yields no items and leaves the
    // stamp null.
    EXPECT_EQ(info->trackCount, 0u);
    BurnStamp* stamp = nullptr;
    int result = -1;
    EXPECT_EQ(engine.ImportDataTrack(device, -1, &stamp, &result), nullptr);
    EXPECT_EQ(stamp, nullptr);
    engine.CloseDevice(device);

    const auto source = Source("a.dvr", Pattern(10000, 4));
    const std::time_t sourceTime = std::time(nullptr);
    ASSERT_EQ(BurnSession(Item("CH03_0012.dvr", source)), kBurnOk);
    device = engine.OpenDevice(0, DeviceUse::Burn);
    info = engine.DiscInfo(device);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->trackCount, 1u);
    EXPECT_GT(info->freeSectors, 0u);
    BurnIsoItem* items = engine.ImportDataTrack(device, 0, &stamp, &result);
    EXPECT_EQ(result, kImportOk);
    ASSERT_NE(items, nullptr);
    EXPECT_NE(stamp, nullptr);
    EXPECT_EQ(items->name, "CH03_0012.dvr");
    // The imported item refers to the data already on the image rather than to a source file. Its
    // time is the file's time, in local time.
    EXPECT_TRUE(items->reference);
    EXPECT_FALSE(items->folder);
    std::tm time = items->time;
    // mktime turns the local time back into a time_t. Five seconds of slack covers the time
    // between writing the source and burning it.
    EXPECT_LE(std::abs(std::mktime(&time) - sourceTime), 5) << "the file's time, in local time";
    EXPECT_EQ(items->next, nullptr);
    engine.FreeIsoItemTree(items);
    engine.FreeStamp(stamp);
    engine.CloseDevice(device);
}

TEST_F(IsoBurnEngineTest, AbortedOrFailedBurnLeavesTheEarlierSessionReadable) {
    const std::string first = Pattern(100000, 5);
    ASSERT_EQ(BurnSession(Item("CH03_0012.dvr", Source("a.dvr", first))), kBurnOk);
    // The abort callback answers true at once, so a 64 MiB file cannot finish before the burn is
    // aborted.
    ASSERT_EQ(BurnSession(Item("BIG.dvr", Source("big.dvr", Pattern(64 * 1024 * 1024, 6))), nullptr,
                          [] { return true; }),
              kBurnAborted);
    const std::string after = Pattern(1000, 7);
    ASSERT_EQ(BurnSession(Item("AFTER.dvr", Source("after.dvr", after))), kBurnOk) << "the drive works after an abort";
    // A missing source fails the burn. The image still holds only the files of the two sessions
    // that succeeded.
    ASSERT_EQ(BurnSession(Item("GONE.dvr", folder.path() / "missing.dvr")), kBurnFailed);
    const auto content = ReadImage(image);
    ASSERT_EQ(content.files.size(), 2u);
    EXPECT_TRUE(content.files.at("CH03_0012.dvr") == first);
    EXPECT_TRUE(content.files.at("AFTER.dvr") == after);
}

TEST_F(IsoBurnEngineTest, DoneReportsAnItemThatWasKept) {
    BurnIsoItem* kept = engine.CreateIsoItem();
    // Set before the check, so the fixture's destructor does not expect Done to be false.
    done = true;
    EXPECT_TRUE(engine.Done());
    delete kept;
}

}  // namespace

namespace {

// The drive scan is waited for on the interface thread: the wait asks the idle
// callback as it goes (the window keeps drawing meanwhile), and an abort it
// answers ends the wait at once; the next look takes the scan up again.
TEST(IsoBurnEngineScan, TheScanWaitAsksTheIdleCallbackAndEndsOnItsAbort) {
    std::vector<std::string> traced;
    // The path given as the only address to scan holds no drive, so the scan finds nothing beyond
    // the image recorder.
    IsoBurnEngine engine(true, [&](const std::string& line) { traced.push_back(line); },
                         {"/dev/quenlo-test-no-such-drive"});
    ASSERT_TRUE(engine.Connect());
    int asked = 0;
    bool abort = true;
    // The comma operator counts the question and then returns the current abort answer.
    ASSERT_EQ(engine.Init({[&] { return ++asked, abort; }, {}}), 0);
    EXPECT_EQ(engine.AvailableDrives(), (std::vector<std::string>{kImageRecorderName}));
    // With abort true, the first question ends the wait. The list still holds the image recorder,
    // and one trace line is written.
    EXPECT_EQ(asked, 1) << "the first look starts the scan, the first question ends the wait";
    EXPECT_EQ(traced.size(), 1u);

    // With abort false, the second look waits the scan out and again lists only the image
    // recorder, and nothing is left outstanding.
    abort = false;
    EXPECT_EQ(engine.AvailableDrives(), (std::vector<std::string>{kImageRecorderName}));
    EXPECT_FALSE(engine.Done());
}

}  // namespace
