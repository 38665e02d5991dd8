// The PTZ control key with its selection dialog, and a click in the video
// area in click-to-position mode, against the simulated device.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "gui/DeviceCommand.h"
#include "gui/VtxButton.h"
#include "mainwindow/gui/PtzSelectDialog.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "platform/ProgramFolder.h"
#include "session/AppData.h"
#include "session/devices/PanelButtonTable.h"
#include "session/SessionResources.h"
#include "simulator/DeviceSimulator.h"
#include "PtzRecorder.h"
#include "support/TempFolder.h"
#include "StartedWindow.h"
#include "support/WaitWithEvents.h"

namespace {

using session::AppData;
using session::CTavrinDlg;
using session::PtzSelectDialog;

// Fixture for the PTZ key: it starts the simulator, aims the app at the recorder with 16 PTZ
// slaves and opens a started main window, while messages collects each message-box text the window
// would show.
class PtzSelectGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty list of shipped folders leaves only the temporary program folder to search;
        // TearDown passes nullopt to undo this for later tests.
        platform::SetShippedFolders(std::vector<std::filesystem::path>{});
        // The simulator must be running before AimAtPtzRecorder points the app at it, and an
        // ASSERT in SetUp stops the test before any window opens.
        ASSERT_TRUE(device.Start());
        testutil::AimAtPtzRecorder(app, device, folder.path());
        ASSERT_TRUE(app.lp_ImageBuffer.Allocate(session::kPictureBufferSize));
        window = testutil::OpenStartedWindow(app, resources, {}, messages);
        ASSERT_TRUE(window->Started());
    }
    void TearDown() override {
        // The window is declared after app and device, so the unique_ptr frees it before them;
        // DestroyWindow runs first so the window is torn down while the device and app still
        // exist.
        window->DestroyWindow();
        platform::SetShippedFolders(std::nullopt);
    }
    // The dialog answers with the number typed and the button pressed.
    void Answer(const QString& number, int result) {
        // The runner replaces the modal dialog. It first records what the dialog opened with,
        // namely the number field's text and whether Exit is shown, then types the answer. The
        // value it returns is taken as the dialog's result.
        window->SetPtzDialogRunner([this, number, result](PtzSelectDialog& dialog) {
            dialogOrdinalText = dialog.NumberEdit()->text();
            exitOffered = !dialog.ExitButton()->isHidden();
            dialog.NumberEdit()->setText(number);
            // OnOK runs only for an OK answer, so the dialog's own check of the number applies;
            // Cancel and Exit just return their code.
            if (result == mainwindow::kPtzSelectOk)
                dialog.OnOK();
            return result;
        });
    }
    void Settle() {
        // EXPECT rather than ASSERT, so a request still pending after 5000 ms is reported but the
        // test goes on to its checks.
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return gui::PendingRequests(window.get()) == 0; }, 5000));
    }
    std::string LastRs485Body() const {
        const auto requests = device.RequestsFor("/RS485Cmd.cgi");
        // Returns an empty string when no RS485 command was sent, so the comparison fails instead
        // of reading past an empty list.
        return requests.empty() ? std::string() : requests.back().body;
    }

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device;
    AppData app;
    session::SessionResources resources{app};
    std::unique_ptr<CTavrinDlg> window;
    QStringList messages;
    QString dialogOrdinalText;
    // Starts true, so a runner that never ran cannot pass the EXPECT_FALSE in SlaveTwelveThenExit.
    bool exitOffered = true;
};

TEST_F(PtzSelectGuiTest, SlaveTwelveThenExit) {
    Answer("12", mainwindow::kPtzSelectOk);
    window->OnPtzControl();
    Settle();
    // The field is prefilled with the current device's ordinal plus 1.
    EXPECT_EQ(dialogOrdinalText, "1") << "a master current: its ordinal 0 plus 1";
    EXPECT_FALSE(exitOffered);
    ASSERT_EQ(device.RequestsFor("/PTZReset.cgi").size(), 1u) << "the recorder's slaves first";
    EXPECT_EQ(LastRs485Body(), std::string("\x02\x06\x07\x01\x32"));
    // The command carries Control=R41T although the product is R42T, plus the simulator's cookie.
    EXPECT_EQ(device.RequestsFor("/RS485Cmd.cgi").back().target, "/RS485Cmd.cgi?Control=R41T&MASTER=1&Cookie=C00C1E");
    EXPECT_EQ(app.C_ControlD.GetCurrentAddress(), 12) << "address from the reset reply";
    EXPECT_EQ(window->PanelButton(mainwindow::kPanelPtzControl)->ImageIndex(), 1);
    EXPECT_EQ(app.by_MouseMode.load(), 2) << "a PTZ slave on a recorder older than 1035";

    // The second press has slave 12 current, so the field shows "12" and Exit is offered. Exit
    // makes the master current again, sets the key's picture to 0 and sets mouse mode 1.
    Answer("12", mainwindow::kPtzSelectExit);
    window->OnPtzControl();
    Settle();
    EXPECT_TRUE(exitOffered);
    EXPECT_EQ(dialogOrdinalText, "12");
    EXPECT_EQ(LastRs485Body(), std::string("\x01\x10\x01\x32"));
    EXPECT_TRUE(app.C_ControlD.IsCurrentMaster());
    EXPECT_EQ(window->PanelButton(mainwindow::kPanelPtzControl)->ImageIndex(), 0);
    EXPECT_EQ(app.by_MouseMode.load(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

// Cancel keeps the selection: the key's picture says whether a slave stays
// current, and the recorder is told again with a second "/PTZReset.cgi",
// whose failure shows 4065.
TEST_F(PtzSelectGuiTest, CancelKeepsTheSelectionAndTellsTheRecorderAgain) {
    const struct {
        bool slaveCurrent;
        bool secondResetFails;
        int picture;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slaveCurrent << c.secondResetFails);
        if (c.slaveCurrent)
            app.C_ControlD.MakeCurrent(mainwindow::kControlDeviceSlave, 2);
        else
            app.C_ControlD.MakeCurrent(mainwindow::kControlDeviceMaster, 0);
        // The key is set to the opposite of the expected picture, so the check proves that Cancel
        // repainted it from the current device.
        window->PanelButton(mainwindow::kPanelPtzControl)->SetImageState(1 - c.picture);
        // Requests and messages are cleared for each case, so each case counts only its own two
        // resets and its own message.
        device.ClearRequests();
        messages.clear();
        if (c.secondResetFails)
            device.AddFaultOnRequest("/PTZReset.cgi", 2, devicesim::Fault::Status(500));
        Answer("5", mainwindow::kPtzSelectCancel);
        window->OnPtzControl();
        Settle();
        EXPECT_EQ(device.RequestsFor("/PTZReset.cgi").size(), 2u);
        EXPECT_TRUE(device.RequestsFor("/RS485Cmd.cgi").empty());
        EXPECT_EQ(window->PanelButton(mainwindow::kPanelPtzControl)->ImageIndex(), c.picture);
        EXPECT_EQ(app.C_ControlD.IsCurrentMaster(), !c.slaveCurrent);
        EXPECT_EQ(messages, c.secondResetFails ? QStringList{QString::fromUtf8(
                                                     "Komenda nie zostałana wysłana do urządzenia !!")}
                                               : QStringList{});
    }
}

// Three refusals: a number outside the 16 slaves, a selection whose RS485 command is answered 500,
// and a guest of an R43T, who never sees the dialog.
TEST_F(PtzSelectGuiTest, RefusalsAndTheGate) {
    // AimAtPtzRecorder links slaves 1 to 16, so 17 is refused before any RS485 command is sent.
    Answer("17", mainwindow::kPtzSelectOk);
    window->OnPtzControl();
    Settle();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Numer PTZ jest nieprawidłowy.")});
    EXPECT_TRUE(device.RequestsFor("/RS485Cmd.cgi").empty());

    messages.clear();
    // With /RS485Cmd.cgi answered 500, selecting slave 3 shows one message, leaves the master
    // current and keeps the key's picture at 0.
    device.AddFault("/RS485Cmd.cgi", devicesim::Fault::Status(500));
    Answer("3", mainwindow::kPtzSelectOk);
    window->OnPtzControl();
    Settle();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(app.C_ControlD.IsCurrentMaster()) << "a refused selection changes nothing";
    EXPECT_EQ(window->PanelButton(mainwindow::kPanelPtzControl)->ImageIndex(), 0);
    EXPECT_EQ(app.w_MarkerCountdown.load(), 2);

    // A guest of an R43T: nothing at all.
    device.ClearRequests();
    // Product R43T with user level index 2: the press returns before the runner and before any
    // request, so asked stays false and the simulator log stays empty.
    app.str_ProductID = "R43T";
    app.by_UserLevelIndex = 2;
    bool asked = false;
    window->SetPtzDialogRunner([&asked](PtzSelectDialog&) {
        asked = true;
        return 2;
    });
    window->OnPtzControl();
    Settle();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(device.Requests().empty());
}

TEST_F(PtzSelectGuiTest, DialogKeepsDigitsAndStaysOpenWithoutANumber) {
    // Built directly rather than through the window's runner; the ordinal 3 shows as "4" by the
    // same plus-one rule.
    PtzSelectDialog dialog(false, 3, 1.0f, window.get());
    EXPECT_EQ(dialog.windowTitle(), "Select PTZ device");
    EXPECT_EQ(dialog.NumberEdit()->text(), "4");
    EXPECT_EQ(dialog.ExitButton()->toolTip(), QString::fromUtf8("Powrót do głównego okna "));
    dialog.show();
    // Typing a letter leaves the text as it was, so the field keeps digits only.
    QTest::keyClicks(dialog.NumberEdit(), "x");
    EXPECT_EQ(dialog.NumberEdit()->text(), "4");
    // An empty or overflowing number gets the standard integer prompt.
    QStringList prompts;
    dialog.SetMessageSink([&prompts](const QString& text) { prompts << text; });
    // An empty field and a number too long for an int are both refused: the dialog stays visible
    // with result 0 and sends one prompt to the sink.
    for (const char* text : {"", "99999999999"}) {
        dialog.NumberEdit()->setText(QString::fromLatin1(text));
        dialog.OnOK();
        EXPECT_TRUE(dialog.isVisible()) << text;
        EXPECT_EQ(dialog.result(), 0) << text;
    }
    EXPECT_EQ(prompts, (QStringList{"Please enter an integer.", "Please enter an integer."}));
}

TEST_F(PtzSelectGuiTest, AClickInTheVideoAreaPointsTheCamera) {
    app.C_ControlD.MakeCurrent(mainwindow::kControlDeviceSlave, 0);
    // Window coordinates: x = 167 lies 5 pixels into the fourth 40-pixel column right of 42, and y
    // = 177 lies 5 pixels into the third 38-pixel row below 96.
    app.w_ClickPosX = 42 + 3 * 40 + 5;
    app.w_ClickPosY = 96 + 2 * 38 + 5;
    window->OnPostPtzPosition();
    Settle();
    // The length 10 is given explicitly because the body contains a zero byte, which would end a
    // plain C string early.
    EXPECT_EQ(LastRs485Body(), std::string("\x07\xD0\x00\x3C\x52\x23\x00\x81\x01\x32", 10));
    // A click sets the marker countdown to 4; WindowInputGuiTest shows it drop to 3 once a picture
    // is displayed.
    EXPECT_EQ(app.w_MarkerCountdown.load(), 4);
}

}  // namespace
