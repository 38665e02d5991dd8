// The detection and alarm pages offscreen against the simulated device: rows
// and labels by product and capability, the editor's accepted and cancelled
// edits in the working copies, the channel brought onto the picture before
// the editor shows, and the alarm page's reactions, lists, video sources and
// settings on Apply.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "config/PageDevice.h"
#include "config/gui/AlarmPageTemplate.h"
#include "config/gui/AlarmPropertyPage.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/PageRoutine.h"
#include "config/gui/DetectionPage.h"
#include "config/gui/DetectionPageTemplate.h"
#include "config/gui/MotionAreaDialog.h"
#include "config/gui/SheetRun.h"
#include "fakes/FakeFrameDisplay.h"
#include "fakes/TestPictures.h"
#include "session/devices/ControlFile.h"
#include "support/ChildWidget.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "support/WaitUntil.h"
#include "support/WaitWithEvents.h"

namespace config {
namespace {

using testutil::Child;
using testutil::RunRoutine;

// The detection page with the editor driven by the test instead of the person.
class ScriptedDetectionPage : public DetectionPage {
public:
    using DetectionPage::DetectionPage;
    // The script decides each editor run. It may read and change the dialog, and its return value
    // picks Accepted (true) or Rejected (false). It must be set before an edit reaches RunEditor.
    std::function<bool(MotionAreaDialog&)> script;

protected:
    // Stands in for the modal run, so the page goes on with the dialog as the script left it.
    std::optional<int> RunEditor(MotionAreaDialog& editor) override {
        return script(editor) ? QDialog::Accepted : QDialog::Rejected;
    }
};

// Text of one cell. The row must exist, since topLevelItem returns null past the end.
QString Cell(QTreeWidget* table, int row, int column) { return table->topLevelItem(row)->text(column); }

// Clearing first leaves only the given row selected. EditSelectedRow then opens the editor on that
// row and not on one still selected by an earlier call.
void Edit(RowTablePage& page, int row) {
    page.Table()->clearSelection();
    page.Table()->topLevelItem(row)->setSelected(true);
    page.EditSelectedRow();
}

// Unlike the camera page, the detection page also takes the app data, which its editor uses for
// the picture.
TEST(DetectionPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::PageDevice run("R41T", "1058");
    auto set = run.OpenSet();
    testutil::ExpectTemplateGeometry(kDetectionPageTemplate,
                                     [&] { return std::make_unique<DetectionPage>(*set, run.app); });
    DetectionPage page(*set, run.app);
    page.show();
    testutil::ExpectNothingCut(page, "detection-page");
    testutil::ExpectClicksAtTheirPlaces(page, kDetectionPageTemplate, "detection-page");
}

TEST(DetectionPage, RowsAndAlarmNamesByCapability) {
    // Capability 0x00 and 0x80 run in turn on the same product. Only the alarm names change
    // between them: row 1's alarm reads N.C. with 0x80 and HIGH with 0.
    for (const std::uint32_t capability : {0x00u, 0x80u}) {
        // The lambda sets the capability on the profile before the simulated device opens.
        testutil::PageDevice run("R42T", "1058",
                                 [capability](devicesim::DeviceProfile& p) { p.SetCapability(capability); });
        auto set = run.OpenSet();
        ScriptedDetectionPage page(*set, run.app);
        page.show();
        QTreeWidget* table = page.Table();
        ASSERT_EQ(table->topLevelItemCount(), 8);
        EXPECT_EQ(table->headerItem()->text(1), "DETEKC");
        EXPECT_EQ(table->headerItem()->text(2), "LS");
        EXPECT_EQ(table->headerItem()->text(6), "ALARM");
        // Row numbers are shown with a leading space, " 3" for index 2.
        EXPECT_EQ(Cell(table, 2, 0), " 3");
        EXPECT_EQ(Cell(table, 1, 1), "ON");
        EXPECT_EQ(Cell(table, 2, 5), "6");  // RE
        // The header cells and most cells are the same for both capabilities. Row 4's alarm column
        // reads OFF.
        EXPECT_EQ(Cell(table, 1, 6), capability ? "N.C." : "HIGH");
        EXPECT_EQ(Cell(table, 4, 6), "OFF");

        // Type 7 opens with no selection and stays 7 through an accepted edit.
        page.script = [&](MotionAreaDialog& editor) {
            // Row 4 holds alarm type 7, which matches no combo item, so the editor opens with
            // index -1. Item 1 still carries the capability's name.
            EXPECT_EQ(Child<QComboBox>(editor, "alarmType")->currentIndex(), -1);
            EXPECT_EQ(Child<QComboBox>(editor, "alarmType")->itemText(1), capability ? "N.C." : "HIGH");
            return true;
        };
        Edit(page, 4);
        // Accepting with no change keeps type 7 and leaves blocks 11 and 13 unmarked in the
        // working copies.
        EXPECT_EQ(LoadDetectionRow(*set, 4).alarmType, 7);
        EXPECT_FALSE(set->Changed(11));
        EXPECT_FALSE(set->Changed(13));
    }
}

TEST(DetectionPage, AClickedCellIsStoredInDvrliveAlone) {
    testutil::PageDevice run("R42T", "1058");
    // The app's image size is 640x228, and the fake display serves a 640x456 quadrant picture.
    // These give the picture the editor shows after Set Area.
    run.app.w_ImageWidth = 640;
    run.app.w_ImageHeight = 228;
    testutil::FakeFrameDisplay display(run.app, testpictures::QuadrantPicture(640, 456), 640, 456);
    // Blocks 13 and 11 are read before the page opens, so the stores after Apply can be compared
    // byte for byte.
    const auto live = run.DeviceBlock(13);
    const auto alarm = run.DeviceBlock(11);
    auto set = run.OpenSet();
    ScriptedDetectionPage page(*set, run.app);
    page.show();
    // The script starts the feed with OnSetArea and waits, handling events, until a picture is
    // shown. It then clicks 5,5 inside the picture's top-left corner, which toggles the first
    // cell.
    page.script = [&](MotionAreaDialog& editor) {
        editor.show();
        editor.OnSetArea();
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return editor.PictureShown(); }));
        QTest::mouseClick(&editor, Qt::LeftButton, {}, editor.PictureRect().topLeft() + QPoint(5, 5));
        return true;
    };
    Edit(page, 2);
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::Detection), 1);
    // Exactly one store must go out, to the DVRLIVE option.
    const auto stores = run.Stores();
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_NE(stores[0].target.find("Option=DVRLIVE"), std::string::npos);
    auto expected = live;
    // Only bit 0 of byte 437 of block 13 flips, and block 11 on the device stays as read.
    expected[437] ^= 0x01;
    EXPECT_EQ(run.DeviceBlock(13), expected);
    EXPECT_EQ(run.DeviceBlock(11), alarm);
}

TEST(DetectionPage, CancelledOrNotAppliedEditsChangeNothing) {
    testutil::PageDevice run("R43T", "1058");
    testutil::ConfigMessageCapture messages;
    auto set = run.OpenSet();
    // Row 1 is saved before any edit, so the check after the page closes can compare it.
    const DetectionRow before = LoadDetectionRow(*set, 1);
    {
        ScriptedDetectionPage page(*set, run.app);
        page.show();
        ASSERT_EQ(page.Table()->topLevelItemCount(), 4);
        // The Edit button with no row selected raises text 4046 and opens no editor.
        QTest::mouseClick(page.EditButton(), Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{session::LoadText(4046)});

        // Remove All followed by a cancel must leave block 13 unmarked.
        page.script = [](MotionAreaDialog& editor) {
            editor.OnRemoveAll();
            return false;
        };
        Edit(page, 1);
        EXPECT_FALSE(set->Changed(13));

        // Remove All, then ls typed as 9, then accept: the working row must take both changes.
        page.script = [](MotionAreaDialog& editor) {
            editor.OnRemoveAll();
            auto* ls = Child<QLineEdit>(editor, "ls");
            ls->clear();
            QTest::keyClicks(ls, "9");
            return true;
        };
        Edit(page, 1);
        // The working row has ls 9 and area bytes of 0xFF, and the table's column 2 already shows
        // 9.
        const DetectionRow after = LoadDetectionRow(*set, 1);
        EXPECT_EQ(after.ls, 9);
        EXPECT_EQ(after.area[0], 0xFF);
        EXPECT_EQ(Cell(page.Table(), 1, 2), "9");
    }
    // Exit: nothing reaches the device, and the next sheet shows its values.
    set.reset();
    // The page was closed and the set dropped before this point. A fresh set must show row 1 as
    // before, and no store went to the device.
    EXPECT_TRUE(run.Stores().empty());
    auto next = run.OpenSet();
    EXPECT_EQ(LoadDetectionRow(*next, 1), before);
}

TEST(DetectionPage, TheChannelComesOntoThePictureBeforeTheEditorShows) {
    // multiChannel = 1 lets the channel bar later switch to the multi-channel view.
    testutil::PageDevice run("R42T", "1058", [](devicesim::DeviceProfile& p) { p.multiChannel = 1; });
    // The control file declares one device and a CH3 entry. Binding its protocols and adding a
    // master control device gives the page a key to send for row index 2 when the view shows
    // several channels.
    ASSERT_TRUE(mainwindow::ParseControlFile("[DEVICE NUMBER]\n1\n[DEVICE NAME]\nKLT 316 DVR\n"
                                             "[CH3]\n0x02 0x11 0x33\n[EOF]\nEND\n",
                                             run.app.ControlFile)
                    .ok);
    mainwindow::BindControlProtocols(run.app.ControlFile);
    run.app.C_ControlD.AddDevice(9600, 1, mainwindow::kTypeKlt316Dvr, mainwindow::kControlDeviceMaster);
    run.app.C_ControlD.MakeCurrent(mainwindow::kControlDeviceMaster, 0);
    // Selecting channel 5 before the bar is created makes 5 the current channel. Row index 2 (CH3)
    // is then not on the picture.
    run.app.CSettingINI.m_bySelectedChannel = 5;
    run.app.ChannelButtonBar.Create();
    ASSERT_EQ(run.app.ChannelButtonBar.CurrentChannel(), 5);
    auto set = run.OpenSet();
    // This page also gets run.timing, which the channel requests go through.
    ScriptedDetectionPage page(*set, run.app, run.timing);
    page.show();
    // The editor is up while the request goes out.
    const auto waitFor = [&](const char* path) {
        page.script = [&run, path](MotionAreaDialog&) {
            EXPECT_TRUE(testutil::WaitUntil([&] { return !run.Targets(path).empty(); })) << path;
            return false;
        };
    };
    // With channel 5 current, editing row index 2 sends one SetChannel request with CH=3 and no
    // RS485 command.
    waitFor("/SetChannel.cgi");
    Edit(page, 2);
    const auto targets = run.Targets("/SetChannel.cgi");
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_NE(targets[0].find("CH=3"), std::string::npos);
    EXPECT_TRUE(run.Targets("/RS485Cmd.cgi").empty());

    // The bar on the multi-channel view: the panel key of the row instead.
    run.app.ChannelButtonBar.SyncCurrentChannel(0);
    // On the multi-channel view the same edit sends the CH3 entry's bytes 0x11 0x33 in an RS485
    // body instead, and adds no second SetChannel request.
    waitFor("/RS485Cmd.cgi");
    Edit(page, 2);
    // Only the request body is checked, for the two key bytes; the framing around them is not.
    const auto keys = run.device->RequestsFor("/RS485Cmd.cgi");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_NE(std::string(keys[0].body.begin(), keys[0].body.end()).find("\x11\x33"), std::string::npos);
    EXPECT_EQ(run.Targets("/SetChannel.cgi").size(), 1u);
}

TEST(AlarmPropertyPage, StandsWhereItsTemplatePutsItWithNothingCutInEveryFamily) {
    // Each family shows its own rows: a multi-channel DVR the switch to video,
    // a video server the video sources and alarm recording, N5H the recording;
    // a click at any shown control's template place lands on it.
    const struct {
        // The product and firmware pick the family whose rows the page shows.
        const char* product;
        const char* firmware;
        // The grab name labels the geometry and click checks of each case.
        const char* grab;
    } cases[] = {{"R42T", "1058", "alarm-page-dvr"}, {"R47T", "1058", "alarm-page-server"},
                 {"N51H", "1010", "alarm-page-n5h"}, {"G66M", "1010", "alarm-page-g66m"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        // Every case sets multiChannel = 1, so only the product decides which rows show.
        testutil::PageDevice run(c.product, c.firmware, [](devicesim::DeviceProfile& p) { p.multiChannel = 1; });
        auto set = run.OpenSet();
        testutil::ExpectTemplateGeometry(kAlarmPageTemplate,
                                         [&] { return std::make_unique<AlarmPropertyPage>(*set, run.app, 1); });
        AlarmPropertyPage page(*set, run.app, 1);
        page.show();
        testutil::ExpectNothingCut(page, c.grab);

        testutil::ExpectClicksAtTheirPlaces(page, kAlarmPageTemplate, c.grab);
        // A click at the place of "Alarm" / "Odśwież" clears the latched alarm.
        run.app.CRTPHeader.m_wAlarmData = 0x0010;
        // TemplatePlace with id 1068 gives the point where the template puts the clear button.
        // childAt finds whatever widget lies there, and the click must still clear the latched
        // value that was set just before.
        const QPoint clear = testutil::TemplatePlace(*Child<QPushButton>(page, "clearAlarm"), kAlarmPageTemplate, 1068);
        QWidget* hit = page.childAt(clear);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&page, clear));
        EXPECT_EQ(run.app.CRTPHeader.m_wAlarmData.load(), 0u);
    }
}

TEST(AlarmPropertyPage, UntouchedSendsNothingAndUnknownValuesStay) {
    testutil::PageDevice run("R42T", "1058", [](devicesim::DeviceProfile& p) { p.multiChannel = 1; });
    auto set = run.OpenSet();
    AlarmPropertyPage page(*set, run.app, 1);
    page.show();
    auto* time = Child<QComboBox>(page, "time");
    // The time combo has four entries. The stored values show 5 SEC, 4 pictures, email on and ftp
    // off.
    ASSERT_EQ(time->count(), 4);
    EXPECT_EQ(time->currentText(), "5      SEC");
    EXPECT_EQ(Child<QComboBox>(page, "pictures")->currentText(), "4");
    EXPECT_TRUE(Child<QCheckBox>(page, "email")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(page, "ftp")->isChecked());
    // On a multi-channel DVR the recording radios and the video sources are hidden, and only the
    // switch-to-video box shows.
    EXPECT_FALSE(Child<QRadioButton>(page, "recordingOn")->isVisible());
    EXPECT_FALSE(Child<QWidget>(page, "sourceGroup")->isVisible());
    EXPECT_TRUE(Child<QCheckBox>(page, "switchVideo")->isVisible());
    // The untouched page applies and sends no store.
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::Alarm), 1);
    EXPECT_TRUE(run.Stores().empty());

    // "Alarm" / "Odśwież" clears the latched alarm of the frame headers.
    run.app.CRTPHeader.m_wAlarmData = 0x0010;
    // The clear button zeroes the value in the frame header. The click does not need Apply.
    QTest::mouseClick(Child<QPushButton>(page, "clearAlarm"), Qt::LeftButton);
    EXPECT_EQ(run.app.CRTPHeader.m_wAlarmData.load(), 0u);

    // "Email" alone, then "FTP": both; picture size and time stay as they were.
    QTest::mouseClick(Child<QCheckBox>(page, "email"), Qt::LeftButton);
    // A click on the already checked email box leaves it checked.
    EXPECT_TRUE(Child<QCheckBox>(page, "email")->isChecked());
    QTest::mouseClick(Child<QCheckBox>(page, "ftp"), Qt::LeftButton);
    // Adding FTP makes reaction 3, the value with both boxes checked.
    EXPECT_EQ(page.Values().reaction, 3);
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::Alarm), 1);
    // After Apply a single store carries reaction 3 in byte 3. Bytes 5, 6 and 12 are checked at
    // the values that the untouched controls held.
    auto expected = run.DeviceBlock(11);
    ASSERT_EQ(run.Stores().size(), 1u);
    EXPECT_EQ(expected[3], 3);
    EXPECT_EQ(expected[5], 1);
    EXPECT_EQ(expected[6], 15);
    EXPECT_EQ(expected[12], 7);
}

TEST(AlarmPropertyPage, ReactionTogglesAndVideoSourcesOfAServer) {
    testutil::PageDevice run("R47T", "1058");
    auto set = run.OpenSet();
    AlarmPropertyPage page(*set, run.app, 0);
    page.show();
    // The server's stored values give 30 MIN and a picture count with no list entry (index -1).
    // Recording is off, and the switch box is hidden because the server shows no such row.
    EXPECT_EQ(Child<QComboBox>(page, "time")->currentText(), "30     MIN");
    EXPECT_EQ(Child<QComboBox>(page, "pictures")->currentIndex(), -1);
    EXPECT_TRUE(Child<QRadioButton>(page, "recordingOff")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(page, "switchVideo")->isVisible());
    // Each input has one radio per source. Inputs 1 and 3 start on their second source, inputs 2
    // and 4 on their first.
    for (int input = 1; input <= 4; ++input) {
        const bool second = input == 1 || input == 3;
        EXPECT_EQ(Child<QRadioButton>(page, ("source2" + std::to_string(input)).c_str())->isChecked(), second);
        EXPECT_EQ(Child<QRadioButton>(page, ("source1" + std::to_string(input)).c_str())->isChecked(), !second);
    }
    // Turning the input off disables the reaction boxes. Turning it on again brings email back
    // checked and ftp unchecked.
    QTest::mouseClick(Child<QRadioButton>(page, "inputOff"), Qt::LeftButton);
    EXPECT_FALSE(Child<QCheckBox>(page, "email")->isEnabled());
    QTest::mouseClick(Child<QRadioButton>(page, "inputOn"), Qt::LeftButton);
    EXPECT_TRUE(Child<QCheckBox>(page, "email")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(page, "ftp")->isChecked());
    // Picking source22 moves input 2 to its second source and unchecks source12 in the same pair.
    QTest::mouseClick(Child<QRadioButton>(page, "source22"), Qt::LeftButton);
    EXPECT_TRUE(Child<QRadioButton>(page, "source22")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(page, "source12")->isChecked());
    QTest::mouseClick(Child<QRadioButton>(page, "recordingOn"), Qt::LeftButton);
    EXPECT_EQ(page.AlarmRecording(), 1);

    // One store goes out. Byte 3 holds reaction 1 with email alone. Byte 9 reads 0x07, with inputs
    // 1, 2 and 3 on their second source. Bytes 2 and 5 read 12 and 2.
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::Alarm), 1);
    ASSERT_EQ(run.Stores().size(), 1u);
    const auto block = run.DeviceBlock(11);
    EXPECT_EQ(block[3], 1);
    EXPECT_EQ(block[9], 0x07);
    EXPECT_EQ(block[2], 12);
    EXPECT_EQ(block[5], 2);
}

TEST(AlarmPropertyPage, TheSheetTakesBothSettingsOnApply) {
    testutil::SheetRun run("R47T", "1058");
    // The INI values as they stand at Open are what the sheet remembers for a page it never shows.
    run.app.CSettingINI.m_byAlarmTriggerRecord = 1;
    run.app.CSettingINI.m_byAlarmAutoSwitchVideo = 1;
    run.Open();
    // This change comes after Open, so Apply is expected to overwrite it.
    run.app.CSettingINI.m_byAlarmTriggerRecord = 0;  // changed behind the sheet's back
    // The alarm page was never built, so Apply writes back the values from Open.
    run.Apply();
    // The page was never opened: its values, as the sheet opened, go back.
    EXPECT_EQ(run.app.CSettingINI.m_byAlarmTriggerRecord.load(), 1);
    EXPECT_TRUE(run.Stores().empty());

    run.Open();
    // This time the page is shown. Clicking recordingOff, then Apply, sets the trigger INI value
    // to 0, keeps the switch value at 1, and sends nothing to the device.
    auto* page = run.Show<AlarmPropertyPage>(SheetPageId::Alarm);
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(Child<QRadioButton>(*page, "recordingOff"), Qt::LeftButton);
    run.Apply();
    EXPECT_EQ(run.app.CSettingINI.m_byAlarmTriggerRecord.load(), 0);
    EXPECT_EQ(run.app.CSettingINI.m_byAlarmAutoSwitchVideo.load(), 1);
    EXPECT_TRUE(run.Stores().empty());
}

}  // namespace
}  // namespace config
