// The camera and timer record pages offscreen: rows by product, the row
// editor's fields, edits that live in the working copies only, and the timer
// rows by firmware.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "config/PageDevice.h"
#include "config/gui/CameraEntryDialog.h"
#include "config/gui/CameraEntryDialogTemplate.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "config/gui/CameraPage.h"
#include "config/gui/CameraPageTemplate.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/PageRoutine.h"
#include "config/gui/IndexedCombo.h"
#include "config/gui/TimerRecordPage.h"
#include "config/gui/TimerRecordPageTemplate.h"
#include "gui/StringText.h"
#include "support/ChildWidget.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

namespace config {
namespace {

using testutil::Child;
using testutil::RunRoutine;

// The camera page with the editor driven by the test instead of the person.
class ScriptedCameraPage : public CameraPage {
public:
    using CameraPage::CameraPage;
    // The script decides each editor run. It may read and change the dialog's fields, and its
    // return value picks Accepted (true) or Rejected (false). It must be set before any edit
    // reaches RunEditor, because calling an empty std::function throws std::bad_function_call.
    std::function<bool(CameraEntryDialog&)> script;

protected:
    // Stands in for the modal run. The page's edit path goes on with the dialog as the script left
    // it, and no event loop waits for a person.
    std::optional<int> RunEditor(CameraEntryDialog& editor) override {
        return script(editor) ? QDialog::Accepted : QDialog::Rejected;
    }
};

// Collects the text of every column of one top-level row, in column order. The row must exist,
// since topLevelItem returns null past the last row.
QStringList RowTexts(QTreeWidget* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->topLevelItem(row)->text(column);
    return texts;
}

// The dialog gets row number 15 and a filled sample row. The same pair feeds the geometry check's
// factory and the instance that is shown and clicked.
TEST(CameraEntryDialog, StandsWhereItsTemplatePutsItWithNothingCut) {
    const CameraRow row{"FRONT DOOR", 128, 255, 64, 9, 1, 0};
    testutil::ExpectTemplateGeometry(kCameraEntryDialogTemplate,
                                     [&] { return std::make_unique<CameraEntryDialog>(15, row); });
    CameraEntryDialog dialog(15, row);
    dialog.show();
    testutil::ExpectNothingCut(dialog, "camera-entry-dialog");
    testutil::ExpectClicksAtTheirPlaces(dialog, kCameraEntryDialogTemplate, "camera-entry-dialog");
}

TEST(CameraPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    // The product and firmware strings pick the simulated device. OpenSet gives the working copies
    // that the page reads its rows from.
    testutil::PageDevice run("R41T", "1058");
    auto set = run.OpenSet();
    testutil::ExpectTemplateGeometry(kCameraPageTemplate, [&] { return std::make_unique<CameraPage>(*set); });
    CameraPage page(*set);
    page.show();
    testutil::ExpectNothingCut(page, "camera-page");
    testutil::ExpectClicksAtTheirPlaces(page, kCameraPageTemplate, "camera-page");
}

TEST(CameraPage, RowsAndTheEditorsFields) {
    testutil::PageDevice run("R43T", "1058");
    testutil::ConfigMessageCapture messages;
    auto set = run.OpenSet();
    ScriptedCameraPage page(*set);
    page.show();
    QTreeWidget* table = page.Table();
    // R43T shows four camera rows, while R42T in the next test shows eight.
    ASSERT_EQ(table->topLevelItemCount(), 4);
    EXPECT_EQ(table->headerItem()->text(4), session::LoadText(8563));
    const CameraRow third = LoadCameraRow(*set, 2);
    // The stored covert value 5 has no entry in the combo. The editor below therefore opens with
    // index -1, and the accepted edit must still keep 5 in the row.
    EXPECT_EQ(third.covert, 5);
    EXPECT_EQ(RowTexts(table, 2)[0], " 3");
    EXPECT_EQ(RowTexts(table, 2)[6], "NO");

    // Typing "ab-1" must show "AB1". Inserting "CAMERA12" must end as "CAMERA" once textEdited
    // reaches the field's handler. Typing "300" into brightness must show 255.
    page.script = [&](CameraEntryDialog& editor) {
        EXPECT_EQ(Child<QComboBox>(editor, "covert")->currentIndex(), -1);
        EXPECT_EQ(Child<QLabel>(editor, "row")->text(), "3");
        auto* name = Child<QLineEdit>(editor, "name");
        name->clear();
        QTest::keyClicks(name, "ab-1");
        EXPECT_EQ(name->text(), "AB1");
        name->selectAll();
        name->insert("CAMERA12");
        emit name->textEdited(name->text());
        EXPECT_EQ(name->text(), "CAMERA");
        auto* brightness = Child<QLineEdit>(editor, "brightness");
        brightness->clear();
        QTest::keyClicks(brightness, "300");
        EXPECT_EQ(brightness->text(), "255");
        return true;
    };
    // Row index 2 is shown as " 3", and the editor's row label reads "3". Selecting it before
    // EditSelectedRow makes the editor open on that row.
    table->topLevelItem(2)->setSelected(true);
    page.EditSelectedRow();
    // The accepted edit raises exactly one message, text 4112.
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4112)});
    // The working copy already holds the new name and brightness, and the table's name column
    // shows the new name. Nothing has been sent yet.
    const CameraRow edited = LoadCameraRow(*set, 2);
    EXPECT_EQ(edited.name, "CAMERA");
    EXPECT_EQ(edited.brightness, 255);
    EXPECT_EQ(edited.covert, 5);
    EXPECT_EQ(RowTexts(table, 2)[1], "CAMERA");

    // Exit: nothing reaches the device or the session's blocks.
    set.reset();
    // Dropping the set ends the working copies. A fresh OpenSet must read row 2 exactly as it was
    // before the edit, and the device must have received no store.
    auto next = run.OpenSet();
    EXPECT_EQ(LoadCameraRow(*next, 2), third);
    EXPECT_TRUE(run.Stores().empty());
}

TEST(CameraPage, NoRowOrEscapeChangesNothing) {
    testutil::PageDevice run("R42T", "1058");
    testutil::ConfigMessageCapture messages;
    auto set = run.OpenSet();
    ScriptedCameraPage page(*set);
    page.show();
    // R42T lists eight rows, none selected.
    EXPECT_EQ(page.Table()->topLevelItemCount(), 8);
    // Edit with nothing selected only raises text 4046. The unset script is never called, which
    // shows that no editor ran.
    QTest::mouseClick(page.EditButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4046)});
    // A double click beside the rows with none selected: the same message.
    page.resize(600, 600);
    // After the resize the viewport is taller than the eight rows. A point 3 pixels above its
    // bottom edge then lies below every row, which the itemAt check confirms.
    const QPoint beside(5, page.Table()->viewport()->height() - 3);
    ASSERT_EQ(page.Table()->itemAt(beside), nullptr);
    QTest::mouseDClick(page.Table()->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(messages.texts, QStringList(2, session::LoadText(4046)));
    // This script types into hue and returns false, so the page must drop the whole edit.
    page.script = [](CameraEntryDialog& editor) {
        QTest::keyClicks(Child<QLineEdit>(editor, "hue"), "9");
        return false;
    };
    page.Table()->topLevelItem(0)->setSelected(true);
    page.EditSelectedRow();
    // Block 13 of the working copies stays unmarked after the cancelled edit.
    EXPECT_FALSE(set->Changed(13));
    // Applying the camera routine with nothing changed returns 1 and sends no store.
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::Camera), 1);
    EXPECT_TRUE(run.Stores().empty());
}

TEST(TimerRecordPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::PageDevice device("R41T", "1058");
    auto set = device.OpenSet();
    testutil::ExpectTemplateGeometry(kTimerRecordPageTemplate, [&] { return std::make_unique<TimerRecordPage>(*set); });
    TimerRecordPage page(*set);
    page.show();
    testutil::ExpectNothingCut(page, "timer-record-page");
}

// The same product on firmware 1057 and on 1058 decides whether the timer rows can be used at all.
TEST(TimerRecordPage, RowsByFirmwareAndApply) {
    {
        testutil::PageDevice old("R41T", "1057");
        auto set = old.OpenSet();
        TimerRecordPage page(*set);
        page.show();
        // On 1057 the page takes no part in Apply, and its day combo is disabled with nothing
        // selected.
        EXPECT_FALSE(page.Contributes());
        EXPECT_FALSE(Child<QComboBox>(page, "day1")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(page, "day1")->currentIndex(), -1);
    }
    testutil::PageDevice run("R41T", "1058");
    // Block 15 is taken from the device before the page opens, so the store after Apply can be
    // compared byte for byte.
    const auto before = run.DeviceBlock(15);
    auto set = run.OpenSet();
    TimerRecordPage page(*set);
    page.show();
    // These values are read from the stored block. start1 shows "08 : 48", day6 holds a value with
    // no list entry (index -1), and day2 reads MON-FRI.
    EXPECT_EQ(Child<QTimeEdit>(page, "start1")->text(), "08 : 48");
    EXPECT_EQ(Child<QComboBox>(page, "day6")->currentIndex(), -1);
    EXPECT_EQ(Child<QComboBox>(page, "day2")->currentText(), "MON-FRI");
    // The untouched page applies and sends no store.
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::TimerRecord), 1);
    EXPECT_TRUE(run.Stores().empty());

    // setCurrentIndex does not emit activated, so the test emits it by hand. This lets the page's
    // handler take day index 10.
    auto* day = Child<IndexedCombo>(page, "day1");
    day->setCurrentIndex(10);
    emit day->activated(10);
    // Each time is stored as two bytes, minute then hour. 17:05 becomes 0x05 and 0x11 (17), and
    // 18:00 becomes 0x00 and 0x12 (18).
    Child<QTimeEdit>(page, "start1")->setTime(QTime(17, 5));
    Child<QTimeEdit>(page, "end1")->setTime(QTime(18, 0));
    EXPECT_EQ(RunRoutine(page, run, *set, ApplyRoutine::TimerRecord), 1);
    ASSERT_EQ(run.Stores().size(), 1u);
    // Only five bytes may differ from the block read before: 87 for day1, 94 and 95 for start1,
    // and 108 and 109 for end1.
    auto expected = before;
    expected[87] = 10;
    expected[94] = 0x05;
    expected[95] = 0x11;
    expected[108] = 0x00;
    expected[109] = 0x12;
    EXPECT_EQ(run.DeviceBlock(15), expected);  // day 11 and time 0x1E00 stay
}

}  // namespace
}  // namespace config
