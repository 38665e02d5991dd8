// The tree property sheet offscreen, with placeholder pages captioned as the
// real ones: its tree per family, selection and its veto, the keyboard walk,
// the page frame and the progress strip.

#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <thread>

#include "config/ConfigWorkingSet.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/PageFrame.h"
#include "config/gui/PlaceholderPage.h"
#include "config/gui/SheetProgressStrip.h"
#include "config/gui/TreePropSheet.h"
#include "gui/FontStandIns.h"
#include "session/AppData.h"
#include "support/WaitUntil.h"

namespace config {
namespace {

using namespace caption;

// Eighteen captions for the R41T sheet. Pages are added in this order, so a caption's position
// here is also its page index in the sheet. The tests below show Network, Camera and, it seems,
// ToolBox opening the Sieć, DVR and Ogólne roots, with the captions after each as its children:
// three under Sieć and seven under DVR.
const std::vector<std::string_view> kDvrPages{kNetwork,  kDdns,       kMail,      kFtp,        kCamera,
                                              kDevice,   kDetection,  kDownload,  kEvent,      kTimerRecord,
                                              kDvrDate,  kDvrRecord,  kAlarm,     kAlarmData,  kToolBox,
                                              kAccount,  kOnlineUsers, kRecordPaths};
// Twelve captions for the R47T sheet, with no DVR pages. SNTP follows FTP here, which gives Sieć
// four children. Peripheral is among the four under Ogólne.
const std::vector<std::string_view> kVideoServerPages{kNetwork, kDdns,     kMail,    kFtp,
                                                      kSntp,    kAlarm,    kAlarmData, kToolBox,
                                                      kAccount, kPeripheral, kOnlineUsers, kRecordPaths};

// A placeholder page whose leave veto is set by the test. That lets a test make the sheet refuse
// to move off a page.
class LeaveRefusingPage : public PlaceholderPage {
public:
    using PlaceholderPage::PlaceholderPage;
    // Zero lets the page be left. A nonzero value such as 4046 makes the sheet stay on it, and one
    // message is captured.
    unsigned refusal = 0;

protected:
    unsigned LeaveRefusal() override { return refusal; }
};

// Builds the working set, the sheet and its pages afresh in each test. The members are destroyed
// in reverse order of declaration, so the sheet goes before the working set its pages were given.
struct SheetFixture : ::testing::Test {
    // The working set must exist before the pages, since each page is handed it. Every page is
    // added before InitSheet builds the tree. The product string goes to both the working set and
    // the sheet.
    void Build(const char* product, const std::vector<std::string_view>& captions) {
        set = std::make_unique<ConfigWorkingSet>(app, DeviceFacts{product, "1052"});
        sheet = std::make_unique<CTreePropSheet>(QStringLiteral("Ustawienia systemu"), nullptr, product);
        for (auto caption : captions) {
            // The size is passed explicitly because a string_view need not end in a null. The raw
            // pointer is kept so tests can set a page's refusal and ask whether it was filled.
            auto* page = new LeaveRefusingPage(QString::fromUtf8(caption.data(), caption.size()), *set, sheet.get());
            pages.push_back(page);
            sheet->AddPage(page);
        }
        sheet->InitSheet();
    }
    // Top-level texts in tree order. The sheet's captions carry trailing spaces, such as "Sieć
    // ", and the expected lists match them exactly.
    QStringList Roots() const {
        QStringList roots;
        for (int i = 0; i < sheet->Tree()->topLevelItemCount(); ++i)
            roots << sheet->Tree()->topLevelItem(i)->text(0);
        return roots;
    }
    // Searches the whole tree for an exact text and returns the first match, or nullptr. Callers
    // dereference the result directly, so a misspelt caption crashes the test instead of failing
    // it.
    QTreeWidgetItem* Item(const QString& text) const {
        const auto found = sheet->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Returns -1 for a caption that was not added; SetActivePage then gets -1.
    int IndexOf(std::string_view caption) const {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->Caption() == QString::fromUtf8(caption.data(), caption.size()))
                return int(i);
        return -1;
    }

    session::AppData app;
    std::unique_ptr<ConfigWorkingSet> set;
    std::unique_ptr<CTreePropSheet> sheet;
    std::vector<LeaveRefusingPage*> pages;
};

// Checks the four roots of the R41T family, that the first page is active at start, and the frame
// title of each page shown.
TEST_F(SheetFixture, DvrTreeHasFourRootsAndFrameTitles) {
    Build("R41T", kDvrPages);
    EXPECT_EQ(Roots(), (QStringList{"Sieć   ", "DVR", "Alarm", "Ogólne "}));
    EXPECT_EQ(Item("Sieć   ")->childCount(), 3);  // DDNS, Mail, FTP
    EXPECT_EQ(Item("DVR")->childCount(), 7);
    EXPECT_EQ(Item("Ogólne ")->childCount(), 3);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->Frame()->GetCaption(), "Sieć   ");

    // The frame title need not match the tree text: the device page is titled "DVR-Urządz.".
    ASSERT_TRUE(sheet->SetActivePage(IndexOf(kDevice)));
    EXPECT_EQ(sheet->Frame()->GetCaption(), "DVR-Urządz.");
    // Selecting a root in the tree activates the page that root stands for, here Camera. That page
    // is filled when shown; Mail, never visited, is not.
    sheet->Tree()->setCurrentItem(Item("DVR"));
    EXPECT_EQ(sheet->GetActiveIndex(), IndexOf(kCamera));
    EXPECT_EQ(sheet->Frame()->GetCaption(), "DVR-KAMERA");
    EXPECT_TRUE(pages[IndexOf(kCamera)]->WasFilled());
    EXPECT_FALSE(pages[IndexOf(kMail)]->WasFilled());
    EXPECT_EQ(sheet->BannerText(), "16CH DVR");
}

// The R47T family drops the DVR root and places SNTP under Sieć, whose frame is titled in English.
TEST_F(SheetFixture, VideoServerTreeHasNoDvrRoot) {
    Build("R47T", kVideoServerPages);
    EXPECT_EQ(Roots(), (QStringList{"Sieć   ", "Alarm", "Ogólne "}));
    EXPECT_EQ(Item("Sieć   ")->childCount(), 4);
    EXPECT_EQ(Item("Ogólne ")->childCount(), 4);
    sheet->SetActivePage(IndexOf(kSntp));
    EXPECT_EQ(sheet->Frame()->GetCaption(), "Server Time Config");
}

// Next from the last item wraps to the first root, page 0, and Previous wraps back. Next from the
// last child of a root goes to that root's next sibling: FTP, then SNTP, then Alarm.
TEST_F(SheetFixture, CtrlTabWrapsAroundTheTree) {
    Build("R47T", kVideoServerPages);
    sheet->SetActivePage(IndexOf(kRecordPaths));  // the last item
    sheet->ActivateNextPage();
    EXPECT_EQ(sheet->Tree()->currentItem()->text(0), "Sieć   ");
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    sheet->ActivatePreviousPage();
    EXPECT_EQ(sheet->Tree()->currentItem()->text(0), "Ścieżka  ");
    sheet->ActivatePreviousPage();
    EXPECT_EQ(sheet->Tree()->currentItem()->text(0), "Podłączeni użyt.");

    sheet->SetActivePage(IndexOf(kFtp));
    sheet->ActivateNextPage();  // the last child of its parent: on to the parent's next sibling
    EXPECT_EQ(sheet->Tree()->currentItem()->text(0), "Server Time Config");
    sheet->ActivateNextPage();
    EXPECT_EQ(sheet->Tree()->currentItem()->text(0), "Alarm");
}

// Key events reach the tree only in an active window, hence show, activate and wait. Ctrl+Shift
// goes back whether it arrives as Backtab or as Tab; plain Ctrl+Tab goes forward.
TEST_F(SheetFixture, CtrlTabAndCtrlShiftTabKeysMoveThroughTheTree) {
    Build("R47T", kVideoServerPages);
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    sheet->SetActivePage(IndexOf(kRecordPaths));  // the last item
    sheet->Tree()->setFocus();
    const auto current = [&] { return sheet->Tree()->currentItem()->text(0); };
    QTest::keyClick(sheet->Tree(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(current(), "Sieć   ");
    // Shift+Tab as most keyboards give it (Backtab), and as plain Tab with Shift.
    QTest::keyClick(sheet->Tree(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(current(), "Ścieżka  ");
    QTest::keyClick(sheet->Tree(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(current(), "Podłączeni użyt.");
    QTest::keyClick(sheet->Tree(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(current(), "Ścieżka  ");
}

// Page 0 refuses to be left with 4046. A tree click on Mail is undone back to Sieć, one message is
// shown, and SetActivePage reports false. Once the refusal is cleared, the same call succeeds.
TEST_F(SheetFixture, PageRefusingToBeLeftKeepsTheTreeOnIt) {
    Build("R41T", kDvrPages);
    testutil::ConfigMessageCapture messages;
    pages[0]->refusal = 4046;
    sheet->Tree()->setCurrentItem(Item("Mail"));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->Tree()->currentItem()->text(0), "Sieć   ");
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_FALSE(sheet->SetActivePage(IndexOf(kAlarm)));
    pages[0]->refusal = 0;
    EXPECT_TRUE(sheet->SetActivePage(IndexOf(kAlarm)));
}

// Progress commands written on another thread are delivered through the event loop, so the test
// pumps events until position 50 arrives. With range 200, 50 is 25 %, and the fill is a quarter of
// the strip's width less 4.
TEST_F(SheetFixture, ProgressCommandsFromAnyThreadReachTheStripInOrder) {
    Build("R41T", kDvrPages);
    std::thread writer([] {
        g_lpSheetProgress().Begin();
        g_lpSheetProgress().SetRange(200);
        g_lpSheetProgress().SetPos(50);
    });
    writer.join();
    ASSERT_TRUE(testutil::WaitUntil([&] {
        QCoreApplication::processEvents();
        return sheet->Progress()->State().position == 50;
    }));
    const auto drawing = sheet->Progress()->Drawing();
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->percent, " 25 %");
    EXPECT_EQ(drawing->fillWidth, (sheet->Progress()->width() - 4) / 4);
    sheet->grab();  // paints without trouble

    // Destroying the sheet detaches the global progress. A later command then has no strip to
    // reach and must not touch the destroyed one.
    sheet.reset();
    EXPECT_FALSE(g_lpSheetProgress().Attached());
    g_lpSheetProgress().SetPos(60);  // nothing left to reach
    QCoreApplication::processEvents();
}

// A position after the end draws the bar again though it is no longer
// active; the next repaint drops it.
TEST(SheetProgressStrip, APositionAfterTheEndDrawsOnceUntilTheNextRepaint) {
    // 204 wide, so with range 100 and position 50 the fill is (204 - 4) * 50 / 100 = 100. The
    // range and position arrive after End, so the strip is no longer active.
    SheetProgressStrip strip;  // never shown: only the grabs below paint it
    strip.resize(204, 20);
    for (const std::uint32_t command : {Progress_Begin, Progress_End})
        strip.Deliver(command, 0);
    strip.Deliver(Progress_SetRange, 100);
    strip.Deliver(Progress_SetPos, 50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip.State().active);
    const auto drawing = strip.Drawing();
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->fillWidth, 100);
    const QColor filled(196, 255, 0);
    // The first grab paints the pending fill at (20, 10) and consumes it, so Drawing is empty
    // afterwards and the second grab shows no fill there.
    EXPECT_EQ(strip.grab().toImage().pixelColor(20, 10), filled);
    EXPECT_FALSE(strip.Drawing());
    EXPECT_NE(strip.grab().toImage().pixelColor(20, 10), filled);
}

// With a 20-pixel caption, the message area starts at 21, one pixel below it.
TEST(PageFrame, MessageAreaCaptionElisionAndEmptyMessage) {
    DefaultPageFrame frame;
    frame.resize(200, 120);
    frame.ShowCaption(true);
    frame.SetCaptionHeight(20);
    EXPECT_EQ(frame.CalcMsgArea().top(), 21);
    EXPECT_EQ(frame.CalcCaptionArea().height(), 20);

    // Two hundred 'W's cannot fit, so the shown caption ends in U+2026. A short caption is shown
    // whole.
    frame.SetCaption(QString(200, QChar('W')));
    EXPECT_TRUE(frame.DisplayedCaption().endsWith(QChar(0x2026)));
    // The caption is drawn in the system font, whatever the frame's own: in it the shown text fits the bar.
    frame.setFont(gui::StandInFont(gui::kSheetFont));
    EXPECT_LE(QFontMetrics(gui::StandInFont(gui::kSystemFont)).horizontalAdvance(frame.DisplayedCaption()), 200 - 2);
    frame.SetCaption(QStringLiteral("DDNS"));
    EXPECT_EQ(frame.DisplayedCaption(), "DDNS");

    // With the caption hidden and no message, every third pixel in each direction must equal the
    // corner's colour: nothing is drawn over the background.
    frame.ShowCaption(false);
    const QImage shot = frame.grab().toImage();
    const QColor background = shot.pixelColor(0, 0);
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            ASSERT_EQ(shot.pixelColor(x, y), background) << x << "," << y;
}

}  // namespace
}  // namespace config
