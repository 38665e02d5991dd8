// The record search page, the record list and the playback search offscreen
// against the simulator: the search's pages and its ends, the disks and the
// maximum, the settings Apply stores, the list's filter and pick, the backup
// page's folder through Apply and its wait for the drives, and the playback
// search's requests.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/SheetProgressStrip.h"
#include "config/gui/SheetRun.h"
#include "fakes/FakeBurnEngine.h"
#include "recording/backup/CdBackupWriter.h"
#include "recording/gui/BackupProgressDialog.h"
#include "recording/gui/CEventPage.h"
#include "recording/gui/DownloadFilePage.h"
#include "recording/gui/GuiIdlePump.h"
#include "recording/gui/PlaybackSearchDialog.h"
#include "recording/gui/RecordListDialog.h"
#include "recording/gui/RecordingPages.h"
#include "recording/gui/WriteCdSettingDialog.h"
#include "support/ChildWidget.h"
#include "support/FolderBrowser.h"
#include "support/ModalWatchers.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace recording {
namespace {

using testutil::Child;
using testutil::WaitWithEvents;

// `count` entries on the disk, oldest first, their seconds counting up.
void Recorded(devicesim::DeviceProfile& p, int disk, int count, std::uint8_t code = 4) {
    // Only the last date byte varies, as i % 60, so the 30 entries of the first test carry the
    // values 0 to 29 there; a count above 60 would repeat them.
    for (int i = 0; i < count; ++i)
        p.recordedEvents[disk].push_back(devicesim::SearchEntry(code, {6, 10, 2, 13, 45, std::uint8_t(i % 60)}));
}

// The sheet of an R41T with the recording pages, the search page shown.
struct SearchSheet : testutil::SheetRun {
    // Builds the run on the model "R41T", with `change` applied to the simulated device's profile.
    // It installs this run's RecordingPages as the page maker and keeps the maker it replaced so
    // the destructor can put it back.
    explicit SearchSheet(const std::function<void(devicesim::DeviceProfile&)>& change = {})
        : SheetRun("R41T", nullptr, change) {
        previous = config::SetRecordingPageMaker(&pages);
    }
    ~SearchSheet() {
        // The sheet goes first, while the pages it was built with are still the installed maker;
        // only then is the earlier maker restored, so no later sheet reaches `pages`, which dies
        // with this run.
        sheet.reset();
        config::SetRecordingPageMaker(previous);
    }

    // Opens the sheet, shows the event page and waits until its disk list is read, since the load
    // button is disabled before that. Each record list the page runs is then counted, its rows and
    // title kept, and it is handed to `operate`; with no `operate` the runner returns 0 without
    // showing the list.
    CEventPage* OpenPage() {
        Open();
        page = Show<CEventPage>(config::SheetPageId::Event);
        // A page that never read its disks fails here instead of hanging a later search.
        EXPECT_TRUE(page && WaitWithEvents([&] { return page->DisksRead(); }));
        page->SetRecordListRunner([this](RecordListDialog& list) {
            ++lists;
            rows = list.List()->topLevelItemCount();
            title = list.windowTitle();
            return operate ? operate(list) : 0;
        });
        return page;
    }
    // Presses the page's load button and pumps events until the search ends, so every page
    // request, reply and the record list runner run inside this call.
    void Search() {
        QTest::mouseClick(Child<QPushButton>(*page, "load"), Qt::LeftButton);
        EXPECT_TRUE(WaitWithEvents([&] { return !page->Searching(); }));
    }
    std::vector<std::string> States() const {
        // The STATE parameter of each search request in the order sent, "?" where a request had
        // none; the search tests compare these to see which pages were asked for.
        std::vector<std::string> states;
        for (const auto& request : device->RequestsFor("/GetSearchList.cgi"))
            states.push_back(request.Param("STATE").value_or("?"));
        return states;
    }
    // The operator picks an item of one of the page's selectors.
    void Choose(const char* selector, int index) {
        // setCurrentIndex alone emits no activated, which Qt sends only for a user's pick, so the
        // signal is emitted by hand; the Apply test relies on the page storing only changes that
        // came this way.
        auto* box = Child<QComboBox>(*page, selector);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    std::vector<QString> DiskItems() const {
        std::vector<QString> items;
        auto* disk = Child<QComboBox>(*page, "disk");
        for (int i = 0; i < disk->count(); ++i)
            items.push_back(disk->itemText(i));
        return items;
    }

    // Built with the run's timing; as a member it is set up after the SheetRun base and still
    // alive in the destructor's body.
    RecordingPages pages{timing};
    config::RecordingPageMaker* previous = nullptr;
    CEventPage* page = nullptr;
    // rows stays -1 until a record list has been shown.
    int lists = 0, rows = -1;
    QString title;
    // Set by a test before a search to act on the record list; its return value is what the page's
    // runner returns.
    std::function<int(RecordListDialog&)> operate;
    testutil::ConfigMessageCapture messages;
};

TEST(RecordSearch, PagesUntilTheMaximumOrAShortPage) {
    SearchSheet run([](devicesim::DeviceProfile& p) { Recorded(p, 0, 30); });
    // A maximum of 25 against 30 recorded entries makes the maximum, not the end of the
    // recordings, stop the search.
    run.app.CSettingINI.m_wSearchListMaxNumber = 25;
    run.OpenPage();
    EXPECT_EQ(run.DiskItems(), (std::vector<QString>{"MASTER1"}));
    run.Search();
    // The first request asks for the newest page (LAST), each further one for the page before it
    // (PREV); the third page reaches past the maximum of 25 and no fourth is asked.
    EXPECT_EQ(run.States(), (std::vector<std::string>{"LAST", "PREV", "PREV"}));
    EXPECT_EQ(run.device->RequestsFor("/GetSearchList.cgi")[0].target,
              "/GetSearchList.cgi?Cookie=5A17C0DE&STATE=LAST&HDD=0&TYPE=8");
    EXPECT_EQ(run.lists, 1);
    EXPECT_EQ(run.rows, 25);
    EXPECT_EQ(run.title, "Full Record List");
    // With the 30 entries numbered 0 to 29 in their last date byte, the 25 newest run from 29 down
    // to 5, so 5 is the value the last kept entry must carry.
    EXPECT_EQ(run.page->m_arrSearchList.back().bytes[13], 5) << "the rest of the third page dropped";
    EXPECT_FALSE(run.sheet->Progress()->State().active) << "the bar ended";
    // The bar's range follows the maximum, 25, not the 30 entries held by the device.
    EXPECT_EQ(run.sheet->Progress()->State().range, 25u);
    EXPECT_TRUE(run.messages.texts.isEmpty());

    // A second search starts from the newest page again; a page of 7 ends it.
    run.device->UpdateProfile([](devicesim::DeviceProfile& p) { p.recordedEvents[0].resize(17); });
    run.device->ClearRequests();
    Child<QLineEdit>(*run.page, "maxNumber")->clear();
    // The maximum is raised to 128 so that this time only the device's short page can end the
    // search.
    QTest::keyClicks(Child<QLineEdit>(*run.page, "maxNumber"), "128");
    run.Search();
    EXPECT_EQ(run.States(), (std::vector<std::string>{"LAST", "PREV"}));
    // All 17 entries are listed: the short second page ended the search well under the maximum of
    // 128.
    EXPECT_EQ(run.rows, 17);
}

// The maximum takes digits only; emptied, it asks for a number at each
// selector change and search, which go on with the maximum it held before.
TEST(RecordSearch, TheMaximumTakesDigitsOnlyAndAnEmptiedOneAsksForANumber) {
    SearchSheet run([](devicesim::DeviceProfile& p) { Recorded(p, 0, 30); });
    run.app.CSettingINI.m_wSearchListMaxNumber = 12;
    run.OpenPage();
    auto* max = Child<QLineEdit>(*run.page, "maxNumber");
    max->selectAll();
    // With "12" selected, a rejected letter leaves the selection in place, so the text is
    // unchanged.
    QTest::keyClicks(max, "x");
    EXPECT_EQ(max->text(), "12") << "a letter is not typed";
    max->selectAll();
    // Letters are dropped one by one and the digits around them kept: "1a5b" gives "15".
    QTest::keyClicks(max, "1a5b");
    EXPECT_EQ(max->text(), "15");
    max->selectAll();
    QTest::keyClick(max, Qt::Key_Delete);
    EXPECT_EQ(max->text(), "");
    EXPECT_TRUE(run.messages.texts.isEmpty()) << "emptying alone asks nothing";

    auto* type = Child<QComboBox>(*run.page, "listType");
    // The list type is changed by index with an emptied maximum, the first case that asks for a
    // number.
    type->setCurrentIndex(3);
    emit type->activated(3);
    EXPECT_EQ(run.messages.texts, QStringList{QString::fromLatin1(kMaxNumberPromptText)});
    EXPECT_EQ(run.page->m_nListType, 3) << "the selector is taken all the same";
    run.messages.texts.clear();
    run.Search();
    // The search asks again and still sends requests, using 15, the last value the field held
    // before it was emptied.
    EXPECT_EQ(run.messages.texts, QStringList{QString::fromLatin1(kMaxNumberPromptText)});
    EXPECT_EQ(run.States(), (std::vector<std::string>{"LAST", "PREV"}));
    EXPECT_EQ(run.rows, 15) << "the search went on with the maximum before";
    // The prompt does not refill the field.
    EXPECT_EQ(max->text(), "");
}

TEST(RecordSearch, NoMaximumAFailedPageAndNoDisk) {
    SearchSheet run([](devicesim::DeviceProfile& p) { Recorded(p, 0, 30); });
    // A stored maximum of 0 makes the search send no request at all and show the no-list message.
    run.app.CSettingINI.m_wSearchListMaxNumber = 0;
    run.OpenPage();
    run.Search();
    EXPECT_TRUE(run.States().empty()) << "no request";
    EXPECT_EQ(run.messages.texts, QStringList{session::LoadText(kNoListMessage)});
    EXPECT_FALSE(run.sheet->Progress()->State().active);

    struct Case {
        const char* what;
        devicesim::Fault fault;
    };
    const Case failures[] = {{"status 500", devicesim::Fault::Status(500)},
                             {"a body over the page area", devicesim::Fault::OversizeBody(2049)}};
    for (const Case& c : failures) {
        run.messages.texts.clear();
        // The field is set back to 128 each round; with the stored 0 in place the search would
        // send nothing to fail on.
        Child<QLineEdit>(*run.page, "maxNumber")->clear();
        QTest::keyClicks(Child<QLineEdit>(*run.page, "maxNumber"), "128");
        // The fault sits on a later request of the search, so pages that had already come in still
        // lead to no list.
        run.device->AddFaultOnRequest("/GetSearchList.cgi", 2, c.fault);
        run.Search();
        EXPECT_EQ(run.messages.texts, QStringList{session::LoadText(kCommandFailedMessage)}) << c.what;
        EXPECT_EQ(run.lists, 0) << c.what;
        EXPECT_FALSE(run.sheet->Progress()->State().active) << c.what;
    }

    // A profile with no disks: the disk selector is disabled and a search stops at the no-disk
    // message before any request.
    SearchSheet none([](devicesim::DeviceProfile& p) { p.disks.clear(); });
    none.OpenPage();
    EXPECT_FALSE(Child<QComboBox>(*none.page, "disk")->isEnabled());
    none.Search();
    EXPECT_EQ(none.messages.texts, QStringList{session::LoadText(kNoDiskMessage)});
    EXPECT_TRUE(none.States().empty());
}

TEST(RecordSearch, TheStoredDiskTheMaximumAndTheSettingsApplyStores) {
    SearchSheet run([](devicesim::DeviceProfile& p) {
        // Disk numbers 0 and 5 give the selector items "MASTER1" and "EXT-02", checked below.
        p.disks = {0, 5};
        Recorded(p, 5, 3);
    });
    run.app.CSettingINI.m_wSearchListHDD = 5;
    run.app.CSettingINI.m_bySearchListType = 3;
    run.app.CSettingINI.m_wSearchListMaxNumber = 7;
    run.OpenPage();
    EXPECT_EQ(run.DiskItems(), (std::vector<QString>{"MASTER1", "EXT-02"}));
    EXPECT_EQ(Child<QComboBox>(*run.page, "disk")->currentText(), "EXT-02");
    // The stored list type 3 selects the item "ALARM".
    EXPECT_EQ(Child<QComboBox>(*run.page, "listType")->currentText(), "ALARM");
    run.Search();
    EXPECT_EQ(run.device->RequestsFor("/GetSearchList.cgi")[0].Param("HDD"), "5");
    // The request's TYPE is not the selector's index: index 3 sends TYPE=0, while the default list
    // of the first test sent TYPE=8.
    EXPECT_EQ(run.device->RequestsFor("/GetSearchList.cgi")[0].Param("TYPE"), "0");

    auto* max = Child<QLineEdit>(*run.page, "maxNumber");
    // Leading zeros are dropped, a value over 2048 is shown as 2048, and a plain 7 stays 7.
    const std::pair<const char*, const char*> typed[] = {{"00128", "128"}, {"3000", "2048"}, {"7", "7"}};
    for (const auto& [keys, shown] : typed) {
        max->clear();
        QTest::keyClicks(max, keys);
        EXPECT_EQ(max->text(), shown) << keys;
    }
    // The page's own filling and a search changed nothing; typing the same
    // maximum stores it again, untouched selectors store nothing.
    run.Apply();
    EXPECT_EQ(run.app.CSettingINI.m_wSearchListHDD.load(), 5);
    EXPECT_EQ(run.app.CSettingINI.m_bySearchListType.load(), 3);
    EXPECT_EQ(run.app.CSettingINI.m_wSearchListMaxNumber.load(), 7);

    // Opening alone changes nothing; the operator's picks are stored.
    run.OpenPage();
    run.Apply();
    EXPECT_EQ(run.app.CSettingINI.m_wSearchListHDD.load(), 5);
    run.OpenPage();
    run.Choose("disk", 0);
    run.Choose("listType", 4);
    // Fetched again from run.page, which the last OpenPage set to the page now shown.
    max = Child<QLineEdit>(*run.page, "maxNumber");
    max->clear();
    QTest::keyClicks(max, "300");
    run.Apply();
    // Disk item 0 is MASTER1, stored as disk number 0.
    EXPECT_EQ(run.app.CSettingINI.m_wSearchListHDD.load(), 0);
    EXPECT_EQ(run.app.CSettingINI.m_bySearchListType.load(), 4);
    EXPECT_EQ(run.app.CSettingINI.m_wSearchListMaxNumber.load(), 300);
}

TEST(RecordList, FilterPickAndTheBackupPage) {
    SearchSheet run([](devicesim::DeviceProfile& p) {
        p.disks = {0, 5};
        // Reversed, the codes 77, 240, 32, 4, 48 and 17 give the six event texts checked after the
        // search, in that order.
        const std::uint8_t codes[] = {17, 48, 4, 32, 240, 77};  // oldest first: the list shows them reversed
        for (std::uint8_t code : codes)
            p.recordedEvents[5].push_back(devicesim::SearchEntry(code, {6, 10, 2, 13, 45, 7}));
    });
    run.app.CSettingINI.m_wSearchListHDD = 5;
    run.app.CSettingINI.m_bySearchListType = 0;
    testutil::TempFolder folder;
    run.app.CSettingINI.m_strNetworkFileDirectory = folder.path().string();
    run.OpenPage();
    // A pending block set between two openings must be cleared by the sheet that opens next.
    PendingSelection().byPending = 1;
    run.OpenPage();
    EXPECT_EQ(PendingSelection().byPending, 0) << "the opening sheet cleared the block";

    std::vector<QString> events, eventsWithoutSystem;
    run.operate = [&](RecordListDialog& list) {
        list.show();
        // The list shows no timer box; timer entries are filtered with the system box, as the
        // check after the search shows.
        EXPECT_TRUE(list.TimerBox()->isHidden());
        for (QCheckBox* box : {list.AlarmBox(), list.ManualBox(), list.MotionBox(), list.SystemBox()})
            EXPECT_TRUE(box->isChecked() && box->isEnabled());
        EXPECT_EQ(list.List()->header()->sectionSize(3), 250);
        for (int row = 0; row < list.List()->topLevelItemCount(); ++row)
            events.push_back(list.List()->topLevelItem(row)->text(1));
        // Clearing System hides the rows read as "", "SYSTEM" and "TIMER", leaving the three the
        // second check expects.
        QTest::mouseClick(list.SystemBox(), Qt::LeftButton);
        EXPECT_FALSE(list.SystemBox()->isChecked());
        for (int row = 0; row < list.List()->topLevelItemCount(); ++row)
            eventsWithoutSystem.push_back(list.List()->topLevelItem(row)->text(1));

        // With no row current, Load shows the nothing-chosen message and the list stays open.
        QTest::mouseClick(list.LoadButton(), Qt::LeftButton);
        EXPECT_EQ(run.messages.texts, QStringList{session::LoadText(kNothingChosenMessage)});
        EXPECT_TRUE(list.isVisible());
        list.List()->setCurrentItem(list.List()->topLevelItem(0));
        // Row 0 is now the alarm entry; its column 2 reads " 5" with a leading space, and the
        // backup page shows channel "5".
        EXPECT_EQ(list.List()->topLevelItem(0)->text(2), " 5");
        QTest::mouseClick(list.LoadButton(), Qt::LeftButton);
        EXPECT_FALSE(list.isVisible());
        // The dialog's result is passed back through the page's runner to the search.
        return list.result();
    };
    run.Search();
    EXPECT_EQ(events, (std::vector<QString>{"", "SYSTEM", "TIMER", "ALARM", "MANUAL", "MOTION"}));
    EXPECT_EQ(eventsWithoutSystem, (std::vector<QString>{"ALARM", "MANUAL", "MOTION"}));
    // After the pick the sheet switches to the backup page, which may happen after Search has
    // returned, hence the wait.
    ASSERT_TRUE(WaitWithEvents(
        [&] { return run.sheet->GetActivePage() == run.sheet->PageFor(config::SheetPageId::Download); }));
    // The backup page takes the pick over once its disk list is in: the alarm's
    // channel, disk position, date and time, and a name for that channel.
    auto* backup = dynamic_cast<DownloadFilePage*>(run.sheet->GetActivePage());
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(WaitWithEvents([&] { return !backup->Loading(); }));
    EXPECT_EQ(Child<QLineEdit>(*backup, "channel")->text(), "5");
    EXPECT_EQ(Child<QComboBox>(*backup, "disks")->currentText(), "EXT-02");
    EXPECT_EQ(Child<QDateEdit>(*backup, "date")->text(), "2006 / 10 / 02");
    EXPECT_EQ(Child<QTimeEdit>(*backup, "time")->text(), "13 : 45 : 07");
    // The file name is built from the picked channel, 5 as "05", and the number 0001 in the empty
    // folder.
    EXPECT_EQ(Child<QLineEdit>(*backup, "path")->text().toStdString(), folder.path().string() + "/CH05_0001.dvr");
    // Taking the pick over empties the pending selection.
    EXPECT_EQ(PendingSelection().Bytes(), (std::array<std::uint8_t, 12>{}));
}

// Load waits for the disk list; the list and its pick are those of the disk
// and list type the search started with, whatever the selectors were turned
// to while it ran.
TEST(RecordSearch, TheListIsOfTheDiskSearchedNotOfSelectorsTurnedMeanwhile) {
    const auto setUp = [](devicesim::DeviceProfile& p) {
        p.disks = {0, 5};
        Recorded(p, 0, 3);
    };
    SearchSheet held(setUp);
    // The gate holds the disk list's reply until Open is called, so the page can be seen before
    // its disks are read.
    auto disks = std::make_shared<devicesim::ReplyGate>();
    held.device->AddFault("/GetDvrHDD.cgi", devicesim::Fault::HeldBy(disks));
    held.Open();
    auto* page = held.Show<CEventPage>(config::SheetPageId::Event);
    ASSERT_TRUE(WaitWithEvents([&] { return !held.device->RequestsFor("/GetDvrHDD.cgi").empty(); }));
    auto* load = Child<QPushButton>(*page, "load");
    // While the disk list is held, the load button is disabled.
    EXPECT_FALSE(load->isEnabled()) << "no disk to search yet";
    disks->Open();
    ASSERT_TRUE(WaitWithEvents([&] { return page->DisksRead(); }));
    EXPECT_TRUE(load->isEnabled());

    SearchSheet run(setUp);
    run.app.CSettingINI.m_wSearchListHDD = 0;
    run.app.CSettingINI.m_bySearchListType = 0;
    testutil::TempFolder folder;
    run.app.CSettingINI.m_strNetworkFileDirectory = folder.path().string();
    run.OpenPage();
    auto pages = std::make_shared<devicesim::ReplyGate>();
    // The search's first reply is held, so the selectors can be turned while the search is
    // running.
    run.device->AddFault("/GetSearchList.cgi", devicesim::Fault::HeldBy(pages));
    QTest::mouseClick(Child<QPushButton>(*run.page, "load"), Qt::LeftButton);
    ASSERT_TRUE(WaitWithEvents([&] { return !run.device->RequestsFor("/GetSearchList.cgi").empty(); }));
    // Both selectors are changed after the first request left; the list must still be of disk 0
    // and the full list type.
    run.Choose("disk", 1);
    run.Choose("listType", 4);
    // Set after the click but before the gate opens; the record list only runs once the held reply
    // is in.
    run.operate = [](RecordListDialog& list) {
        list.show();
        list.List()->setCurrentItem(list.List()->topLevelItem(0));
        QTest::mouseClick(list.LoadButton(), Qt::LeftButton);
        return list.result();
    };
    pages->Open();
    ASSERT_TRUE(WaitWithEvents([&] { return !run.page->Searching(); }));
    // The request went out for disk 0, the one selected when the search started.
    EXPECT_EQ(run.device->RequestsFor("/GetSearchList.cgi")[0].Param("HDD"), "0");
    EXPECT_EQ(run.title, "Full Record List");
    EXPECT_EQ(run.rows, 3);
    ASSERT_TRUE(WaitWithEvents(
        [&] { return run.sheet->GetActivePage() == run.sheet->PageFor(config::SheetPageId::Download); }));
    auto* backup = dynamic_cast<DownloadFilePage*>(run.sheet->GetActivePage());
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(WaitWithEvents([&] { return !backup->Loading(); }));
    // The backup page takes the disk of the search, not the EXT-02 turned to meanwhile.
    EXPECT_EQ(Child<QComboBox>(*backup, "disks")->currentText(), "MASTER1") << "the disk searched";
}

TEST(BackupPage, TheFolderChosenThereBecomesTheSettingThroughTheSheetsApply) {
    testutil::TempFolder folder;
    const std::filesystem::path chosen = folder.path() / "backups";
    // The chosen folder must exist for the folder dialog to offer it.
    std::filesystem::create_directories(chosen);
    SearchSheet run;
    run.app.CSettingINI.m_strNetworkFileDirectory = folder.path().string();
    run.Open();
    auto* backup = run.Show<DownloadFilePage>(config::SheetPageId::Download);
    ASSERT_TRUE(backup && WaitWithEvents([&] { return !backup->Loading(); }));
    testutil::ModalWatchers watchers;
    // The watcher acts on the folder dialog as soon as it shows, picking the chosen folder and
    // pressing OK.
    watchers.Add<session::CDlgGetPath>([&](session::CDlgGetPath& d) {
        QTreeWidgetItem* item = testutil::OpenFolderItem(d, chosen);
        EXPECT_NE(item, nullptr);
        d.Tree()->setCurrentItem(item);
        d.findChild<QPushButton*>("okButton")->click();
        return true;
    });
    QTest::mouseClick(Child<QPushButton>(*backup, "location"), Qt::LeftButton);
    // The path field follows the folder at once, with channel 1's first name in it.
    EXPECT_EQ(Child<QLineEdit>(*backup, "path")->text().toStdString(), (chosen / "CH01_0001.dvr").string());
    // Choosing a folder alone leaves the stored setting unchanged; only the sheet's Apply stores
    // it.
    EXPECT_EQ(run.app.CSettingINI.m_strNetworkFileDirectory.Get(), folder.path().string());
    run.Apply();
    EXPECT_EQ(run.app.CSettingINI.m_strNetworkFileDirectory.Get(), chosen.string());
}

// Preparing the disc waits for the drive scan on the interface thread: the
// windows go on drawing meanwhile (the timer ticks while the engine is still
// scanning), and the sheet's end (its own button, or its deletion by a
// disconnect) cancels the wait: no setting dialog, no message, no download,
// and the empty file Start made is gone again, so the next Start proposes it.
TEST(BackupPage, TheWindowsDrawWhileTheDrivesAreScannedAndTheSheetsEndCancelsTheScan) {
    // Runs once ending the sheet by reject and once deleting it.
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "sheet deleted" : "sheet ended");
        testutil::TempFolder folder;
        SearchSheet run;
        run.app.CSettingINI.m_strNetworkFileDirectory = folder.path().string();
        run.app.CSettingINI.m_dwWriteCD = 1;
        auto owned = std::make_unique<fakes::FakeBurnEngine>();
        fakes::FakeBurnEngine* engine = owned.get();
        // The fake engine keeps scanning until the scan is aborted, so only the sheet's end can
        // stop it.
        engine->scanUntilAborted = true;
        // GuiIdlePump lets the interface thread keep handling events while the writer waits for
        // the scan.
        run.app.CdBackupWriter = std::make_shared<CdBackupWriter>(run.app, std::move(owned), ImageFileQuestion{},
                                                                  GuiIdlePump());
        run.Open();
        auto* backup = run.Show<DownloadFilePage>(config::SheetPageId::Download);
        ASSERT_TRUE(backup && WaitWithEvents([&] { return !backup->Loading(); }));
        // A QPointer turns null when the page is deleted with the sheet, which the checks use to
        // tell the two endings apart.
        const QPointer<DownloadFilePage> page(backup);
        auto* size = Child<QLineEdit>(*backup, "size");
        size->clear();
        // A size is typed before Start so the backup can go on as far as the drive scan.
        QTest::keyClicks(size, "1");
        bool settingDialog = false, downloadDialog = false;
        testutil::ModalWatchers watchers;
        watchers.Add<WriteCdSettingDialog>([&](WriteCdSettingDialog& d) {
            settingDialog = true;
            d.reject();
            return true;
        });
        watchers.Add<BackupProgressDialog>([&](BackupProgressDialog& d) {
            downloadDialog = true;
            d.reject();
            return true;
        });
        const std::filesystem::path file = folder.path() / "CH01_0001.dvr";
        bool fileMade = false;
        int ticksWhileScanning = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // The counter goes on past 3, so the sheet is ended exactly once, on the third tick
            // that comes while the engine scans.
            if (!engine->scanning || ++ticksWhileScanning != 3)
                return;
            // Whether Start made the file is read here, before the sheet's end removes it.
            fileMade = std::filesystem::exists(file);
            if (deleted)
                run.sheet.reset();
            else
                run.sheet->reject();
        });
        ticker.start(10);
        // This call returns only when the scan ends, so the ticker's timeouts run inside it, fed
        // by the pumped events.
        backup->OnButtonStart();
        // Stopped at once so no tick reaches a sheet already reset.
        ticker.stop();
        EXPECT_GE(ticksWhileScanning, 3) << "the timer ran while the drives were scanned";
        EXPECT_TRUE(engine->Contains("scan aborted"));
        EXPECT_FALSE(settingDialog);
        EXPECT_FALSE(downloadDialog);
        EXPECT_TRUE(run.messages.texts.isEmpty());
        EXPECT_TRUE(run.device->RequestsFor("/NetworkBk.cgi").empty());
        EXPECT_TRUE(fileMade);
        // The file Start made is removed again once the backup is cancelled.
        EXPECT_FALSE(std::filesystem::exists(file)) << "the empty file of the cancelled backup";
        EXPECT_EQ(page.isNull(), deleted);
        if (page) {
            // The channel typed again proposes the first free name: the same file.
            auto* channel = Child<QLineEdit>(*page, "channel");
            channel->selectAll();
            // The channel typed again rebuilds the name, and the removed file makes its name free
            // again.
            QTest::keyClicks(channel, "1");
            EXPECT_EQ(Child<QLineEdit>(*page, "path")->text().toStdString(), file.string());
        }
        // The sheet goes before the writer it may still use.
        run.sheet.reset();
        run.app.CdBackupWriter.reset();
    }
}

TEST(RecordList, ACountWordBeyondTheBodyListsOnlyTheEntriesCarried) {
    SearchSheet run([](devicesim::DeviceProfile& p) {
        Recorded(p, 0, 2);
        // The count the reply claims is far over the two entries it carries; only those two are
        // listed.
        p.searchCountWord = 200;
    });
    run.OpenPage();
    run.Search();
    EXPECT_EQ(run.rows, 2);
    // One request only: the short reply ends the search.
    EXPECT_EQ(run.States().size(), 1u);
}

TEST(RecordSearch, EndingTheSheetEndsARunningSearch) {
    const std::pair<const char*, std::function<void(SearchSheet&)>> endings[] = {
        {"Exit", [](SearchSheet& run) { QTest::mouseClick(run.sheet->ExitButton(), Qt::LeftButton); }},
        {"the sheet destroyed", [](SearchSheet& run) { run.sheet.reset(); }},
    };
    for (const auto& [what, end] : endings) {
        SearchSheet run([](devicesim::DeviceProfile& p) { Recorded(p, 0, 3); });
        run.OpenPage();
        // The search requests get no reply, so the search is still running when the sheet is
        // ended.
        run.device->AddFault("/GetSearchList.cgi", devicesim::Fault::Silence());
        QTest::mouseClick(Child<QPushButton>(*run.page, "load"), Qt::LeftButton);
        ASSERT_TRUE(WaitWithEvents([&] { return !run.device->RequestsFor("/GetSearchList.cgi").empty(); }));
        end(run);
        // The worker is free again well before the request's own time-out.
        std::atomic<bool> free{false};
        // Post returns false if the task was not queued; the task only marks when the worker runs
        // work again.
        ASSERT_TRUE(run.app.h_DeviceCommandWorker.Post([&](std::stop_token) { free = true; }));
        // 2000 ms is the limit for the worker to be free after the sheet's end.
        EXPECT_TRUE(WaitWithEvents([&] { return free.load(); }, 2000)) << what;
        // A short wait lets any late reply or list still queued reach the event loop before the
        // checks.
        QTest::qWait(50);
        EXPECT_EQ(run.lists, 0) << what;
        EXPECT_TRUE(run.messages.texts.isEmpty()) << what;
    }
}

// The playback search dialog of a device, started.
struct Playback {
    explicit Playback(const char* product, std::vector<int> disks = {0, 1, 5})
        : device(product, nullptr, [&](devicesim::DeviceProfile& p) { p.disks = disks; }) {
        dialog = std::make_unique<PlaybackSearchDialog>(device.app, device.timing);
        dialog->show();
        // The dialog must finish starting, with its lists read, before a test uses it.
        EXPECT_TRUE(WaitWithEvents([&] { return dialog->Started(); }));
    }
    // The dialog is destroyed first, while the device it talks to is still there.
    ~Playback() { dialog.reset(); }

    // Sends with the date and time; the request's query after the cookie.
    std::string Send(QDate date, QTime time = {13, 45, 7}) {
        dialog->DateCtrl()->setDate(date);
        dialog->TimeCtrl()->setTime(time);
        // The count before the click tells a new request from those of earlier sends.
        const std::size_t before = device.device->RequestsFor("/SearchPlayBack.cgi").size();
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(WaitWithEvents([&] { return !dialog->Sending(); }));
        const auto requests = device.device->RequestsFor("/SearchPlayBack.cgi");
        // Anything but exactly one new request gives "no request", which fails any comparison with
        // a query.
        if (requests.size() != before + 1)
            return "no request";
        const std::string target = requests.back().target;
        const std::string cookie = "/SearchPlayBack.cgi?Cookie=5A17C0DE&";
        // The prefix is cut only when the target starts with it; any other target is returned
        // whole so the mismatch shows.
        return target.rfind(cookie, 0) == 0 ? target.substr(cookie.size()) : target;
    }

    testutil::PageDevice device;
    std::unique_ptr<PlaybackSearchDialog> dialog;
};

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

TEST(PlaybackSearch, ListsAndATimeSearchThatStaysOpen) {
    Playback run("R41T");
    ASSERT_TRUE(run.dialog->Ready());
    // "ALL" leads, then one item for each of the disks 5, 0 and 1, read as EXT-02, MASTER1 and
    // SLAVE1.
    EXPECT_EQ(Items(run.dialog->DiskCombo()), (QStringList{"ALL", "EXT-02", "MASTER1", "SLAVE1"}));
    EXPECT_EQ(run.dialog->DiskCombo()->currentText(), "ALL");
    EXPECT_EQ(run.dialog->ChannelCombo()->count(), 16);
    // Items count from 1: index 9 reads "10".
    EXPECT_EQ(run.dialog->ChannelCombo()->itemText(9), "10");
    EXPECT_EQ(run.dialog->SearchTypeCombo()->currentText(), "EVENT SEARCH");
    EXPECT_EQ(run.dialog->EventTypeCombo()->currentText(), "ALARM");

    run.dialog->SearchTypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(run.dialog->SearchTypeCombo()->currentText(), "TIME SEARCH");
    // A time search disables the channel selector, and its query carries no channel or event type.
    EXPECT_FALSE(run.dialog->ChannelCombo()->isEnabled());
    // The year is sent less 2000: 2006 gives year=6, and 1999 gives year=-1 below.
    EXPECT_EQ(run.Send({2006, 10, 2}), "searchType=time&year=6&month=10&day=2&hour=13&min=45&sec=7&hddNum=ALL");
    // A time search leaves the dialog open, whatever the reply.
    EXPECT_TRUE(run.dialog->isVisible());
    EXPECT_EQ(run.Send({1999, 12, 31}).substr(0, 25), "searchType=time&year=-1&m");

    run.dialog->DiskCombo()->setCurrentIndex(1);
    // Item 1 is EXT-02, disk number 5, sent as hddNum=5 in place of ALL.
    EXPECT_NE(run.Send({2006, 10, 2}).find("&hddNum=5"), std::string::npos);
    EXPECT_TRUE(run.dialog->isVisible());

    // Back to an event search: both selectors again, with their earlier choices.
    run.dialog->SearchTypeCombo()->setCurrentIndex(0);
    EXPECT_TRUE(run.dialog->ChannelCombo()->isEnabled());
    EXPECT_TRUE(run.dialog->EventTypeCombo()->isEnabled());
    // The channel selector kept item 0, "1", through the time searches.
    EXPECT_EQ(run.dialog->ChannelCombo()->currentText(), "1");
}

TEST(PlaybackSearch, AnEventSearchClosesOnlyWhenTheDeviceTookIt) {
    Playback run("R41T", {0, 2});
    run.dialog->ChannelCombo()->setCurrentIndex(15);
    run.dialog->EventTypeCombo()->setCurrentIndex(1);
    // With disks 0 and 2, item 2 is MASTER2, sent as hddNum=2.
    run.dialog->DiskCombo()->setCurrentIndex(2);
    ASSERT_EQ(run.dialog->DiskCombo()->currentText(), "MASTER2");
    run.device.device->AddFault("/SearchPlayBack.cgi", devicesim::Fault::Status(500));
    // The channel is sent as the selector's index, 15, not the item's text, and the event type as
    // its index, 1.
    EXPECT_EQ(run.Send({2006, 10, 2}),
              "searchType=event&channelNum=15&eventType=1&year=6&month=10&day=2&hour=13&min=45&sec=7&hddNum=2");
    EXPECT_TRUE(run.dialog->isVisible()) << "refused: stays open";
    // The reply is never read: one longer than any area is still the device's yes.
    run.device.device->AddFault("/SearchPlayBack.cgi", devicesim::Fault::OversizeBody(4000));
    run.Send({2006, 10, 2});
    EXPECT_FALSE(run.dialog->isVisible());
    // An event search the device took closes the dialog as accepted.
    EXPECT_EQ(run.dialog->result(), QDialog::Accepted);
}

TEST(PlaybackSearch, ChannelsByModelAndAStartThatFailed) {
    const std::pair<const char*, int> models[] = {{"R43T", 4}, {"R42T", 8}};
    for (const auto& [product, channels] : models) {
        Playback run(product);
        // R43T lists 4 channels and R42T 8, where R41T listed 16.
        EXPECT_EQ(run.dialog->ChannelCombo()->count(), channels) << product;
    }

    Playback server("R47T");
    // For R47T the dialog starts but is not ready: OK and the search type are disabled and no
    // channel is listed.
    EXPECT_FALSE(server.dialog->Ready());
    EXPECT_FALSE(server.dialog->OkButton()->isEnabled());
    EXPECT_FALSE(server.dialog->SearchTypeCombo()->isEnabled());
    EXPECT_EQ(server.dialog->ChannelCombo()->count(), 0);

    testutil::PageDevice failing("R41T");
    failing.device->AddFault("/GetDvrHDD.cgi", devicesim::Fault::Status(500));
    // The dialog is not shown here; it still starts and reads its lists.
    PlaybackSearchDialog dialog(failing.app, failing.timing);
    ASSERT_TRUE(WaitWithEvents([&] { return dialog.Started(); }));
    EXPECT_EQ(dialog.DiskCombo()->count(), 0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // Return reaches the disabled OK button and sends no request.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(failing.device->RequestsFor("/SearchPlayBack.cgi").empty());
}

}  // namespace
}  // namespace recording
