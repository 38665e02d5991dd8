// The time server page, offscreen over a simulated video server: what it
// shows, the synchronisation request and the block-8 store that follows it.

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "config/PageDevice.h"
#include "config/gui/CSNTPPage.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/IndexedCombo.h"
#include "config/gui/LimitedTextEdit.h"
#include "config/gui/MySystemDialog.h"
#include "config/gui/SheetRun.h"
#include "config/gui/SntpPageTemplate.h"
#include "gui/StringText.h"
#include "simulator/PageSettings.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "support/WaitUntil.h"

namespace config {
namespace {

using devicesim::Bytes;

// Fixture for the standalone page. Each test calls Open first, so until then device, set and page
// are null. messages gathers the texts the page reports, and tests expect it empty unless a
// request is refused.
struct SntpPage : ::testing::Test {
    // Builds a simulated "R47T" device on firmware "1007", with change applied to its profile (by
    // default SetSntp), then opens a working set and builds the page over it. The device's timing
    // is handed over before show, so requests run on the simulator's clock.
    void Open(const std::function<void(devicesim::DeviceProfile&)>& change = devicesim::SetSntp) {
        device = std::make_unique<testutil::PageDevice>("R47T", "1007", change);
        set = device->OpenSet();
        page = std::make_unique<CSNTPPage>(set, device->app);
        page->SetTiming(device->timing);
        page->show();
    }

    // setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only for a user's
    // choice. It is emitted by hand so the page reacts as it would to a real pick.
    void PickZone(int zone) {
        page->ZoneList()->setCurrentIndex(zone);
        emit page->ZoneList()->activated(zone);
    }

    // Waits up to 5 s for Synchronised. EXPECT rather than ASSERT lets the caller go on after a
    // timeout. Returns the target of the last /SyncTime.cgi request, or an empty string if none
    // was made, so a missing request shows up as a mismatch and not a crash.
    std::string SyncAndWait() {
        QSignalSpy done(page.get(), &CSNTPPage::Synchronised);
        page->SyncButton()->click();
        EXPECT_TRUE(done.wait(5000));
        const auto requests = device->device->RequestsFor("/SyncTime.cgi");
        return requests.empty() ? std::string() : requests.back().target;
    }

    // The page goes before the command worker stops, so it no longer holds the worker. device is
    // null when a test never called Open, hence the check.
    ~SntpPage() override {
        page.reset();
        if (device)
            device->app.h_DeviceCommandWorker.Stop();
    }

    std::unique_ptr<testutil::PageDevice> device;
    std::shared_ptr<ConfigWorkingSet> set;
    std::unique_ptr<CSNTPPage> page;
    testutil::ConfigMessageCapture messages;
};

// Searches every descendant QLabel, because findChildren is recursive, and returns the first whose
// text matches exactly, or nullptr if none does.
QLabel* LabelWithText(const QWidget& page, const QString& text) {
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The factory builds a fresh page for each geometry check. Clipping is checked in both time modes,
// because person time shows the date and time pickers in place of the zone list.
TEST_F(SntpPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    Open();
    testutil::ExpectTemplateGeometry(kSntpPageTemplate,
                                     [&] { return std::make_unique<CSNTPPage>(set, device->app); });
    testutil::ExpectNothingCut(*page, "sntp-page-server-time");
    page->PersonTimeButton()->click();
    testutil::ExpectNothingCut(*page, "sntp-page-person-time");
}

// Positions scale and sizes do not. At 1.0 the date picker is at (100,100) with its label at x 40.
// At 1.5, int(150) puts it at (150,150) with its label at x 60, and the time row is 40 lower in
// both cases, still 120×20 and 50×20.
TEST_F(SntpPage, ThePickersAndTheirLabelsStandAtTheirScaledPixelPlaces) {
    Open();
    for (const float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        // The scale is set before each page is built, so the constructor reads it. The fixture's
        // page keeps the scale it was built with.
        device->app.fl_DpiScale = scale;
        CSNTPPage made(set, device->app);
        const int at = int(100 * scale);
        const int labelX = int(40 * scale);
        EXPECT_EQ(made.DatePicker()->geometry(), QRect(at, at, 120, 20));
        EXPECT_EQ(made.TimePicker()->geometry(), QRect(at, at + 40, 120, 20));
        ASSERT_NE(LabelWithText(made, "Date"), nullptr);
        ASSERT_NE(LabelWithText(made, "Time"), nullptr);
        EXPECT_EQ(LabelWithText(made, "Date")->geometry(), QRect(labelX, at, 50, 20));
        EXPECT_EQ(LabelWithText(made, "Time")->geometry(), QRect(labelX, at + 40, 50, 20));
    }
    // At the usual scale they lie inside the settings box.
    const QGroupBox* box = page->findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Ustawienia");
    // The casts give the braced list a single element type.
    for (const QWidget* created : {static_cast<QWidget*>(page->DatePicker()), static_cast<QWidget*>(page->TimePicker()),
                                   static_cast<QWidget*>(LabelWithText(*page, "Date")),
                                   static_cast<QWidget*>(LabelWithText(*page, "Time"))})
        EXPECT_TRUE(box->geometry().contains(created->geometry())) << created->metaObject()->className();
}

// Snapshot of block 8 before the sync, so the bytes the store should not touch can be compared.
TEST_F(SntpPage, AutomaticZone18SynchronisesThenStoresBlock8Once) {
    Open();
    const Bytes before = device->DeviceBlock(8);
    PickZone(18);
    page->AutomaticButton()->click();
    EXPECT_FALSE(page->ServerEdit()->isEnabled());
    // Automatic mode sends ServerMode=1 and no Server parameter. Zone 18 carries an offset of −3 h
    // −30 min.
    EXPECT_EQ(SyncAndWait(), "/SyncTime.cgi?Cookie=5A17C0DE&Mode=1&ServerMode=1&NationID=18&Hour=-3&Minute=-30");
    const auto stores = device->Stores();
    // The sync is followed by exactly one store of block 8.
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].Param("Option"), "SNTP");
    const Bytes after = device->DeviceBlock(8);
    // Byte 5 holds the zone. Bytes 2 and 3 are 0xFD and 0xE2, which are −3 and −30 as signed
    // bytes, the same offset the request carried.
    EXPECT_EQ(after[5], 18);
    EXPECT_EQ(after[2], 0xFD);
    EXPECT_EQ(after[3], 0xE2);
    // From byte 8 on, where a named server's text is kept, everything is zeroed. Bytes 0–7 other
    // than 2, 3 and 5 must stay as they were.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= 8) {
            EXPECT_EQ(after[i], 0) << i;
        } else if (i != 2 && i != 3 && i != 5) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
    EXPECT_TRUE(messages.texts.isEmpty());

    // Applying right after the sync compares the page's values with the synchronised ones, so
    // nothing is left to store.
    page->PullControls();
    SendSntpConfig(page->Values(), *set, device->Store(*set));
    EXPECT_EQ(device->Stores().size(), 1u);  // Apply afterwards sends nothing more
}

TEST_F(SntpPage, PersonsTimeAndNamedServerRequests) {
    Open([](auto& p) {
        devicesim::SetSntp(p);
        // With cookie checking off, the simulator accepts the request that is sent without one.
        p.checkCookie = false;
    });
    page->PersonTimeButton()->click();
    EXPECT_TRUE(page->DatePicker()->isVisible());
    EXPECT_FALSE(page->ZoneList()->isVisible());
    page->DatePicker()->setDate(QDate(2007, 1, 5));
    page->TimePicker()->setTime(QTime(14, 3, 9));
    // An empty session cookie drops the Cookie parameter. Person time sends Mode=0 with every date
    // and time field.
    device->app.SessionCookie = "";
    EXPECT_EQ(SyncAndWait(), "/SyncTime.cgi?Mode=0&Year=2007&Month=1&Day=5&Hour=14&Minute=3&Second=9");

    device->app.SessionCookie = testutil::PageDevice::kCookie;
    page->ServerTimeButton()->click();
    page->NamedServerButton()->click();
    page->ServerEdit()->clear();
    QTest::keyClicks(page->ServerEdit(), "pool.example");
    // No zone was picked here, so the request carries the device's own zone 30, at +1 h 0 min.
    EXPECT_EQ(SyncAndWait(),
              "/SyncTime.cgi?Cookie=5A17C0DE&Mode=1&ServerMode=0&Server=pool.example&NationID=30&Hour=1&Minute=0");
    // The server name is stored as NUL-terminated text starting at byte 8 of block 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(device->DeviceBlock(8).data() + 8)), "pool.example");
}

TEST_F(SntpPage, RefusedSynchronisationIsReportedAndTheStoreStillFollows) {
    Open();
    // Every sync request is answered with HTTP 500.
    device->device->AddFault("/SyncTime.cgi", devicesim::Fault::Status(500));
    PickZone(18);
    SyncAndWait();
    // The refusal is reported once, with text 4064. The block-8 store still goes out and lands
    // zone 18.
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4064)});
    ASSERT_EQ(device->Stores().size(), 1u);
    EXPECT_EQ(device->DeviceBlock(8)[5], 18);
}

// The time-server page in the sheet, synchronised with block 8's store refused.
struct SntpInSheet : ::testing::Test {
    // Shows the page inside a sheet and refuses every /SetSysCfg.cgi, then runs a zone-18 sync.
    // The one store counted is that refused attempt.
    SntpInSheet() {
        run.Open();
        page = run.Show<CSNTPPage>(SheetPageId::Sntp);
        page->SetTiming(run.timing);
        run.device->AddFault("/SetSysCfg.cgi", devicesim::Fault::Status(500));
        page->ZoneList()->setCurrentIndex(18);
        emit page->ZoneList()->activated(18);
        QSignalSpy done(page, &CSNTPPage::Synchronised);
        page->SyncButton()->click();
        EXPECT_TRUE(done.wait(5000));
        EXPECT_EQ(run.Stores().size(), 1u);
    }
    // The sheet, which owns page, goes before the worker stops.
    ~SntpInSheet() override {
        run.sheet.reset();
        run.app.h_DeviceCommandWorker.Stop();
    }
    // Declared first, so it is built before the run and destroyed after it.
    testutil::ConfigMessageCapture messages;
    testutil::SheetRun run{"R47T", "1007", devicesim::SetSntp};
    CSNTPPage* page = nullptr;
};

// What was synchronised counts as sent: Apply does not repeat the refused store.
TEST_F(SntpInSheet, ApplyDoesNotRepeatARefusedSynchronisationStore) {
    // The refused store is not retried on Apply, and nothing more is reported.
    run.Apply();
    EXPECT_EQ(run.Stores().size(), 1u);
    EXPECT_TRUE(messages.texts.isEmpty());
}

// Later edits are measured against what was synchronised: the zone set back
// to the device's is written over the synchronised one, not forgotten.
TEST_F(SntpInSheet, LaterEditsAreSentAgainstTheSynchronisedValues) {
    // Back to the device's zone 30 and over to person time. The second store must carry both
    // changes, measured against the synchronised zone 18.
    page->ZoneList()->setCurrentIndex(30);
    emit page->ZoneList()->activated(30);
    page->PersonTimeButton()->click();
    run.Apply();
    const auto stores = run.Stores();
    ASSERT_EQ(stores.size(), 2u);
    ASSERT_GT(stores[1].body.size(), 6u);
    EXPECT_EQ(stores[1].body[5], 30) << "the zone the person chose";
    EXPECT_EQ(stores[1].body[6], 0) << "the time mode the person chose";
}

TEST_F(SntpPage, EmptyNameIsAutomaticAndAnUnknownZoneHoldsTheButton) {
    Open([](auto& p) {
        devicesim::SetSntp(p);
        // Empties the server name kept in block 8. An empty name is read as automatic mode.
        devicesim::PutBlockText(p, 8, 8, 28, "");
        // Zone 80 matches no list entry, so the list shows index −1 and sync stays disabled until
        // person time, which needs no zone.
        p.blocks[8][5] = 80;
    });
    EXPECT_TRUE(page->AutomaticButton()->isChecked());
    EXPECT_FALSE(page->ServerEdit()->isEnabled());
    EXPECT_EQ(page->ZoneList()->currentIndex(), -1);
    EXPECT_FALSE(page->SyncButton()->isEnabled());
    page->PersonTimeButton()->click();
    EXPECT_TRUE(page->SyncButton()->isEnabled());
    page->ServerTimeButton()->click();
    // Back in server time with nothing changed from the device, applying stores nothing.
    page->PullControls();
    SendSntpConfig(page->Values(), *set, device->Store(*set));
    EXPECT_TRUE(device->Stores().empty());
}

// A sheet deleted (a second setup press, a disconnect) while its synchronisation waits for the
// device: the job still stores block 8 afterwards, into working copies that must outlive the sheet.
TEST(SntpPageInSheet, SheetDeletedDuringSynchronisationLeavesTheJobItsBlocks) {
    testutil::ConfigMessageCapture messages;
    testutil::PageDevice device("R47T", "1007", devicesim::SetSntp);
    // A 300 ms delay holds the sync response until after the sheet is gone.
    device.device->AddFault("/SyncTime.cgi", devicesim::Fault::Delay(std::chrono::milliseconds(300)));
    auto sheet = std::make_unique<MySystemDialog>(session::LoadText(3027), nullptr, 0, device.app,
                                                  SheetPrefill::From(device.app));
    sheet->InitSheet();
    sheet->show();
    auto* page = dynamic_cast<CSNTPPage*>(sheet->PageFor(SheetPageId::Sntp));
    ASSERT_NE(page, nullptr);
    sheet->SetActivePage(page);
    page->SetTiming(device.timing);
    page->ZoneList()->setCurrentIndex(18);
    emit page->ZoneList()->activated(18);
    page->SyncButton()->click();
    // Deleted right after the click, while the job still waits for the device.
    sheet.reset();

    // Keeps processing events until the worker has no jobs left, so the delayed sync and its store
    // both finish.
    EXPECT_TRUE(testutil::WaitUntil([&] {
        QCoreApplication::processEvents();
        return device.app.h_DeviceCommandWorker.Pending() == 0;
    }));
    // Exactly one sync and one store, and the store still wrote zone 18.
    EXPECT_EQ(device.Targets("/SyncTime.cgi").size(), 1u);
    ASSERT_EQ(device.Stores().size(), 1u);
    EXPECT_EQ(device.DeviceBlock(8)[5], 18);
}

}  // namespace
}  // namespace config
