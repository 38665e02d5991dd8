// The CD backup writer against the fake engine: its messages, checks, burn
// results, merge and releases.
#include "recording/backup/CdBackupWriter.h"

#include <gtest/gtest.h>
#include <utime.h>

#include "fakes/FakeBurnEngine.h"
#include "fakes/RecordingUiPort.h"
#include "support/TempFolder.h"

using namespace recording;

namespace {

// Converts a time_t to broken-down local time with the thread-safe localtime_r, so a fake disc
// item carries a time the writer can compare with the source file's modification time.
std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Each test gets a temporary folder as the application path, a fake engine and a 1000-byte source
// named CH03_0012.dvr that Initialize and Burn work on.
class CdBackupWriterTest : public ::testing::Test {
protected:
    CdBackupWriterTest() {
        app.SetUiPort(&ui);
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
        auto owned = std::make_unique<fakes::FakeBurnEngine>();
        // The raw pointer lets tests steer the fake after ownership moves into the writer; it is
        // valid only while `writer` holds the engine.
        engine = owned.get();
        writer = std::make_unique<CdBackupWriter>(app, std::move(owned));
        folder.Write("CH03_0012.dvr", std::string(1000, 'x'));
        source = (folder.path() / "CH03_0012.dvr").string();
    }
    // Google Test runs TearDown before this destructor, so `released` was read from the engine
    // while the writer still owned it; after `writer.reset()` the engine pointer would already be
    // freed.
    ~CdBackupWriterTest() override {
        writer.reset();
        EXPECT_EQ(released, 0) << "every object the engine handed out was released";
    }
    // Keeps only the UI calls that show a message text and strips their 8-character "msgtext:"
    // prefix.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.Calls())
            if (call.starts_with("msgtext:"))
                texts.push_back(call.substr(8));
        return texts;
    }
    // Records every progress event as "event:value", so a test can check that a burn starts with
    // "0:0" and ends with "2:0".
    int Initialize() {
        return writer->Initialize(source, [this](int event, std::uint32_t value) {
            progress.push_back(std::to_string(event) + ":" + std::to_string(value));
        });
    }
    void TearDown() override { released = engine->handedOut; }

    testutil::TempFolder folder;
    fakes::RecordingUiPort ui;
    session::AppData app;
    fakes::FakeBurnEngine* engine;
    std::unique_ptr<CdBackupWriter> writer;
    std::string source;
    std::vector<std::string> progress;
    long released = 0;
};

// The failures found before the engine is initialised (bad path, no library, no drive list, no
// drive) return 0, while an engine Init error still returns 1 with its message shown.
TEST_F(CdBackupWriterTest, InitializeMessages) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeBurnEngine&)> setUp;
        std::string path;
        int result;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"empty path", [](auto&) {}, "", 0, {"File name is not valid"}},
        {"no engine", [](auto& e) { e.connectOk = false; }, "a.dvr", 0, {"You should install the disc-burning library first."}},
        {"no list", [](auto& e) { e.drives.reset(); }, "a.dvr", 0, {"No available devices."}},
        {"no drive", [](auto& e) { e.drives = std::vector<std::string>{}; }, "a.dvr", 0,
         {"The number of available devices is 0."}},
        {"bad arguments", [](auto& e) { e.initResult = 1; }, "a.dvr", 1, {"The arguments are not valid."}},
        {"other init error", [](auto& e) { e.initResult = 7; }, "a.dvr", 1,
         {"An error occured. The type of error cannot be determined."}},
        {"fine", [](auto&) {}, "a.dvr", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine and writer, so one case's fake settings never reach the
        // next.
        auto owned = std::make_unique<fakes::FakeBurnEngine>();
        c.setUp(*owned);
        CdBackupWriter w(app, std::move(owned));
        ui.Clear();
        EXPECT_EQ(w.Initialize(c.path, {}), c.result);
        EXPECT_EQ(Messages(), c.messages);
    }
}

// The size cases show a 4096-byte reserve: 1000 free sectors are 2,048,000 bytes, so 2,043,904
// bytes fit and 2,043,905 do not.
TEST_F(CdBackupWriterTest, CheckDiscMessages) {
    struct Case {
        const char* name;
        std::string discName;
        std::uint64_t recordSize;
        std::optional<BurnDiscInfo> disc;
        std::vector<fakes::FakeBurnEngine::DiscItem> items;
        int result;
        std::vector<std::string> messages;
    };
    // The DVD cases use sizes above 2^32 bytes (4,294,967,296) against 2,300,000 sectors
    // (4,710,400,000 bytes), so the size check must not wrap.
    constexpr std::uint64_t kFree = 1000;
    // The name cases show a case-insensitive prefix match. "x.DVR.old" on the disc refuses
    // "X.dvr", while "X.dv" and "AX.dvr" do not.
    const std::vector<Case> cases{
        {"trailing blank", "/x/a.dvr ", 0, BurnDiscInfo{kFree, kMediaCd, 0}, {}, 0,
         {"The extension of file name should be (dvr)"}},
        {"mixed case", "/x/a.DvR", 0, BurnDiscInfo{kFree, kMediaCd, 0}, {}, 1, {}},
        {"capacity equal", "/x/a.dvr", kFree * 2048 - 4096, BurnDiscInfo{kFree, kMediaCd, 0}, {}, 1, {}},
        {"one byte more", "/x/a.dvr", kFree * 2048 - 4095, BurnDiscInfo{kFree, kMediaCd, 0}, {}, 0,
         {"No available space for writing CD."}},
        {"DVD over 4 GB", "/x/a.dvr", 4500000000ull, BurnDiscInfo{2300000, kMediaDvd, 0}, {}, 1, {}},
        {"DVD too small", "/x/a.dvr", 4800000000ull, BurnDiscInfo{2300000, kMediaDvd, 0}, {}, 0,
         {"No available space for writing CD."}},
        {"no disc", "/x/a.dvr", 0, std::nullopt, {}, 0, {"NO DISC"}},
        {"flags zero", "/x/a.dvr", 0, BurnDiscInfo{kFree, 0, 0}, {}, 0, {"NO DISC"}},
        {"closed", "/x/a.dvr", 0, BurnDiscInfo{kFree, kMediaClosed, 1}, {}, 0, {"Disc is non writable"}},
        {"same name", "/x/A.DVR", 0, BurnDiscInfo{kFree, kMediaCd, 1}, {{"a.dvr", {}}}, 0,
         {"FileName is tha same as other existed file,please modify it"}},
        {"disc name begins with it", "/x/X.dvr", 0, BurnDiscInfo{kFree, kMediaCd, 1}, {{"x.DVR.old", {}}}, 0,
         {"FileName is tha same as other existed file,please modify it"}},
        {"disc name is shorter", "/x/X.dvr", 0, BurnDiscInfo{kFree, kMediaCd, 1}, {{"X.dv", {}}}, 1, {}},
        {"disc name only contains it", "/x/X.dvr", 0, BurnDiscInfo{kFree, kMediaCd, 1}, {{"AX.dvr", {}}}, 1, {}},
    };
    // The writer is initialised once. Each case then sets the fake disc and the writer's name and
    // size fields directly before calling CheckDisc.
    ASSERT_EQ(Initialize(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        engine->disc = c.disc;
        engine->discItems = c.items;
        writer->m_strDiscFileName = c.discName;
        writer->m_dwRecordSize = c.recordSize;
        EXPECT_EQ(writer->CheckDisc(), c.result);
        EXPECT_EQ(Messages(), c.messages);
        // No open device or imported items may be left outstanding after any CheckDisc, whichever
        // message it ended with.
        EXPECT_EQ(engine->handedOut, 0);
    }
}

TEST_F(CdBackupWriterTest, CheckRefusesADriveThatDoesNotOpenAndAMissingInstaller) {
    ASSERT_EQ(Initialize(), 1);
    engine->openFails = true;
    EXPECT_EQ(writer->CheckDisc(), 0);
    engine->openFails = false;
    // Writing the player setup needs Ravelle_setup.exe in the application path, and this test's
    // folder has none, so the check fails with the file's full path in the message.
    app.CSettingINI.m_dwWritePlayerSetup = 1;
    EXPECT_EQ(writer->CheckDisc(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Device could not be opened: TEST DRIVE",
                                                    "Could not open file: " + folder.path().string() +
                                                        "/Ravelle_setup.exe."}));
}

// A drive the engine found busy past its wait: the message carries the engine's
// reason, so the operator knows that trying again later may help.
TEST_F(CdBackupWriterTest, RefusedOpenOrBurnShowsTheEnginesReason) {
    // The engine's refusal text is appended after a newline, both for an open that fails in
    // CheckDisc and for one that fails in Burn. Burn still returns 1 after either.
    ASSERT_EQ(Initialize(), 1);
    engine->refusal = "A drive scan is still going on";
    engine->openFails = true;
    EXPECT_EQ(writer->CheckDisc(), 0);
    EXPECT_EQ(writer->Burn(), 1);
    engine->openFails = false;
    engine->refusal = "A drive operation is still going on (want to write)";
    // Among burn failures, only "drive not allowed" carries the refusal text. A plain failure
    // shows its fixed text without it, as the last message shows.
    engine->burnResult = kBurnDriveNotAllowed;
    EXPECT_EQ(writer->Burn(), 1);
    engine->burnResult = kBurnFailed;  // other failures keep their plain text
    EXPECT_EQ(writer->Burn(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Device could not be opened: TEST DRIVE\nA drive scan is still going on",
                              "Device could not be opened: TEST DRIVE\nA drive scan is still going on",
                              "Write CD Error : drive not allowed\nA drive operation is still going on (want to write)",
                              "Write CD Error : burn failed",
                          }));
}

// Burn returns 1 whatever the engine reports. Failures show up only as messages and never leave
// engine objects outstanding.
TEST_F(CdBackupWriterTest, BurnResultsAndImportFailure) {
    struct Case {
        int burnResult;
        int importResult;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {0, 0, {}},
        {6, 0, {"Write CD Error : user aborted"}},
        {8, 0, {"Write CD Error : unknown error"}},
        {-1, 0, {"Write CD Error : unknown error"}},
        {0, 3, {"There was a read error while importing the track!"}},
    };
    ASSERT_EQ(Initialize(), 1);
    engine->disc = BurnDiscInfo{1000, kMediaCd, 1};
    engine->discItems = {{"old.dvr", LocalTime(1000000)}};
    for (const auto& c : cases) {
        // The trace label folds both codes into one number, e.g. burn 6 with import 0 shows as 60
        // and import error 3 alone as 3.
        SCOPED_TRACE(c.burnResult * 10 + c.importResult);
        ui.Clear();
        progress.clear();
        engine->burnResult = c.burnResult;
        engine->importResult = c.importResult;
        EXPECT_EQ(writer->Burn(), 1);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(progress.front(), "0:0");
        EXPECT_EQ(progress.back(), "2:0");
        EXPECT_EQ(engine->handedOut, 0);
    }
    // The engine stays initialised across all five burns; Burn itself never initialises it again.
    EXPECT_EQ(engine->inits, 1);
}

// The sheet's strip as a test sees it: every command in order.
class RecordingStrip : public config::SheetProgressSink {
public:
    std::vector<std::string> commands;
    // Each command is kept as "command:value", in the order it arrives.
    void Deliver(std::uint32_t command, std::uint32_t value) override {
        commands.push_back(std::to_string(command) + ":" + std::to_string(value));
    }
};

// The progress callback both drives the sheet's bar and, on the first position event, sets the
// abort flag the way the dialog's cancel would. The burn must then report the abort and still end
// the bar.
TEST_F(CdBackupWriterTest, AbortDuringTheBurnIsShownAndEndsTheSheetsProgressBar) {
    config::SheetProgress bar;
    RecordingStrip strip;
    bar.Attach(&strip);
    writer->Initialize(source, [&](int event, std::uint32_t value) {
        CdProgressCallback(bar, event, value);
        if (event == kCdProgressPosition)
            writer->m_bAbort = 1;  // the progress dialog's cancel
    });
    EXPECT_EQ(writer->Burn(), 1);
    // Detaching before the locals go out of scope keeps the bar from holding a pointer to the
    // strip once the strip is destroyed.
    bar.Detach(&strip);
    EXPECT_EQ(strip.commands, (std::vector<std::string>{"1:0", "2:100", "3:50", "4:0"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Write CD Error : user aborted"}));
    // Burn clears the abort flag, so the next burn does not start already aborted.
    EXPECT_EQ(writer->m_bAbort, 0);
}

// The source's modification time is pinned to `now`, so each case's disc time is exactly older,
// equal or newer. Names match regardless of case ("ch03_0012.DVR" against "CH03_0012.dvr").
TEST_F(CdBackupWriterTest, MergeKeepsTheNewerItemAndAppendsTheRest) {
    const std::time_t now = std::time(nullptr);
    struct utimbuf times{now, now};
    ASSERT_EQ(::utime(source.c_str(), &times), 0);
    struct Case {
        const char* name;
        std::string sourcePath;
        std::time_t discTime;
        std::vector<std::string> track;
        std::vector<std::string> messages;
    };
    // The disc's copy is kept only when it is strictly newer or the source cannot be read; at
    // equal times the source replaces it. Other disc items are appended as they are.
    const std::vector<Case> cases{
        {"disc newer", source, now + 100, {"ch03_0012.DVR(disc)", "other.dvr(disc)"}, {}},
        {"equal times", source, now, {"CH03_0012.dvr(" + source + ")", "other.dvr(disc)"}, {}},
        {"source unreadable", source + ".gone", now - 100, {"ch03_0012.DVR(disc)", "other.dvr(disc)"},
         {"Could not open file: " + source + ".gone."}},
    };
    ASSERT_EQ(Initialize(), 1);
    engine->disc = BurnDiscInfo{1000, kMediaCd, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        engine->discItems = {{"ch03_0012.DVR", LocalTime(c.discTime)}, {"other.dvr", LocalTime(now)}};
        // Pointing the writer at a missing file makes the source unreadable without touching the
        // file on disk.
        writer->m_strSourcePath = c.sourcePath;
        EXPECT_EQ(writer->Burn(), 1);
        EXPECT_EQ(engine->lastTrack, c.track);
        EXPECT_EQ(Messages(), c.messages);
    }
}

// An image-file question returns 1 and the path when the dialog answers, or kAnswerCancelled when
// it gives nothing. Every other code gets a fixed answer from the table without asking the dialog.
TEST_F(CdBackupWriterTest, ImageFileQuestionIsAnsweredByTheDialogOrCancelled) {
    std::optional<std::string> answer = "/tmp/x.iso";
    CdBackupWriter w(app, std::make_unique<fakes::FakeBurnEngine>(), [&](std::stop_token) { return answer; });
    std::string data;
    EXPECT_EQ(w.UserDialogCallback(kAskImageFile, data), 1);
    EXPECT_EQ(data, "/tmp/x.iso");
    answer.reset();
    EXPECT_EQ(w.UserDialogCallback(kAskImageFile, data), kAnswerCancelled);
    for (auto [code, expected] : std::vector<std::pair<int, int>>{{2, 5}, {7, 5}, {12, 5}, {6, 3}, {13, 1}, {10, 0}, {14, 0}})
        EXPECT_EQ(w.UserDialogCallback(code, data), expected) << code;
}

}  // namespace
