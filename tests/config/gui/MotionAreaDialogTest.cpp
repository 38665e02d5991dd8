// The motion-area editor offscreen, fed by a fake frame display: the picture
// shown at display size, clicks and the two buttons on the mask, the number
// fields and alarm names, and closing while the feed stalls.

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "config/gui/MotionAreaDialog.h"
#include "config/gui/MotionAreaDialogTemplate.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/NumberEdit.h"
#include "config/motion/MotionOverlay.h"
#include "fakes/FakeFrameDisplay.h"
#include "fakes/TestPictures.h"
#include "support/ChildWidget.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "support/WaitWithEvents.h"

namespace config {
namespace {

using testutil::Child;

// Turn the colour structs' r, g and b fields into a QColor for comparing grabbed pixels.
QColor Screen(BgrColour c) { return QColor(c.r, c.g, c.b); }
QColor Screen(testpictures::Bgr c) { return QColor(c.r, c.g, c.b); }
// Reorders a test picture colour into a BgrColour, so it can be passed to TintRemoved.
BgrColour Colour(testpictures::Bgr c) { return {c.b, c.g, c.r}; }

// The app data an editor needs without a device. Video mode and size family are set to the same
// value, and the image size is 640x228.
struct EditorRun {
    explicit EditorRun(std::uint8_t videoMode = 0, std::uint32_t capability = 0) {
        app.by_VideoMode = videoMode;
        app.by_VideoSizeFamily = videoMode;
        app.dw_DeviceCapability = capability;
        app.w_ImageWidth = 640;
        app.w_ImageHeight = 228;
    }
    // Each EditorRun owns its own AppData, so every test and loop pass starts fresh.
    session::AppData app;
};

// A row with known values in every field that the editor shows.
DetectionRow SampleRow() {
    DetectionRow row;
    row.detection = 1;
    row.ls = 3;
    row.ss = 4;
    row.ts = 5;
    row.re = 20;
    row.alarmType = 1;
    // 0x81 sets two bits in byte 5, so the mask starts neither all clear nor all set.
    row.area[5] = 0x81;
    return row;
}

TEST(MotionAreaDialog, StandsWhereItsTemplatePutsItWithNothingCut) {
    EditorRun run;
    testutil::ExpectTemplateGeometry(kMotionAreaDialogTemplate, [&] {
        return std::make_unique<MotionAreaDialog>(run.app, SampleRow(), QStringLiteral("16"));
    });
    MotionAreaDialog editor(run.app, SampleRow(), QStringLiteral("16"));
    editor.show();
    testutil::ExpectNothingCut(editor, "motion-area-dialog");
    testutil::ExpectClicksAtTheirPlaces(editor, kMotionAreaDialogTemplate, "motion-area-dialog");
}

TEST(MotionAreaDialog, ShowsTheDoubledPictureAtDisplaySizeAndEditsTheMask) {
    EditorRun run;
    const testutil::TempFolder folder;
    // The fake display serves a 640x456 picture with one colour per quadrant.
    testutil::FakeFrameDisplay display(run.app, testpictures::QuadrantPicture(640, 456), 640, 456);
    const DetectionRow row = SampleRow();
    MotionAreaDialog editor(run.app, row, QStringLiteral(" 3"));
    editor.show();
    // The size before Set Area is the base from which the picture's growth is measured.
    const int heightBefore = editor.height(), widthBefore = editor.width();
    EXPECT_EQ(Child<QLabel>(editor, "row")->text(), " 3");
    EXPECT_FALSE(Child<QPushButton>(editor, "selectAll")->isVisible());

    // Before "Ustaw" there is no picture and the mouse does nothing.
    QTest::mouseClick(&editor, Qt::LeftButton, {}, QPoint(60, 80));
    // A click before Set Area leaves the row exactly as it was passed in.
    EXPECT_EQ(editor.Row(), row);

    // Set Area disables itself, so the feed cannot be started twice.
    QTest::mouseClick(Child<QPushButton>(editor, "setArea"), Qt::LeftButton);
    EXPECT_FALSE(Child<QPushButton>(editor, "setArea")->isEnabled());
    // The dialog grows by the picture height 228 (the app's image height) plus 20.
    EXPECT_EQ(editor.height(), heightBefore + 228 + 20);
    EXPECT_TRUE(Child<QPushButton>(editor, "selectAll")->isVisible());
    const QRect picture = editor.PictureRect();
    // The picture is 320 wide, centred at x = (width - 320) / 2 and placed at y 60. A 400-wide
    // dialog would put it at x 40.
    EXPECT_EQ(picture, QRect((widthBefore - 320) / 2, 60, 320, 228));
    // The two buttons stand beside the picture, inside the dialog.
    EXPECT_GT(Child<QPushButton>(editor, "removeAll")->geometry().left(), picture.right());
    EXPECT_LT(Child<QPushButton>(editor, "removeAll")->geometry().right(), editor.width());
    // The wait needs at least two frame copies and a shown picture before the pixels are checked.
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return display.copies.load() >= 2 && editor.PictureShown(); }));

    // Each corner shows its own quadrant's colour, so the whole 640x456 frame is scaled into
    // 320x228.
    QImage grab = editor.grab().toImage();
    const QPoint topLeft = picture.topLeft();
    EXPECT_EQ(grab.pixelColor(topLeft + QPoint(40, 40)), Screen(testpictures::kTopLeft));
    EXPECT_EQ(grab.pixelColor(topLeft + QPoint(315, 40)), Screen(testpictures::kTopRight));
    EXPECT_EQ(grab.pixelColor(topLeft + QPoint(40, 225)), Screen(testpictures::kBottomLeft));
    EXPECT_EQ(grab.pixelColor(topLeft + QPoint(315, 225)), Screen(testpictures::kBottomRight));

    // The top-left cell toggles bit 0 of byte 1.
    QTest::mouseClick(&editor, Qt::LeftButton, {}, topLeft + QPoint(5, 5));
    // The click toggles that one bit and leaves every other field and byte as it was.
    DetectionRow expected = row;
    expected.area[1] ^= 0x01;
    EXPECT_EQ(editor.Row(), expected);

    // Select All sets every mask byte to zero and Remove All sets every byte to 0xFF, so a set bit
    // marks a removed cell.
    QTest::mouseClick(Child<QPushButton>(editor, "selectAll"), Qt::LeftButton);
    EXPECT_EQ(editor.Row().area, MotionAreaMask{});
    QTest::mouseClick(Child<QPushButton>(editor, "removeAll"), Qt::LeftButton);
    MotionAreaMask removed;
    removed.fill(0xFF);
    EXPECT_EQ(editor.Row().area, removed);

    // The pointer moves off the grid before the grab is taken.
    QTest::mouseMove(&editor, QPoint(2, 2));  // the pointer leaves the grid
    grab = editor.grab().toImage();
    // Every cell must show as removed: its top-left pixel has kRemovedBorder, and its middle pixel
    // has the tinted colour of its quadrant.
    for (int r = 0; r < kMotionRows; ++r)
        for (int c = 0; c < kMotionColumns; ++c) {
            // Cells are 20 pixels wide and 19 high. Cell (c 8, r 6) starts at 160,114 from the
            // picture's corner.
            const QPoint cell = topLeft + QPoint(20 * c, 19 * r);
            EXPECT_EQ(grab.pixelColor(cell), Screen(kRemovedBorder)) << c << "," << r;
            const auto quadrant = r < 6 ? (c < 8 ? testpictures::kTopLeft : testpictures::kTopRight)
                                        : (c < 8 ? testpictures::kBottomLeft : testpictures::kBottomRight);
            // Rows below 6 lie in the top half and columns below 8 in the left half.
            EXPECT_EQ(grab.pixelColor(cell + QPoint(10, 9)), Screen(TintRemoved(Colour(quadrant)))) << c << "," << r;
        }
    // The grab is saved into the temporary folder.
    grab.save(QString::fromStdString((folder.path() / "motion-area-editor.png").string()));
    // Accepting the dialog must stop the frame feed.
    editor.accept();
    EXPECT_FALSE(editor.FeedRunning());
}

TEST(MotionAreaDialog, NumberFieldsAndAlarmNames) {
    for (const std::uint32_t capability : {0x00u, 0x80u}) {
        // Video mode 1 is the case whose picture area is 276 high.
        EditorRun run(1, capability);
        MotionAreaDialog editor(run.app, SampleRow(), QStringLiteral(" 1"));
        editor.show();
        auto* alarm = Child<QComboBox>(editor, "alarmType");
        // The alarm names depend only on the capability: N.O./N.C./OFF with 0x80, LOW/HIGH/OFF
        // without.
        const QStringList names = capability ? QStringList{"N.O.", "N.C.", "OFF"} : QStringList{"LOW", "HIGH", "OFF"};
        ASSERT_EQ(alarm->count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(alarm->itemText(i), names[i]);
        EXPECT_EQ(alarm->currentText(), names[1]);

        // Typing "16" in ls shows 15, and typing "7x0" in re shows 61. Row() then reads the values
        // that are shown.
        auto* ls = Child<QLineEdit>(editor, "ls");
        ls->clear();
        QTest::keyClicks(ls, "16");
        EXPECT_EQ(ls->text(), "15");
        auto* re = Child<QLineEdit>(editor, "re");
        re->clear();
        QTest::keyClicks(re, "7x0");
        EXPECT_EQ(re->text(), "61");
        const DetectionRow edited = editor.Row();
        EXPECT_EQ(edited.ls, 15);
        EXPECT_EQ(edited.re, 61);
        EXPECT_EQ(edited.alarmType, 1);

        // PAL: the picture area grows by 276 + 20.
        const int before = editor.height();
        // OnSetArea is called directly, without a click on the button.
        editor.OnSetArea();
        EXPECT_EQ(editor.height(), before + 276 + 20);
        EXPECT_EQ(editor.PictureRect().size(), QSize(320, 276));
    }
}

// OK with a number emptied asks for it and keeps the editor open.
TEST(MotionAreaDialog, OkWithAnEmptiedNumberAsksForItAndStaysOpen) {
    // A pointer to member ties each field's object name to the row field that must read 9 after
    // OK.
    const std::pair<const char*, int DetectionRow::*> fields[] = {
        {"ls", &DetectionRow::ls}, {"ss", &DetectionRow::ss}, {"ts", &DetectionRow::ts}, {"re", &DetectionRow::re}};
    for (const auto& [name, field] : fields) {
        EditorRun run;
        testutil::ConfigMessageCapture messages;
        MotionAreaDialog editor(run.app, SampleRow(), QStringLiteral(" 1"));
        editor.show();
        auto* edit = Child<QLineEdit>(editor, name);
        edit->clear();
        // OK with an empty number raises kIntegerPromptText and keeps the dialog open with result
        // Rejected.
        QTest::mouseClick(Child<QPushButton>(editor, "ok"), Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{QString::fromLatin1(kIntegerPromptText)}) << name;
        EXPECT_TRUE(editor.isVisible()) << name;
        EXPECT_EQ(editor.result(), QDialog::Rejected) << name;
        // Typing 9 then lets OK close the dialog with Accepted. The prompt was raised only once in
        // all.
        QTest::keyClicks(edit, "9");
        QTest::mouseClick(Child<QPushButton>(editor, "ok"), Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible()) << name;
        EXPECT_EQ(editor.result(), QDialog::Accepted) << name;
        EXPECT_EQ(editor.Row().*field, 9) << name;
        EXPECT_EQ(messages.texts.size(), 1) << name;
    }
}

TEST(MotionAreaDialog, UnknownListValuesAreKept) {
    EditorRun run;
    DetectionRow row = SampleRow();
    // Detection 4 and alarm type 7 have no combo entries.
    row.detection = 4;
    row.alarmType = 7;
    MotionAreaDialog editor(run.app, row, QStringLiteral(" 2"));
    // Both combos show index -1, and Row() returns the unknown values unchanged.
    EXPECT_EQ(Child<QComboBox>(editor, "detection")->currentIndex(), -1);
    EXPECT_EQ(Child<QComboBox>(editor, "alarmType")->currentIndex(), -1);
    EXPECT_EQ(editor.Row(), row);
}

TEST(MotionAreaDialog, ClosingWhileTheFeedStallsEndsTheGrabber) {
    EditorRun run;
    testutil::FakeFrameDisplay display(run.app, testpictures::QuadrantPicture(640, 456), 640, 456);
    // With serving off, the feed never gets a picture, so the grabber keeps waiting.
    display.serving = false;
    MotionAreaDialog editor(run.app, SampleRow(), QStringLiteral(" 1"));
    editor.show();
    editor.OnSetArea();
    // The pending copy request reads 1 while the editor waits for a frame.
    ASSERT_TRUE(testutil::WaitUntil([&] { return run.app.dw_FrameCopyRequest.load() == 1; }));
    EXPECT_TRUE(editor.FeedRunning());
    // With no picture the two buttons still work.
    QTest::mouseClick(Child<QPushButton>(editor, "removeAll"), Qt::LeftButton);
    // Remove All works on the mask even with no picture shown.
    EXPECT_EQ(editor.Row().area[0], 0xFF);
    // Rejecting the dialog stops the stalled feed and resets the copy request to 0.
    editor.reject();
    EXPECT_FALSE(editor.FeedRunning());
    EXPECT_EQ(run.app.dw_FrameCopyRequest.load(), 0u);
}

TEST(MotionAreaDialog, EscapeCancels) {
    EditorRun run;
    MotionAreaDialog editor(run.app, SampleRow(), QStringLiteral(" 1"));
    // The zero-delay timer runs the Escape press only once exec's event loop is running. exec then
    // returns Rejected.
    QTimer::singleShot(0, &editor, [&] { QTest::keyClick(&editor, Qt::Key_Escape); });
    EXPECT_EQ(editor.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace config
