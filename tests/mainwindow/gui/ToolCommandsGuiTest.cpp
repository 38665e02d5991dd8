// The main window's tool buttons against the simulated device: resolution
// and quality steps, the commands that need a stream, manual recording, the
// configuration sheet's toggle and the colour dialog's opening.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakes/RecordingRecorderPort.h"
#include "gui/ConfigSheetPort.h"
#include "gui/DeviceCommand.h"
#include "gui/VtxButton.h"
#include "mainwindow/gui/ColourAdjustDialog.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "platform/SyncObjects.h"
#include "recording/recorders/UserRecord.h"
#include "session/AppData.h"
#include "session/SessionResources.h"
#include "simulator/DeviceSimulator.h"
#include "StartedWindow.h"
#include "support/DeviceSession.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace {

using session::CTavrinDlg;

// Counts what the setup command asks of the sheet.
class FakeSheetPort : public gui::ConfigSheetPort {
public:
    // Each open and close is counted, and the open flag answers IsSheetOpen, which the setup
    // command uses to choose between opening and closing.
    void OpenSheet(QWidget*) override {
        ++opened;
        open = true;
    }
    void CloseSheet() override {
        ++closed;
        open = false;
    }
    bool IsSheetOpen() const override { return open; }
    int opened = 0, closed = 0;
    bool open = false;
};

// Fixture for an R47T with firmware "0002", a recorder port that logs its calls and the counting
// sheet port; TearDown removes the global ports before the members they point at are destroyed.
class ToolCommandsGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Start());
        testutil::JoinDevice(device, app, timing);
        app.str_ProductID = "R47T";
        app.str_FWVersion = "0002";
        app.CSettingINI.m_strRecordPath = folder.path().string();
        // Only the second recorder slot is filled, and the record button's calls go to it.
        app.SetRecorders(nullptr, &recorder, nullptr);
        // The sheet port is global, so TearDown sets it back to nullptr, keeping later tests from
        // reaching this destroyed member.
        gui::SetConfigSheetPort(&sheet);
    }
    void TearDown() override {
        window.reset();
        gui::SetConfigSheetPort(nullptr);
        app.SetRecorders(nullptr, nullptr, nullptr);
    }
    void Open(bool streamRan = true) {
        // Set before the window opens: 0 means no stream has run, which makes the device commands
        // refuse.
        app.dw_VideoConnected = streamRan ? 1 : 0;
        window = testutil::OpenStartedWindow(app, resources, timing, messages);
        device.ClearRequests();
    }
    session::CVtxButton& Button(std::uint16_t id) {
        session::CVtxButton* button = window->Button(id);
        // EXPECT_NE reports a missing id, but the dereference still follows.
        EXPECT_NE(button, nullptr) << id;
        return *button;
    }
    void Click(std::uint16_t id) { QTest::mouseClick(&Button(id), Qt::LeftButton); }
    // Waits for the window's device requests to be answered.
    bool Settled() {
        // Waits first for the device-command worker's queue to empty, then for the window's
        // requests; both must reach zero within WaitWithEvents' default time.
        return testutil::WaitWithEvents([&] { return app.h_DeviceCommandWorker.Pending() == 0; }) &&
               testutil::WaitWithEvents([&] { return gui::PendingRequests(window.get()) == 0; });
    }
    std::vector<std::string> Targets(std::string_view path) const { return testutil::RequestTargets(device, path); }

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device;
    // What a test's device command waits on; they outlive the worker.
    platform::Event release{platform::Event::ResetMode::Manual};
    std::atomic<bool> busy{false};
    session::AppData app;
    session::SessionResources resources{app};
    platform::Timing timing;
    fakes::RecordingRecorderPort recorder;
    FakeSheetPort sheet;
    std::unique_ptr<CTavrinDlg> window;
    QStringList messages;
};

// The resolution goes from 0 to 1 at the press. A refused request puts it back to 0 with a
// message, and setting 2 sends nothing at all.
TEST_F(ToolCommandsGuiTest, ResolutionTogglesAtThePressAndComesBackWhenRefused) {
    Open();
    Click(1007);
    // The setting and the button picture change at the press, before the request is answered.
    EXPECT_EQ(app.CSettingINI.m_dwImageResolution.load(), 1u);  // at the press
    EXPECT_EQ(Button(1007).ImageIndex(), 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Targets("/Setresolution.cgi"), std::vector<std::string>{"/Setresolution.cgi?Cookie=C0FFEE&RES=1"});

    device.ClearRequests();
    app.CSettingINI.m_dwImageResolution = 0;
    device.AddFault("/Setresolution.cgi", devicesim::Fault::Status(500));
    Click(1007);
    ASSERT_TRUE(Settled());
    // The refused request still asked for RES=1; on the refusal the setting and the picture return
    // to 0.
    EXPECT_EQ(Targets("/Setresolution.cgi"), std::vector<std::string>{"/Setresolution.cgi?Cookie=C0FFEE&RES=1"});
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Błąd zmiany rozdzielczości")});
    EXPECT_EQ(app.CSettingINI.m_dwImageResolution.load(), 0u);
    EXPECT_EQ(Button(1007).ImageIndex(), 0);

    // Quarter size: nothing is sent, the button shows the setting.
    device.ClearRequests();
    app.CSettingINI.m_dwImageResolution = 2;
    Click(1007);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(device.Requests().empty());
    EXPECT_EQ(app.CSettingINI.m_dwImageResolution.load(), 2u);
}

// Three presses step 0 to 1 to 2 to 0, each sent as QUA. A refused fourth press leaves 0 and
// picture 0 and shows one message.
TEST_F(ToolCommandsGuiTest, QualityStepsThroughItsThreeValues) {
    Open();
    for (int press = 0; press < 3; ++press) {
        Click(1008);
        ASSERT_TRUE(Settled());
    }
    EXPECT_EQ(Targets("/Setquality.cgi"),
              (std::vector<std::string>{"/Setquality.cgi?Cookie=C0FFEE&QUA=1", "/Setquality.cgi?Cookie=C0FFEE&QUA=2",
                                        "/Setquality.cgi?Cookie=C0FFEE&QUA=0"}));
    EXPECT_EQ(app.CSettingINI.m_dwImageQuality.load(), 0u);
    device.AddFault("/Setquality.cgi", devicesim::Fault::Status(500));
    Click(1008);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("błąd zmiany jakości obrazu !!")});
    EXPECT_EQ(app.CSettingINI.m_dwImageQuality.load(), 0u);
    EXPECT_EQ(Button(1008).ImageIndex(), 0);
}

TEST_F(ToolCommandsGuiTest, WithoutAStreamTheDeviceCommandsRefuseAndSendNothing) {
    Open(false);
    // Snapshot, record, setup and colour each show the same message once, four in all, and send
    // nothing to the device, the snapshot flag, the recorder or the sheet.
    for (std::uint16_t id : {1004, 1005, 1006, 999})
        Click(id);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(messages, QStringList(4, QString::fromUtf8("Najpierw należy podłączyć serwer Video")));
    EXPECT_TRUE(device.Requests().empty());
    EXPECT_EQ(app.dw_SnapshotRequest.load(), 0u);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(sheet.opened, 0);
    // Called directly; the message count stays at 4.
    window->OnToolCommand(1001);  // the recorder switch does nothing
    EXPECT_EQ(messages.size(), 4);
}

TEST_F(ToolCommandsGuiTest, SnapshotAsksForTheNextPicture) {
    Open();
    Click(1004);
    // Snapshot only sets dw_SnapshotRequest to 1 for the next picture and sends no request.
    EXPECT_EQ(app.dw_SnapshotRequest.load(), 1u);
}

TEST_F(ToolCommandsGuiTest, TheRecordButtonStartsAndStopsWithItsToolTip) {
    // by_RecordChannel 2 appears as ",2" after the record path in the start call.
    app.by_RecordChannel = 2;
    Open();
    EXPECT_EQ(Button(1005).toolTip(), "NAGRAJ");
    Click(1005);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Button(1005).toolTip(), "NAGRYWANIE");
    EXPECT_EQ(Button(1005).ImageIndex(), 1);
    Click(1005);
    // Stopping shows at the press, before the worker has settled.
    EXPECT_EQ(Button(1005).toolTip(), "NAGRAJ");
    EXPECT_EQ(Button(1005).ImageIndex(), 0);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{"startrecord:" + folder.path().string() + ",2", "stoprecord"}));
    EXPECT_TRUE(messages.isEmpty());
}

// Start, stop and start again, pressed while the worker is still busy with a
// device command: the recorder gets them in that order and the recording,
// and its button, end as the last press asked.
TEST_F(ToolCommandsGuiTest, TheRecordButtonFollowsItsPressesInOrderBehindTheDeviceQueue) {
    Open();
    // A device command that holds the worker until released.
    const auto holdWorker = [&] {
        // Reset on each use, so the second round waits for its own job and not for the first one's
        // flag.
        busy = false;
        release.Reset();
        return app.h_DeviceCommandWorker.Post([&](std::stop_token stop) {
                   busy = true;
                   release.Wait(platform::kInfinite, stop);
               }) &&
               testutil::WaitWithEvents([&] { return busy.load(); });
    };
    ASSERT_TRUE(holdWorker());
    Click(1005);
    Click(1005);
    // The second press already shows stopped, although neither recorder call has run yet.
    EXPECT_EQ(Button(1005).ImageIndex(), 0) << "stopped at the press";
    EXPECT_EQ(Button(1005).toolTip(), "NAGRAJ");
    Click(1005);
    release.Set();
    ASSERT_TRUE(Settled());
    // With by_RecordChannel not set in this test, the start call ends in ",4".
    const std::string start = "startrecord:" + folder.path().string() + ",4";
    EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{start, "stoprecord", start}));
    EXPECT_TRUE(recorder.recording.load());
    EXPECT_EQ(Button(1005).ImageIndex(), 1);
    EXPECT_EQ(Button(1005).toolTip(), "NAGRYWANIE");

    // Stop, and a start whose answer comes after a later stop: the button stays stopped.
    recorder.Clear();
    ASSERT_TRUE(holdWorker());
    // The recording is on, so three presses give stop, start and stop.
    for (int press = 0; press < 3; ++press)
        Click(1005);
    release.Set();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{"stoprecord", start, "stoprecord"}));
    EXPECT_FALSE(recorder.recording.load());
    EXPECT_EQ(Button(1005).ImageIndex(), 0);
    EXPECT_EQ(Button(1005).toolTip(), "NAGRAJ");
    EXPECT_TRUE(messages.isEmpty());
}

// A real CUserRecord is used with a record path under a regular file, so the folder cannot be
// created and the start fails with message 4018.
TEST_F(ToolCommandsGuiTest, AnUnwritableRecordFolderShows4018) {
    recording::CUserRecord userRecord(app);
    app.SetRecorders(nullptr, &userRecord, nullptr);
    folder.Write("file", "not a folder");
    app.CSettingINI.m_strRecordPath = (folder.path() / "file" / "inside").string();
    Open();
    Click(1005);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Błąd tworzenia pliku. Sprawdź prawidłowość wybranego folderu")});
    EXPECT_EQ(Button(1005).toolTip(), "NAGRAJ");
    // The window is freed here so it cannot outlive userRecord, which is local to the test.
    window.reset();
}

// The first press reads the configuration and opens the sheet. The second closes it without a
// request and clears dw_SystemDialogActive. A read refused on the third press opens nothing.
TEST_F(ToolCommandsGuiTest, SetupReadsTheConfigurationThenOpensAndASecondPressClosesWithoutARequest) {
    Open();
    Click(1006);
    ASSERT_TRUE(Settled());
    // 11 reads for firmware "0002".
    EXPECT_EQ(device.RequestsFor("/GetSysCfg.cgi").size(), 11u);  // a server before "0003"
    EXPECT_EQ(sheet.opened, 1);
    device.ClearRequests();
    Click(1006);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(sheet.closed, 1);
    EXPECT_EQ(sheet.opened, 1);
    EXPECT_TRUE(device.Requests().empty());
    EXPECT_EQ(app.dw_SystemDialogActive.load(), 0u);

    // The fault is keyed on the full target with Option=SMTP, so only that one read is refused.
    device.AddFault("/GetSysCfg.cgi?Option=SMTP", devicesim::Fault::Status(500));
    Click(1006);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Błąd odczytu konfiguracji!! Spróbuj ponownie!!")});
    EXPECT_EQ(sheet.opened, 1);
}

TEST_F(ToolCommandsGuiTest, ColourOpensTheDialogWithTheDevicesValues) {
    // The reply has BRI and HUE but no CON.
    device.SetReply("/GetColor.cgi", devicesim::Reply::Ok("BRI=5;HUE=6;"));
    Open();
    Click(999);
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return window->ColourDialog() != nullptr; }));
    mainwindow::ColourAdjustDialog& dialog = *window->ColourDialog();
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.Edit(1)->text(), "128");  // no CON: 128
    EXPECT_EQ(dialog.Edit(0)->text(), "133");  // a server's brightness, halves exchanged
    EXPECT_EQ(Targets("/GetColor.cgi"), std::vector<std::string>{"/GetColor.cgi?Cookie=C0FFEE"});
    // Rejecting closes the dialog, and the window then drops it, so ColourDialog returns nullptr.
    dialog.reject();
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return window->ColourDialog() == nullptr; }));

    // A refused /GetColor.cgi shows one message and opens no dialog.
    device.AddFault("/GetColor.cgi", devicesim::Fault::Status(500));
    Click(999);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Minał czas wysyłania komendy")});
    EXPECT_EQ(window->ColourDialog(), nullptr);
}

// A reply longer than the colour query's 256-byte area is cut to it: the
// dialog opens with the values of those bytes, and a key beyond them is not read.
TEST_F(ToolCommandsGuiTest, ALongerColourReplyOpensTheDialogWithTheValuesOfItsFirst256Bytes) {
    std::string text = devicesim::PadItems("BRI=5;HUE=6;", 300) + "CON=50;";
    text = devicesim::PadItems(text, 400);
    // The length check makes sure the padding produced exactly 400 bytes, so the cut at 256 really
    // falls before CON.
    ASSERT_EQ(text.size(), 400u);
    device.SetReply("/GetColor.cgi", devicesim::Reply::Ok(text));
    Open();
    Click(999);
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return window->ColourDialog() != nullptr; }));
    mainwindow::ColourAdjustDialog& dialog = *window->ColourDialog();
    EXPECT_EQ(dialog.Edit(0)->text(), "133");  // BRI 5, halves exchanged
    EXPECT_EQ(dialog.Edit(1)->text(), "128");  // CON beyond byte 256: as if absent
    EXPECT_EQ(dialog.Edit(2)->text(), "134");  // HUE 6
    dialog.reject();
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return window->ColourDialog() == nullptr; }));
    // On failure, the shown messages are joined into the output.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

}  // namespace
