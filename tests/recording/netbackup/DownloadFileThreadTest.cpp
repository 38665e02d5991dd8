// The network backup's transfer against the simulated DVR: the request on the
// wire, the file it leaves for every shape of the reply, each failure's status
// and what it keeps, the player's notices, the progress bar and the cancel.
#include "recording/netbackup/DownloadFileThread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include "fakes/CallLog.h"
#include "fakes/FakePlayerLink.h"
#include "fakes/RecordingUiPort.h"
#include "platform/FileLock.h"
#include "recording/netbackup/BlockReader.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/NetworkBackup.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

namespace fs = std::filesystem;
using namespace recording;
using namespace std::chrono_literals;

namespace {

// Paces the simulated reply, so a download is still running when the test acts on it.
devicesim::BackupScript AtRate(std::uint64_t bytesPerSecond) {
    devicesim::BackupScript script;
    script.bytesPerSecond = bytesPerSecond;
    return script;
}

// The query the fixture's Request() must produce: Num is the disk number 4, CH the channel 2 and
// Size 5 MB.
constexpr const char* kQuery =
    "Cookie=5A17C0DE&Year=2006&Month=10&Day=2&Hour=13&Minute=45&Second=7&Num=4&CH=2&Size=5";

// Progress posts go to `percents` under the mutex, because the download thread posts while the
// test may be polling Count(); every other status is logged as "status:N".
struct StatusLog : BackupStatusPort, fakes::CallLog {
    void PostBackupStatus(unsigned status, std::uint32_t percent) override {
        if (status == BACKUP_STATUS_PROGRESS) {
            std::lock_guard lock(mutex);
            percents.push_back(percent);
            return;
        }
        Add("status:" + std::to_string(status));
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return percents.size();
    }
    std::mutex mutex;
    // Read without the mutex only once the thread is joined.
    std::vector<std::uint32_t> percents;  // read after the thread's end
};

// Position updates only raise `highest`, so a bar's whole history reduces to its peak, while every
// other bar command is logged as "command:value".
struct ProgressLog : config::SheetProgressSink, fakes::CallLog {
    void Deliver(std::uint32_t command, std::uint32_t value) override {
        if (command == config::Progress_SetPos) {
            highest = std::max(highest.load(), value);
            return;
        }
        Add(std::to_string(command) + ":" + std::to_string(value));
    }
    std::atomic<std::uint32_t> highest{0};
};

class DownloadFileThreadTest : public ::testing::Test {
protected:
    DownloadFileThreadTest() {
        EXPECT_TRUE(device.Start());
        // Registers the cookie the requests carry, so the simulator accepts them.
        device.Update([](devicesim::DeviceState& s) { s.sessions["5A17C0DE"] = {}; });
        app.SetUiPort(&ui);
        app.CSettingINI.m_strServerName = "127.0.0.1";
        app.CSettingINI.m_wWebPort = device.Port();
        app.SessionCookie = "5A17C0DE";
        app.str_ProductID = "R41T";
        // Two-second time-outs keep failing cases short; the lock tests below wait past them on
        // purpose.
        timing.connectTimeout = 2s;
        timing.receiveTimeout = 2s;
        // The sheet's progress is forwarded to `bar` until the destructor detaches it.
        progress.Attach(&bar);
        link.folder = folder.path();
    }
    ~DownloadFileThreadTest() override { progress.Detach(&bar); }

    // Always targets CH03_0001.dvr in the temporary folder, the file File() reads back.
    NetworkBackupRequest Request() const {
        NetworkBackupRequest r;
        r.year = 2006, r.month = 10, r.day = 2, r.hour = 13, r.minute = 45, r.second = 7;
        r.diskNumber = 4, r.channel = 2, r.sizeMb = 5;
        r.filePath = (folder.path() / "CH03_0001.dvr").string();
        return r;
    }
    // Runs one download to its end; a player that follows when `follow`.
    void Download(NetworkBackupRequest request, bool follow = false) {
        // Created fresh each time, so a test can inspect `thread` after the download has ended.
        thread = std::make_unique<DownloadFileThread>(app, std::move(request), status, &link, timing, progress);
        ASSERT_TRUE(thread->Create());
        // 99 is the value the first player notice carries, as the "post:7:4608:0:99" check below
        // shows.
        thread->Attach(99);
        // Setting the player's acknowledgement and block size before Begin makes the download send
        // the player its notices during the transfer.
        if (follow) {
            app.dw_PlayerAck = 1;
            app.dw_PlayerBlockSize = 102400;
        }
        thread->Begin();
        // Waits until the thread stops running, then joins it, so every log is complete before the
        // checks.
        ASSERT_TRUE(testutil::WaitUntil([&] { return !thread->Running(); }));
        thread->Join();
    }
    std::string File() const {
        std::string content;
        platform::ReadWholeFile(folder.path() / "CH03_0001.dvr", content);
        return content;
    }
    // The bytes the simulator sends for kQuery, starting at offset 0, so a file can be compared
    // with an exact prefix.
    std::string Payload(std::size_t bytes) const { return devicesim::BackupPayload(kQuery, 0, bytes); }

    devicesim::DeviceSimulator device;
    devicesim::NetworkBackupService backup{device};
    testutil::TempFolder folder;
    fakes::RecordingUiPort ui;
    session::AppData app;
    platform::Timing timing;
    StatusLog status;
    ProgressLog bar;
    config::SheetProgress progress;
    fakes::FakePlayerLink link;
    std::unique_ptr<DownloadFileThread> thread;
};

TEST_F(DownloadFileThreadTest, RequestIsExactAndTheFileHoldsEveryPayload) {
    app.h_PlayerWindow = 7;
    Download(Request(), true);

    // One request only: the download makes no retries.
    const auto requests = device.RequestsFor("/NetworkBk.cgi");
    ASSERT_EQ(requests.size(), 1u);
    // The Host line is taken from the captured request itself, so the exact-text check below does
    // not fix its place; the next check pins its value.
    const std::string host = requests[0].headerLines.at(4);
    EXPECT_EQ(requests[0].raw, std::string("GET /NetworkBk.cgi?") + kQuery +
                                   " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n"
                                   "Accept-Encoding: gzip, deflate\r\n"
                                   "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n" +
                                   host + "\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(host, "Host: 127.0.0.1");
    const std::string file = File();
    // 5u << 20 is 5 MiB, the whole 5 MB asked for.
    EXPECT_EQ(file.size(), 5u << 20);
    EXPECT_TRUE(file == Payload(5u << 20));
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:5"}));
    // 5 MiB in blocks of 2048 bytes is 2560 blocks, one progress post each.
    ASSERT_EQ(status.percents.size(), 2560u);
    // Post 511 is the 512th block, 512 × 2048 = 1 MiB of 5 MiB, which is 20 percent.
    EXPECT_EQ(status.percents[511], 20u);  // after 1 MiB
    EXPECT_EQ(status.percents.back(), 100u);
    // The bar gets the same three commands around its positions whatever the percentage; only the
    // positions vary.
    EXPECT_EQ(bar.Calls(), (std::vector<std::string>{"1:0", "2:100", "4:0"}));
    EXPECT_EQ(bar.highest, 100u);
    EXPECT_TRUE(thread->Finished());

    // The player heard every byte, in notices of 51 blocks and the rest, then the end.
    std::uint64_t announced = 0;
    // Adds up the byte counts from every notice of this kind; the prefix is 14 characters long, so
    // substr(14) is the count.
    for (const auto& call : link.Calls())
        if (call.starts_with("post:7:4610:0:"))
            announced += std::stoull(call.substr(14));
    EXPECT_EQ(announced, 5u << 20);
    // 51 blocks × 2048 = 104448 bytes per notice; 5 MiB makes 50 such notices plus one of 20480
    // bytes.
    EXPECT_TRUE(link.Contains("post:7:4610:0:104448"));
    EXPECT_EQ(link.Calls().front(), "post:7:4608:0:99");
    EXPECT_EQ(link.Calls().back(), "post:7:4611:0:0");
}

struct Shape {
    const char* name;
    devicesim::BackupScript script;
};

class ReplyShapes : public DownloadFileThreadTest, public ::testing::WithParamInterface<Shape> {};

// However the reply is cut into segments and blocks, the file must hold the same 300000 bytes.
TEST_P(ReplyShapes, GiveTheSameFile) {
    devicesim::BackupScript script = GetParam().script;
    script.totalBytes = 300000;
    backup.SetScript(script);
    Download(Request());
    EXPECT_TRUE(File() == Payload(300000));
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:5"}));
    // 300000 / 5242880 × 100 is about 5.7, so the percentage is truncated down, not rounded.
    EXPECT_EQ(status.percents.back(), 5u);  // 300,000 bytes of 5 MB
}

INSTANTIATE_TEST_SUITE_P(
    Backup, ReplyShapes,
    ::testing::Values(Shape{"SplitHeaders", {.blockSizes = {2048}, .headerSegment = 3}},
                      Shape{"OtherTypesWithLengths", {.blockSizes = {2048}, .otherTypeEvery = 3, .otherLength = 2048}},
                      Shape{"Blocks8192", {.blockSizes = {8192}}},
                      Shape{"MixedAndLarge", {.blockSizes = {2048, 1, 65536, 5000, 1u << 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Failure {
    const char* name;
    devicesim::BackupScript script;
    unsigned status;
    std::size_t kept;  // bytes of the file afterwards
    const char* player;
};

class Failures : public DownloadFileThreadTest, public ::testing::WithParamInterface<Failure> {};

// Every failure gives exactly one status, keeps only the whole blocks written before it, ends the
// bar, and leaves the player a final notice.
TEST_P(Failures, ReportTheirStatusAndKeepWholeBlocks) {
    backup.SetScript(GetParam().script);
    app.h_PlayerWindow = 7;
    Download(Request(), true);
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:" + std::to_string(GetParam().status)}));
    EXPECT_TRUE(File() == Payload(GetParam().kept)) << File().size();
    EXPECT_EQ(link.Calls().back(), GetParam().player);
    EXPECT_EQ(bar.Calls().back(), "4:0");
}

INSTANTIATE_TEST_SUITE_P(
    Backup, Failures,
    ::testing::Values(
        Failure{"CutMidBlock", {.cutAfter = 3 * 2056 + 8 + 1000}, 3, 3 * 2048, "post:7:4612:0:4026531842"},
        Failure{"EndFirst", {.endFirst = true}, 4, 0, "post:7:4611:1:0"},
        Failure{"Busy", {.busyFirst = true}, 7, 0, "post:7:4611:1:0"},
        Failure{"BlockOverOneMiB", {.blockSizes = {2048, (1u << 20) + 1}}, 3, 2048, "post:7:4612:0:4026531842"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadFileThreadTest, RefusedConnectIsSendFailure) {
    device.SetRefusing(true);
    app.h_PlayerWindow = 7;  // known, not acknowledged: the stop still reaches it
    Download(Request());
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:1"}));
    // A refused connection leaves no file behind and never starts the bar.
    EXPECT_FALSE(fs::exists(folder.path() / "CH03_0001.dvr"));
    EXPECT_EQ(link.Calls().back(), "post:7:4612:0:4026531842");
    EXPECT_TRUE(bar.Calls().empty());
}

TEST_F(DownloadFileThreadTest, TargetThatCannotBeCreatedIsFileError) {
    app.h_PlayerWindow = 7;
    NetworkBackupRequest request = Request();
    // The folder does not exist, so the target cannot be made and the bar never starts.
    request.filePath = (folder.path() / "missing" / "CH03_0001.dvr").string();
    Download(request);
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:2"}));
    EXPECT_EQ(link.Calls().back(), "post:7:4612:0:4026531843");
    EXPECT_TRUE(bar.Calls().empty());
}

TEST_F(DownloadFileThreadTest, FullDiskKeepsTheWholeBlocksBeforeIt) {
    // A file size limit stands for the full disk: the fourth block fits only in part.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // 3 × 2048 + 1000 bytes lets three blocks fit whole and only 1000 bytes of the fourth.
    limited.rlim_cur = 3 * 2048 + 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    app.h_PlayerWindow = 7;
    Download(Request());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:2"}));
    // The 1000 bytes written of the fourth block are gone: the file keeps whole blocks only.
    EXPECT_TRUE(File() == Payload(3 * 2048)) << File().size();
    EXPECT_EQ(link.Calls().back(), "post:7:4612:0:4026531843");
}

TEST_F(DownloadFileThreadTest, StopMidPayloadEndsQuietlyAndLeavesNothingHeld) {
    // The stream stalls inside the fourth block's payload.
    backup.SetScript({.stallAfter = 3 * 2056 + 8 + 100});
    // The test registers a backup lock of its own, to check afterwards that the stopped thread
    // does not keep it.
    auto lock = platform::FileLock::Create(folder.path() / "NETWORKBK_1");
    ASSERT_TRUE(lock);
    app.h_NetworkBackupMutex.Set(lock);
    app.h_PlayerWindow = 7;
    thread = std::make_unique<DownloadFileThread>(app, Request(), status, &link, timing, progress);
    ASSERT_TRUE(thread->Create());
    thread->Attach(99);
    app.dw_PlayerAck = 1;
    thread->Begin();
    // Three progress posts mean three blocks are written; the fourth block's payload has begun and
    // has stalled.
    ASSERT_TRUE(testutil::WaitUntil([&] { return status.Count() == 3; }));
    // The device must be told to cancel while the download has not finished.
    EXPECT_TRUE(CancelsOnDevice(app, thread->Finished()));
    // The cancel goes to the device first, then the thread is asked to stop and is joined.
    SendCancelNetworkBackup(app, timing, {});
    thread->RequestStop();
    thread->Join();

    // No status is posted, because a stop is not reported as a failure.
    EXPECT_TRUE(status.Calls().empty());  // a stop is no failure
    EXPECT_TRUE(File() == Payload(3 * 2048));
    EXPECT_EQ(link.Calls().back(), "post:7:4611:1:0");
    EXPECT_EQ(bar.Calls().back(), "4:0");
    // Taking the lock at once, without waiting, shows the stopped thread released it.
    EXPECT_TRUE(lock->Acquire(0ms));
    // The simulator's backup ends once the cancel request has reached it.
    ASSERT_TRUE(testutil::WaitUntil([&] { return backup.Running() == 0; }));
    EXPECT_EQ(device.RequestsFor("/CancelNB.cgi").at(0).requestLine, "GET /CancelNB.cgi?Cookie=5A17C0DE HTTP/1.1");
}

// The player reads under the backup lock; the download's appends wait for it.
class PlayerHoldsTheLock : public DownloadFileThreadTest {
protected:
    // `lock` and `held` are members, so the lock is already held here, before the thread starts.
    PlayerHoldsTheLock() {
        app.h_NetworkBackupMutex.Set(lock);
        app.h_PlayerWindow = 7;
        // Five blocks of 2048 bytes.
        backup.SetScript({.totalBytes = 5 * 2048});
        thread = std::make_unique<DownloadFileThread>(app, Request(), status, &link, timing, progress);
        EXPECT_TRUE(thread->Create());
        thread->Attach(99);
        app.dw_PlayerAck = 1;
        thread->Begin();
        // The file is made and the bar begun; the first block waits for the lock.
        EXPECT_TRUE(testutil::WaitUntil([&] { return bar.Contains("2:100"); }));
    }
    // The thread's end, with the lock let go first should it not come.
    bool Ended() {
        // Releases `held` even when the wait fails, so Join cannot hang on a thread still waiting
        // for the lock.
        const bool ended = testutil::WaitUntil([&] { return !thread->Running(); }, 5s);
        held.reset();
        thread->Join();
        return ended;
    }

    // The same lock file name the stop test uses.
    std::shared_ptr<platform::FileLock> lock = platform::FileLock::Create(folder.path() / "NETWORKBK_1");
    // Held from construction until `held` is reset.
    std::optional<platform::FileLock::Hold> held = lock->Acquire(0ms);
};

TEST_F(PlayerHoldsTheLock, LongerThanAnyTimeOutAndTheDownloadGoesOnAfterIt) {
    // Three seconds exceed both two-second time-outs, yet the thread must still be running with no
    // status.
    std::this_thread::sleep_for(3s);  // longer than the receive time-out as well
    EXPECT_TRUE(thread->Running());
    EXPECT_TRUE(status.Calls().empty());
    // Once the lock is released, the remaining blocks are written and the download ends normally.
    held.reset();
    ASSERT_TRUE(Ended());
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:5"}));
    EXPECT_TRUE(File() == Payload(5 * 2048));
}

TEST_F(PlayerHoldsTheLock, AndAStopEndsTheWaitQuietly) {
    thread->RequestStop();
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(status.Calls().empty());
    // Stopped while waiting for the lock, so no block was written: the file exists but is empty.
    EXPECT_EQ(File(), "");
    EXPECT_EQ(link.Calls().back(), "post:7:4611:1:0");
    EXPECT_EQ(bar.Calls().back(), "4:0");
}

TEST_F(PlayerHoldsTheLock, AndTheFileDeletedMeanwhileEndsTheDownloadWithoutMakingItAgain) {
    // The file made before the wait is deleted while the thread waits for the lock.
    ASSERT_TRUE(fs::remove(folder.path() / "CH03_0001.dvr"));
    held.reset();
    ASSERT_TRUE(Ended());
    // Status 2 and no new file: the appends do not make the file again.
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:2"}));
    EXPECT_FALSE(fs::exists(folder.path() / "CH03_0001.dvr"));
    EXPECT_EQ(link.Calls().back(), "post:7:4612:0:4026531843");
    EXPECT_EQ(bar.Calls().back(), "4:0");
}

TEST_F(DownloadFileThreadTest, CancelRequestEndsTheDevicesBackup) {
    // At 200000 bytes per second, the backup is still running when the cancel is sent.
    backup.SetScript(AtRate(200000));
    thread = std::make_unique<DownloadFileThread>(app, Request(), status, &link, timing, progress);
    ASSERT_TRUE(thread->Create());
    thread->Begin();
    // The first progress post shows the transfer has begun on the device.
    ASSERT_TRUE(testutil::WaitUntil([&] { return status.Count() != 0; }));
    SendCancelNetworkBackup(app, timing, {});
    // The simulator counts one cancel received.
    ASSERT_TRUE(testutil::WaitUntil([&] { return backup.Cancelled() == 1; }));
    thread->RequestStop();
    thread->Join();
}

struct CancelCase {
    const char* product;
    const char* firmware;
    bool finished;
    bool cancels;
};

TEST(CancelsOnDevice, DvrFirmware1043AndNewerBeforeTheEnd) {
    // On the first model, firmware 1042 does not cancel on the device and 1043 does; a finished
    // download never does, and the last model listed does not at all.
    const CancelCase cases[] = {
        {"R41T", "1042", false, false}, {"R41T", "1043", false, true}, {"R43T", "10x", false, true},
        {"R42T", "1052", true, false},  {"R47T", "1052", false, false},
    };
    for (const auto& c : cases) {
        session::AppData app;
        app.str_ProductID = c.product;
        app.str_FWVersion = c.firmware;
        EXPECT_EQ(CancelsOnDevice(app, c.finished), c.cancels) << c.product << " " << c.firmware;
    }
}

// The percentage posted and drawn on the sheet's bar for the bytes that came
// of the megabytes asked for: more data than asked for goes past 100.
struct PercentCase {
    std::uint64_t bytes;
    std::int32_t sizeMb;
    std::uint32_t percent;
    friend std::ostream& operator<<(std::ostream& out, const PercentCase& c) {
        return out << c.bytes << " bytes of " << c.sizeMb << " MB";
    }
};

class BackupPercentages : public DownloadFileThreadTest, public ::testing::WithParamInterface<PercentCase> {};

// Whatever the byte count, the posted percentage and the bar's peak agree, and the bar commands
// stay the same.
TEST_P(BackupPercentages, FollowTheBytesThatCame) {
    const PercentCase c = GetParam();
    backup.SetScript({.totalBytes = c.bytes});
    NetworkBackupRequest request = Request();
    request.sizeMb = c.sizeMb;
    Download(request);
    EXPECT_EQ(status.Calls(), (std::vector<std::string>{"status:5"}));
    ASSERT_FALSE(status.percents.empty());
    EXPECT_EQ(status.percents.back(), c.percent);
    EXPECT_EQ(bar.highest, c.percent);
    EXPECT_EQ(bar.Calls(), (std::vector<std::string>{"1:0", "2:100", "4:0"}));
}

INSTANTIATE_TEST_SUITE_P(Backup, BackupPercentages,
                         ::testing::Values(PercentCase{1u << 20, 5, 20}, PercentCase{5u << 20, 5, 100},
                                           PercentCase{(5u << 20) + 2048, 5, 100}, PercentCase{6u << 20, 5, 120},
                                           PercentCase{2u << 20, 1, 200}, PercentCase{300000, 1, 28}));

TEST(BackupPercentage, IsNotCutToAByte) {
    EXPECT_EQ(BackupPercentage(1 << 20, 5), 20u);
    // 3 MiB of 1 MB gives 300, above 255, so the result is not held in one byte.
    EXPECT_EQ(BackupPercentage(std::uint64_t{3} << 20, 1), 300u);
    // A size of 0 MB gives 0 rather than a division by zero.
    EXPECT_EQ(BackupPercentage(1 << 20, 0), 0u);
}

// Byte i is i × 7 cut to a char, so a byte that was moved or repeated shows up as a mismatch.
TEST(BlockReader, SameBytesHoweverTheyArrive) {
    std::string stream;
    for (int i = 0; i < 20000; ++i)
        stream.push_back(static_cast<char>(i * 7));
    // Pieces from 1 byte to 65536; the largest is held down to the reader's 4096-byte buffer.
    for (std::size_t piece : {1u, 3u, 8u, 2047u, 65536u}) {
        std::size_t at = 0;
        BlockReader reader(
            [&](std::uint8_t* area, int capacity) {
                // Each receive gives at most the piece size, the space offered and what is left,
                // and -1 once the stream is used up.
                const std::size_t n = std::min({piece, static_cast<std::size_t>(capacity), stream.size() - at});
                if (n == 0)
                    return -1;
                std::memcpy(area, stream.data() + at, n);
                at += n;
                return static_cast<int>(n);
            },
            4096);
        std::string got;
        // The reads add up to 12000 bytes; the 9000-byte read is larger than the 4096-byte buffer,
        // so one ReadExact must take in several refills.
        for (std::size_t want : {8u, 2048u, 8u, 9000u, 936u}) {
            std::vector<std::uint8_t> out(want);
            ASSERT_TRUE(reader.ReadExact(out)) << piece;
            got.append(out.begin(), out.end());
        }
        EXPECT_EQ(got, stream.substr(0, got.size())) << piece;
        // 8000 bytes remain, fewer than the 20000 asked for, so the read fails and does not return
        // a short result.
        std::vector<std::uint8_t> past(stream.size());
        EXPECT_FALSE(reader.ReadExact(past));  // a cut stream is a failure
    }
}

// A stop asked while a block's header arrives ends the stream before the block
// is acted on: an end block is no finished download, a data block's payload is
// neither read nor handed on.
TEST(BlockStream, AStopThatCameWithAHeaderEndsBeforeItsBlock) {
    // End, data and busy blocks must all be left unhandled when the stop came with their header.
    for (const std::uint32_t type : {BACKUP_BLOCK_END, BACKUP_BLOCK_DATA, BACKUP_BLOCK_BUSY}) {
        SCOPED_TRACE(type);
        std::stop_source stopper;
        int receives = 0;
        BlockReader reader(
            [&](std::uint8_t* area, int capacity) {
                // Any second receive fails, so a reader that went on after the stop would end
                // otherwise than Stopped.
                if (++receives > 1 || capacity < 8)
                    return -1;
                const std::uint8_t head[8] = {4, 0, 0, 0, static_cast<std::uint8_t>(type), 0, 0, 0};
                std::memcpy(area, head, sizeof head);
                // The stop is requested while this receive is still delivering the 8-byte header,
                // before ReadBlockStream can act on the block.
                stopper.request_stop();
                return 8;
            },
            64);
        int handed = 0;
        // The handler would count a block handed on; ReadBlockStream must return Stopped without
        // calling it.
        EXPECT_EQ(ReadBlockStream(reader, [&](auto) { return ++handed, true; }, stopper.get_token()),
                  BlockStreamEnd::Stopped);
        EXPECT_EQ(receives, 1);
        EXPECT_EQ(handed, 0);
    }
}

}  // namespace
