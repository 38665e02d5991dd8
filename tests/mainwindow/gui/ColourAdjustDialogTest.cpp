// The colour dialog against the simulated device: what it shows, what it
// sends and when, the number boxes and sliders, and how it looks with the
// skin and without it.
#include "mainwindow/gui/ColourAdjustDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>

#include "gui/VtxButton.h"
#include "mainwindow/gui/ColourAdjustDialogTemplate.h"
#include "platform/ProgramFolder.h"
#include "session/AppData.h"
#include "simulator/DeviceSimulator.h"
#include "support/DeviceSession.h"
#include "support/SliderPart.h"
#include "support/TempFolder.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "support/WaitWithEvents.h"

namespace {

using mainwindow::ColourAdjustDialog;
using mainwindow::ColourValues;

// Row numbers for Edit and Slider; a fourth row, 3, exists and is hidden for R47T.
constexpr std::size_t kBrightness = 0, kContrast = 1, kHue = 2;

class ColourAdjustDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetShippedFolders(std::vector<std::filesystem::path>{});
        ASSERT_TRUE(device.Start());
        // The cookie in every expected target comes from this join with the simulator.
        testutil::JoinDevice(device, app, timing);
        // WriteSkin writes under the same folder, so a test that skips it runs without the skin's
        // pictures.
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
    }
    void TearDown() override {
        dialog.reset();
        app.h_DeviceCommandWorker.Stop();
        platform::SetShippedFolders(std::nullopt);
    }
    ColourAdjustDialog& Open(const char* product, ColourValues values) {
        // The product is set before the dialog is built from app, since what it shows and sends
        // differs by product.
        app.str_ProductID = product;
        // Assigning a new dialog destroys the previous one, so a loop calling Open keeps only the
        // latest.
        dialog = std::make_unique<ColourAdjustDialog>(app, timing, values);
        dialog->SetMessageSink([this](const QString& text) { messages << text; });
        dialog->show();
        // Waiting until the window is exposed lets clicks and grabs work on a drawn window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    QString Box(std::size_t row) const { return dialog->Edit(row)->text(); }
    // Presses OK and waits for the answer.
    bool Apply() {
        bool finished = false, sent = false;
        // finished and sent are locals captured by reference, so the connection is dropped before
        // they go out of scope; a later applyFinished would otherwise write into a dead frame.
        auto connection = QObject::connect(dialog.get(), &ColourAdjustDialog::applyFinished, [&](bool ok) {
            finished = true;
            sent = ok;
        });
        QTest::mouseClick(dialog->Button(1), Qt::LeftButton);
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return finished; }));
        QObject::disconnect(connection);
        return sent;
    }
    std::string LastSetTarget() const {
        const auto requests = device.RequestsFor("/SetColor.cgi");
        // The target of the latest SetColor request, or an empty string if none was made.
        return requests.empty() ? std::string() : requests.back().target;
    }
    // Every picture the dialog loads, each a solid colour of its own.
    void WriteSkin() {
        std::filesystem::create_directories(folder.path() / "BMP");
        int shade = 0;
        // Piece i is filled with PieceColour(i), so a grab can tell which picture lies at each
        // rectangle.
        for (const auto& piece : ColourAdjustDialog::kPieces) {
            QImage picture(piece.rect.size(), QImage::Format_RGB32);
            picture.fill(PieceColour(shade++));
            picture.save(QString::fromStdString((folder.path() / piece.file).string()));
        }
        for (const char* name : {"Dialog_ok", "Dialog_ok_over", "Dialog_apply", "Dialog_apply_over",
                                 "Dialog_default", "Dialog_default_over"}) {
            // All six button pictures, over states included, share one 88 × 25 colour, (200, 0,
            // 200).
            QImage picture(88, 25, QImage::Format_RGB32);
            picture.fill(QColor(200, 0, 200));
            picture.save(QString::fromStdString((folder.path() / "BMP" / (std::string(name) + ".bmp")).string()));
        }
    }
    // i = 0 gives (30, 255, 0) and i = 1 gives (50, 235, 70): red rises and green falls by 20 a
    // step.
    static QColor PieceColour(int i) { return QColor(20 * i + 30, 255 - 20 * i, (i * 70) % 256); }

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device;
    session::AppData app;
    platform::Timing timing;
    std::unique_ptr<ColourAdjustDialog> dialog;
    QStringList messages;
};

TEST_F(ColourAdjustDialogTest, AServerShowsItsValuesWithHalvesExchangedAndSendsThemBackUnchanged) {
    // The reply gives brightness 0 and hue 200; for R47T the boxes show 0 + 128 = 128 and 200 −
    // 128 = 72, contrast staying 90, and Apply sends 0 and 200 back as they came.
    ColourAdjustDialog& d = Open("R47T", mainwindow::ParseColourReply("BRI=0;HUE=200;CON=90;"));
    EXPECT_EQ(Box(kBrightness), "128");
    EXPECT_EQ(Box(kHue), "72");
    EXPECT_EQ(Box(kContrast), "90");
    EXPECT_EQ(d.Slider(kHue)->value(), 72);
    EXPECT_FALSE(d.Slider(3)->isVisible());
    EXPECT_FALSE(d.Edit(3)->isVisible());
    ASSERT_TRUE(Apply());
    EXPECT_EQ(LastSetTarget(), "/SetColor.cgi?Cookie=C0FFEE&CON=90&BRI=0&HUE=200");
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ColourAdjustDialogTest, DefaultChangesOnlyWhatIsShownUntilApply) {
    const struct {
        const char* product;
        const char* sent;
    } cases[] = {{"R47T", "/SetColor.cgi?Cookie=C0FFEE&CON=150&BRI=47&HUE=2"},
                 {"R41T", "/SetColor.cgi?Cookie=C0FFEE&CON=128&BRI=128&HUE=128"}};
    for (const auto& c : cases) {
        // Cleared for each case, so the empty check sees only this product's requests.
        device.ClearRequests();
        // The values read contrast 90, brightness 0, hue 200, as {100, 0, 0} giving contrast 100
        // below bears out.
        ColourAdjustDialog& d = Open(c.product, {90, 0, 200});
        QTest::mouseClick(d.Button(ColourAdjustDialog::kDefaultButton), Qt::LeftButton);
        // The wait gives any request sent by Default time to reach the device before the check.
        QTest::qWait(50);
        EXPECT_TRUE(device.RequestsFor("/SetColor.cgi").empty()) << c.product;
        ASSERT_TRUE(Apply());
        EXPECT_EQ(LastSetTarget(), c.sent);
    }
}

TEST_F(ColourAdjustDialogTest, NumberBoxesKeepDigitsClampAndMoveTheirSliders) {
    ColourAdjustDialog& d = Open("R41T", {90, 0, 200});
    QLineEdit* box = d.Edit(kContrast);
    box->selectAll();
    // The keys arrive one by one, 3, 30, 300, and 300 is clamped to 255, which the slider takes
    // too.
    QTest::keyClicks(box, "300");
    EXPECT_EQ(box->text(), "255");
    EXPECT_EQ(d.Slider(kContrast)->value(), 255);
    // Letters pasted with digits: only the digits are kept.
    box->selectAll();
    box->insert("a1b2");
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(d.Slider(kContrast)->value(), 12);
    // An emptied box brings back its number.
    box->selectAll();
    // Clearing the box puts back its last number, 12, and the shown contrast stays 12.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(d.Shown().contrast, 12);
}

TEST_F(ColourAdjustDialogTest, APageClickMovesOnePage) {
    ColourAdjustDialog& d = Open("R41T", {100, 0, 0});
    ASSERT_EQ(d.Slider(kContrast)->value(), 100);
    // A page step is 10 and a single step 1: 100 goes to 110, then 109, the box following each.
    d.Slider(kContrast)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(d.Slider(kContrast)->value(), 110);
    EXPECT_EQ(Box(kContrast), "110");
    d.Slider(kContrast)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Box(kContrast), "109");
}

// A press on a slider's track and a drag from there work the slider; the
// dialog moves only by a drag from its own background.
TEST_F(ColourAdjustDialogTest, OnlyTheBackgroundDragsTheDialog) {
    ColourAdjustDialog& d = Open("R41T", {100, 0, 0});
    const QPoint start = d.pos();
    // Pressed at `at` of the widget, then the pointer moves by `by` on the screen in steps.
    auto drag = [&](QWidget* from, QPoint at, QPoint by) {
        // Each move's local point is worked out from its global one, so the positions stay right
        // even when the widget has moved under the pointer.
        const QPoint pressed = from->mapToGlobal(at);
        QTest::mousePress(from, Qt::LeftButton, {}, at);
        for (int step = 1; step <= 4; ++step) {
            const QPoint global = pressed + by * step / 4;
            // The move holds the left button in its buttons, as a drag does, with no button
            // changing.
            QMouseEvent move(QEvent::MouseMove, from->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                             {});
            QApplication::sendEvent(from, &move);
        }
        QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(pressed + by));
    };
    QSlider* slider = d.Slider(kContrast);
    // The track right of the handle, where the style has it: a page up,
    // whatever the move does after it.
    const QRect groove = testutil::SliderPartRect(*slider, QStyle::CC_Slider, QStyle::SC_SliderGroove);
    drag(slider, QPoint(groove.right() - 3, groove.center().y()), QPoint(-120, 300));
    // The slider keeps the press and the drag, so the dialog stays where it was while the value
    // rises past 100 and the box shows it.
    EXPECT_EQ(d.pos(), start);
    EXPECT_GT(slider->value(), 100);
    EXPECT_EQ(Box(kContrast), QString::number(slider->value()));

    // The grey body left of the sliders.
    drag(&d, QPoint(40, 75), QPoint(30, 20));
    // A drag from (40, 75) on the body moves the dialog by exactly the pointer's 30 and 20.
    EXPECT_EQ(d.pos(), start + QPoint(30, 20));
}

TEST_F(ColourAdjustDialogTest, EnterSendsAndStaysEscapeEndsWithoutARequest) {
    ColourAdjustDialog& d = Open("R41T", {90, 0, 200});
    bool finished = false;
    QObject::connect(&d, &ColourAdjustDialog::applyFinished, [&] { finished = true; });
    // Return in a number box starts Apply; the dialog is disabled while the request runs and
    // enabled once it ends, still open.
    QTest::keyClick(d.Edit(kHue), Qt::Key_Return);
    EXPECT_TRUE(d.ApplyRunning());
    EXPECT_FALSE(d.isEnabled());  // until the answer
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return finished; }));
    EXPECT_TRUE(d.isEnabled());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(device.RequestsFor("/SetColor.cgi").size(), 1u);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The wait gives any request from Escape time to arrive; the count stays 1 and no message
    // came.
    QTest::qWait(50);
    EXPECT_EQ(device.RequestsFor("/SetColor.cgi").size(), 1u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ColourAdjustDialogTest, ARefusedRequestShows4064AndKeepsTheValues) {
    ColourAdjustDialog& d = Open("R47T", {90, 0, 200});
    // The device answers 500: Apply reports failure, one message reaches the sink, and the shown
    // values stay as opened.
    device.AddFault("/SetColor.cgi", devicesim::Fault::Status(500));
    EXPECT_FALSE(Apply());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Minał czas wysyłania komendy")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Box(kBrightness), "128");
    EXPECT_EQ(Box(kHue), "72");
    EXPECT_TRUE(d.isEnabled());
}

TEST_F(ColourAdjustDialogTest, TheCloseButtonEndsItWithoutARequest) {
    ColourAdjustDialog& d = Open("R41T", {90, 0, 200});
    // Only the three icons carry tool tips.
    for (int id : {1, 2, int{ColourAdjustDialog::kDefaultButton}, int{ColourAdjustDialog::kCloseButton}})
        EXPECT_TRUE(d.Button(id)->toolTip().isEmpty()) << id;
    EXPECT_EQ(d.Button(8523)->toolTip(), QString::fromUtf8("Jaskrawość"));
    EXPECT_EQ(d.Button(8525)->toolTip(), "nasycenie");
    QTest::mouseClick(d.Button(ColourAdjustDialog::kCloseButton), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(device.RequestsFor("/SetColor.cgi").empty());
}

TEST_F(ColourAdjustDialogTest, TheSkinsPicturesSitAtTheirRectanglesAroundTheGreyBody) {
    WriteSkin();
    ColourAdjustDialog& d = Open("R47T", {90, 0, 200});
    const QImage shot = d.grab().toImage();
    shot.save(QString::fromStdString((folder.path() / "colour-dialog-skinned.png").string()));
    // Every piece's centre shows its own PieceColour, so each picture sits at its rectangle, and
    // (150, 40) shows the grey body, 221 in each channel.
    ASSERT_EQ(shot.size(), QSize(304, 196));
    for (std::size_t i = 0; i < ColourAdjustDialog::kPieces.size(); ++i) {
        const QRect& rect = ColourAdjustDialog::kPieces[i].rect;
        EXPECT_EQ(shot.pixelColor(rect.center()), PieceColour(static_cast<int>(i))) << i;
    }
    EXPECT_EQ(shot.pixelColor(150, 40), QColor(221, 221, 221));
    EXPECT_EQ(shot.pixelColor(40, 172), QColor(200, 0, 200));  // the Default button's picture
    // The buttons reach 2 px into the bottom band and are drawn above it.
    for (int x : {40, 130, 220})
        EXPECT_EQ(shot.pixelColor(x, 184), QColor(200, 0, 200)) << x;
    // OK runs from y 160 with height 25, covering rows 160 to 184, the row the loop above reads.
    EXPECT_EQ(d.Button(1)->geometry(), QRect(125, 160, 88, 25));
    EXPECT_EQ(d.Button(2)->geometry(), QRect(216, 160, 44, 25));
    EXPECT_EQ(d.Slider(kHue)->geometry(), QRect(60, 127, 150, 20));
    EXPECT_EQ(d.Edit(kContrast)->geometry(), QRect(240, 87, 40, 20));
}

TEST_F(ColourAdjustDialogTest, StandsWhereItsTableInPixelsPutsItWithoutTickMarks) {
    testutil::ExpectTemplateGeometry(mainwindow::kColourAdjustDialogTemplate, [&] {
        // The factory gives the template check dialogs of its own, apart from the one Open shows
        // next.
        return std::make_unique<ColourAdjustDialog>(app, timing, ColourValues{90, 0, 200});
    });
    ColourAdjustDialog& d = Open("R47T", {90, 0, 200});
    testutil::ExpectNothingCut(d, "colour-dialog");
    testutil::ExpectClicksAtTheirPlaces(d, mainwindow::kColourAdjustDialogTemplate, "colour-dialog");
    // No tick marks are drawn under the sliders: the body below them stays grey.
    const QImage shot = d.grab().toImage();
    const QRect slider = d.Slider(kBrightness)->geometry();
    // Two pixels below the slider's bottom edge is where tick marks would be drawn; the body's
    // grey shows there.
    EXPECT_EQ(shot.pixelColor(slider.center().x(), slider.bottom() + 2), QColor(221, 221, 221));
    EXPECT_EQ(d.Slider(kBrightness)->tickPosition(), QSlider::NoTicks);
}

TEST_F(ColourAdjustDialogTest, WithoutPicturesTheSameLayoutIsDrawn) {
    ColourAdjustDialog& d = Open("R41T", {90, 0, 200});
    const QImage shot = d.grab().toImage();
    shot.save(QString::fromStdString((folder.path() / "colour-dialog-drawn.png").string()));
    // Without WriteSkin the same layout is drawn: a blue title band (0, 20, 255), the grey body,
    // the seven buttons and a 13 × 13 close button at (280, 8).
    EXPECT_EQ(shot.pixelColor(150, 10), QColor(0, 20, 255));   // the title band
    EXPECT_EQ(shot.pixelColor(150, 40), QColor(221, 221, 221));  // the body
    for (int id : {1, 2, 1306, 8300, 8523, 8524, 8525})
        EXPECT_TRUE(d.Button(id)->isVisible()) << id;
    EXPECT_EQ(d.Button(ColourAdjustDialog::kCloseButton)->geometry(), QRect(280, 8, 13, 13));
}

}  // namespace
