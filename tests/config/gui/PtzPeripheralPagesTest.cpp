// The PTZ device and peripheral pages offscreen, alone and in the sheet:
// rows by product, the row editor, and the control-device list rebuilt only
// after a store the device took.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "config/PageDevice.h"
#include "config/gui/CPeripheralPage.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/DevicePage.h"
#include "config/gui/DevicePageTemplate.h"
#include "config/gui/IndexedCombo.h"
#include "config/gui/NumberEdit.h"
#include "config/gui/PeripheralPageTemplate.h"
#include "config/gui/SheetRun.h"
#include "config/gui/PtzEntryDialog.h"
#include "config/gui/PtzEntryDialogTemplate.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "fakes/RecordingUiPort.h"
#include "gui/StringText.h"
#include "support/ChildWidget.h"

namespace config {
namespace {

using testutil::Child;

// Runs the row editor through `script` instead of a modal loop. The editor counts as Accepted when
// the script returns true and as Rejected otherwise, so each test can fill the dialog
// synchronously. `script` has to be set before EditSelectedRow reaches the editor, because calling
// an empty std::function throws.
class ScriptedDevicePage : public DevicePage {
public:
    using DevicePage::DevicePage;
    std::function<bool(PtzEntryDialog&)> script;

protected:
    std::optional<int> RunEditor(PtzEntryDialog& editor) override {
        return script(editor) ? QDialog::Accepted : QDialog::Rejected;
    }
};

// setCurrentIndex alone does not emit activated, so the signal is emitted by hand. Handlers
// connected to activated then see the change as if a user had picked the item.
void Pick(IndexedCombo* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The dialog is built with index 15 and its "row" label shows "16", so the label is the index plus
// one.
TEST(PtzEntryDialog, StandsWhereItsTemplatePutsItWithNothingCut) {
    const PtzRow row{1, 12, 1, 115200};
    testutil::ExpectTemplateGeometry(kPtzEntryDialogTemplate,
                                     [&] { return std::make_unique<PtzEntryDialog>(15, row); });
    PtzEntryDialog dialog(15, row);
    dialog.show();
    EXPECT_EQ(Child<QLabel>(dialog, "row")->text(), "16");
    testutil::ExpectNothingCut(dialog, "ptz-entry-dialog");
    testutil::ExpectClicksAtTheirPlaces(dialog, kPtzEntryDialogTemplate, "ptz-entry-dialog");
}

TEST(DevicePage, StandsWhereItsTemplatePutsItWithNothingCut) {
    // The R41T product on firmware 1058 loads a table of 16 rows.
    testutil::PageDevice run("R41T", "1058");
    auto set = run.OpenSet();
    testutil::ExpectTemplateGeometry(kDevicePageTemplate, [&] { return std::make_unique<DevicePage>(*set); });
    DevicePage page(*set);
    page.show();
    ASSERT_EQ(page.Table()->topLevelItemCount(), 16);
    testutil::ExpectNothingCut(page, "device-page");
}

// The loaded rows carry values that the editor's lists do not hold. Accepting the editor without
// touching those lists must keep the row's own value rather than an empty choice.
TEST(DevicePage, RowsAndTheEditorKeepWhatTheListsLack) {
    testutil::PageDevice run("R43T", "1058");
    auto set = run.OpenSet();
    ScriptedDevicePage page(*set);
    page.show();
    QTreeWidget* table = page.Table();
    ASSERT_EQ(table->topLevelItemCount(), 4);
    EXPECT_EQ(table->topLevelItem(0)->text(1), "CAMERA");  // type 3
    EXPECT_EQ(table->topLevelItem(1)->text(4), "1200");
    // The header text of column 3 comes from the string table, not from a literal.
    EXPECT_EQ(table->headerItem()->text(3), session::LoadText(8542));

    page.script = [](PtzEntryDialog& editor) {
        // Index -1 shows the row's type is not among the combo's items. After acceptance, the type
        // must still read 3.
        EXPECT_EQ(Child<QComboBox>(editor, "type")->currentIndex(), -1);
        auto* id = Child<QLineEdit>(editor, "address");
        id->clear();
        QTest::keyClicks(id, "300");
        // Typing "300" into the address box leaves "255" in it, and that clamped value is what the
        // row stores.
        EXPECT_EQ(id->text(), "255");
        return true;
    };
    // EditSelectedRow works on the selected row, so the selection has to come first.
    table->topLevelItem(0)->setSelected(true);
    page.EditSelectedRow();
    EXPECT_EQ(page.Rows()[0].type, 3);
    EXPECT_EQ(page.Rows()[0].address, 255);

    page.script = [](PtzEntryDialog& editor) {
        EXPECT_EQ(Child<QComboBox>(editor, "speed")->currentIndex(), -1);
        // The speed list starts at 2400 (padded with spaces), so the row's 1200 baud has no item.
        // Both the stored row and the cell text must stay at 1200.
        EXPECT_EQ(Child<QComboBox>(editor, "speed")->itemText(0), "    2400");
        return true;
    };
    table->clearSelection();
    table->topLevelItem(1)->setSelected(true);
    page.EditSelectedRow();
    EXPECT_EQ(page.Rows()[1].baud, 1200u);
    EXPECT_EQ(table->topLevelItem(1)->text(4), "1200");
}

// Three paths must leave the page unchanged: editing with nothing selected, double-clicking empty
// space, and an editor that is rejected after a pick.
TEST(DevicePage, EscapeOrNoRowChangesNothing) {
    testutil::PageDevice run("R42T", "1058");
    testutil::ConfigMessageCapture messages;
    auto set = run.OpenSet();
    ScriptedDevicePage page(*set);
    page.show();
    EXPECT_EQ(page.Table()->topLevelItemCount(), 8);
    page.EditSelectedRow();
    // With no row selected, EditSelectedRow shows message 4046 once.
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4046)});
    // A double click with no row selected does nothing.
    page.resize(600, 600);
    // The page is enlarged so that, with eight rows, a point 3 pixels above the viewport's bottom
    // hits no item. The ASSERT confirms this before the double click relies on it.
    const QPoint beside(5, page.Table()->viewport()->height() - 3);
    ASSERT_EQ(page.Table()->itemAt(beside), nullptr);
    QTest::mouseDClick(page.Table()->viewport(), Qt::LeftButton, {}, beside);
    // The list is still the single earlier message, so the double click on empty space added none.
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4046)});
    page.script = [](PtzEntryDialog& editor) {
        // The type pick is made and then the editor is rejected, so the pick must be discarded.
        Pick(Child<IndexedCombo>(editor, "type"), 1);
        return false;
    };
    page.Table()->topLevelItem(3)->setSelected(true);
    page.EditSelectedRow();
    EXPECT_FALSE(page.Modified());
    ApplyRoutines routines;
    page.AddSendRoutines(routines);
    // ApplyRoutines is indexed by ApplyRoutine. A false Device slot means Apply would send nothing
    // to the device for this page.
    EXPECT_FALSE(routines[static_cast<std::size_t>(ApplyRoutine::Device)]);
}

TEST(CPeripheralPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::PageDevice run("R47T", "1010");
    auto set = run.OpenSet();
    testutil::ExpectTemplateGeometry(kPeripheralPageTemplate, [&] { return std::make_unique<CPeripheralPage>(*set); });
    CPeripheralPage page(*set);
    page.show();
    testutil::ExpectNothingCut(page, "peripheral-page");
}

TEST(CPeripheralPage, ShowsUnknownCodesAsTheFirstItem) {
    testutil::PageDevice run("R47T", "1010");
    auto set = run.OpenSet();
    CPeripheralPage page(*set);
    page.show();
    // These texts follow from the device block that R47T on 1010 loads.
    EXPECT_EQ(Child<QComboBox>(page, "model1")->currentText(), "PTZ(P-D)");
    EXPECT_EQ(Child<QComboBox>(page, "model2")->currentText(), "CAMERA");
    EXPECT_EQ(Child<QComboBox>(page, "speed1")->currentText(), "2400");
    EXPECT_EQ(Child<QLineEdit>(page, "id2")->text(), "2");
}

// OK with the ID emptied asks for a number and keeps the editor open.
TEST(PtzEntryDialog, AnEmptiedIdIsAskedForAndTheEditorStaysOpen) {
    // The first OK with an empty ID shows only the integer prompt and leaves the dialog Rejected
    // and open. After "7" is typed, the second OK accepts and the message count stays at 1.
    testutil::ConfigMessageCapture messages;
    PtzEntryDialog dialog(0, PtzRow{1, 12, 1, 9600});
    dialog.show();
    auto* id = Child<QLineEdit>(dialog, "address");
    id->clear();
    QTest::mouseClick(Child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{QString::fromLatin1(kIntegerPromptText)});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    QTest::keyClicks(id, "7");
    QTest::mouseClick(Child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Row().address, 7);
    EXPECT_EQ(messages.texts.size(), 1);
}

using testutil::SheetRun;

// Makes row 3 a Pelco-D PTZ in the sheet's own (modal) editor.
void EditThirdRow(DevicePage& page) {
    // Row index 2 is the third row, matching slave index 2 checked below.
    page.Table()->topLevelItem(2)->setSelected(true);
    // EditSelectedRow blocks in the sheet's modal loop, so the work is queued first. It then runs
    // inside that loop, finds the editor as the active modal widget, picks index 1 for type and
    // for protocol, and accepts.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<PtzEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        Pick(editor->findChild<IndexedCombo*>("type"), 1);
        Pick(editor->findChild<IndexedCombo*>("protocol"), 1);
        editor->accept();
    });
    page.EditSelectedRow();
}

// Three sheets run in turn. An untouched Apply stores nothing. A store the device refuses (status
// 500 on /SetSysCfg.cgi) shows message box 4012 and leaves the control-device list as it was. An
// accepted store rebuilds the list.
TEST(PtzPagesInTheSheet, TheControlDeviceListFollowsAStoredBlock) {
    {
        SheetRun untouched("R43T", "1058");
        untouched.Open();
        ASSERT_NE(untouched.Show<DevicePage>(SheetPageId::Device), nullptr);
        untouched.Apply();
        EXPECT_TRUE(untouched.Stores().empty());
    }
    {
        fakes::RecordingUiPort ui;
        SheetRun refused("R43T", "1058");
        refused.app.SetUiPort(&ui);
        refused.Open();
        auto* page = refused.Show<DevicePage>(SheetPageId::Device);
        // Taken before the edit, so the comparison after Apply shows the refused store changed
        // nothing in the list.
        const auto before = refused.app.C_ControlD.Snapshot();
        refused.device->AddFault("/SetSysCfg.cgi", devicesim::Fault::Status(500));
        EditThirdRow(*page);
        ASSERT_TRUE(page->Modified());
        refused.Apply();
        EXPECT_EQ(ui.Calls(), std::vector<std::string>{"msgbox:4012"});
        EXPECT_EQ(refused.app.C_ControlD.Snapshot(), before);
    }
    SheetRun run("R43T", "1058");
    run.Open();
    EditThirdRow(*run.Show<DevicePage>(SheetPageId::Device));
    run.Apply();
    ASSERT_EQ(run.Stores().size(), 1u);
    // Slave 2 is the edited third row, now of the Pelco PTZ type.
    EXPECT_EQ(run.app.C_ControlD.GetSlaveType(2), mainwindow::kTypePtzPelco);
}

// A peripheral ID change rebuilds the control-device list after the store. A speed change is
// stored but leaves the list equal to its earlier snapshot.
TEST(PtzPagesInTheSheet, PeripheralIdsRebuildTheListSpeedsDoNot) {
    SheetRun run("R47T", "1010");
    run.Open();
    auto* page = run.Show<CPeripheralPage>(SheetPageId::Peripheral);
    ASSERT_NE(page, nullptr);
    auto* id = Child<QLineEdit>(*page, "id2");
    id->clear();
    QTest::keyClicks(id, "9");
    run.Apply();
    ASSERT_EQ(run.Stores().size(), 1u);
    // Byte 13 of block 16 holds device 2's ID, so it goes from the loaded value to 9. List entry 1
    // then carries address 9.
    EXPECT_EQ(run.DeviceBlock(16)[13], 9);
    const auto list = run.app.C_ControlD.Snapshot();
    EXPECT_EQ(list.entries[0].byType, 25);
    EXPECT_EQ(list.entries[1].byType, 12);
    EXPECT_EQ(list.entries[1].byAddress, 9);

    SheetRun speed("R47T", "1010");
    speed.Open();
    // Speed index 4 on device 2; the block is still stored once.
    Pick(Child<IndexedCombo>(*speed.Show<CPeripheralPage>(SheetPageId::Peripheral), "speed2"), 4);
    const auto before = speed.app.C_ControlD.Snapshot();
    speed.Apply();
    ASSERT_EQ(speed.Stores().size(), 1u);
    EXPECT_EQ(speed.app.C_ControlD.Snapshot(), before);
}

// An ID outside 0-255, or emptied, is asked for when the page is left and on
// Apply, device 2's before device 1's; the values after it in the exchange
// keep what they held, those before it are taken.
TEST(PtzPagesInTheSheet, PeripheralIdsAreAskedForOnLeavingAndOnApply) {
    // Device 1's ID is typed as 300, which is not clamped, and device 2's ID is emptied. Leaving
    // the page is refused twice: first with the integer prompt for device 2, then, once 7 is
    // typed, with the range prompt for device 1.
    SheetRun run("R47T", "1010");
    testutil::ConfigMessageCapture messages;
    run.Open();
    auto* page = run.Show<CPeripheralPage>(SheetPageId::Peripheral);
    ASSERT_NE(page, nullptr);
    const auto loaded = run.DeviceBlock(16);
    auto* id1 = Child<QLineEdit>(*page, "id1");
    auto* id2 = Child<QLineEdit>(*page, "id2");
    id1->clear();
    QTest::keyClicks(id1, "300");
    // Unlike the row editor, this field keeps out-of-range text until the values are exchanged.
    EXPECT_EQ(id1->text(), "300") << "kept as typed until the exchange";
    id2->clear();
    const QString range = IntegerRangePrompt(0, 255);
    const QString integer = QString::fromLatin1(kIntegerPromptText);

    // SetActivePage returns false and the page stays active while an ID is refused.
    EXPECT_FALSE(run.sheet->SetActivePage(0));
    EXPECT_EQ(run.sheet->GetActivePage(), page);
    EXPECT_EQ(messages.texts, QStringList{integer}) << "device 2's ID first";
    QTest::keyClicks(id2, "7");
    EXPECT_FALSE(run.sheet->SetActivePage(0));
    EXPECT_EQ(messages.texts, (QStringList{integer, range}));
    EXPECT_EQ(run.sheet->GetActivePage(), page);

    // Apply: the speed before the refused ID is stored, the model after it is not.
    Pick(Child<IndexedCombo>(*page, "speed1"), 3);
    Pick(Child<IndexedCombo>(*page, "model2"), 4);
    // Apply repeats the range prompt for device 1 and still makes one store.
    run.Apply();
    EXPECT_EQ(messages.texts, (QStringList{integer, range, range}));
    ASSERT_EQ(run.Stores().size(), 1u);
    const auto stored = run.DeviceBlock(16);
    // Speed index 3 is 19200. It is stored low byte first: 19200 is 75 × 256, so byte 4 is 0 and
    // byte 5 is 75.
    EXPECT_EQ(stored[4], 19200 & 0xFF);
    EXPECT_EQ(stored[5], 19200 >> 8);
    EXPECT_EQ(stored[13], 7);
    // Bytes 12 and 3 keep their loaded values, while the speed picked before the refused ID and
    // device 2's ID 7 are written.
    EXPECT_EQ(stored[12], loaded[12]);
    EXPECT_EQ(stored[3], loaded[3]);
}

}  // namespace
}  // namespace config
