// The network backup page offscreen against the simulated DVR: the proposed
// names, the disk list and the number each entry sends, the size box and
// Start's refusals, a pick taken over, the stand-in player following and
// then opening the finished file, the disc writing on the image-file drive,
// and the settings that only the operator's clicks change.
#include "recording/gui/DownloadFilePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "config/ConfigWorkingSet.h"
#include "config/gui/ConfigMessageCapture.h"
#include "fakes/FakeBurnEngine.h"
#include "fakes/FakePlayerLink.h"
#include "fakes/RecordingUiPort.h"
#include "gui/StringText.h"
#include "recording/backup/CdBackupWriter.h"
#include "recording/backup/IsoBurnEngine.h"
#include "recording/gui/BackupProgressDialog.h"
#include "recording/gui/DownloadFilePageTemplate.h"
#include "recording/gui/GuiIdlePump.h"
#include "recording/gui/WriteCdSettingDialog.h"
#include "recording/player/PlayerHandOver.h"
#include "recording/player/UnixPlayerLink.h"
#include "session/ProcessThreads.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/NetworkBackup.h"
#include "support/ChildWidget.h"
#include "support/DeviceSession.h"
#include "support/FolderBrowser.h"
#include "support/IsoImageReader.h"
#include "support/ModalWatchers.h"
#include "support/TempFolder.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "support/WaitWithEvents.h"

namespace fs = std::filesystem;
using namespace recording;
using namespace std::chrono_literals;
using testutil::Child;
using testutil::ModalWatchers;
using testutil::WaitWithEvents;

namespace {

// Each test gets a started device simulator with its network backup service, a temporary folder
// used both as the application path and as the backup folder, and a UI port that records calls.
// The page is built only when a test calls Open, so a test can change the device or the settings
// first.
class DownloadFilePageTest : public ::testing::Test {
protected:
    // JoinDevice gets the device's timing before the receive timeout is set to 2 s. Both folder
    // settings end in '/'; later tests check that the proposed path still has a single '/' and
    // that the stored folder loses its trailing '/'.
    DownloadFilePageTest() {
        EXPECT_TRUE(device.Start());
        testutil::JoinDevice(device, app, timing);
        timing.receiveTimeout = 2s;
        app.SetUiPort(&ui);
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
        app.CSettingINI.m_strNetworkFileDirectory = folder.path().string() + "/";
        // Disks 0, 1 and 4 list as MASTER1, SLAVE1 and EXT-01, the first DiskEntries case.
        SetDisks({0, 1, 4});
        // The pending pick comes from a free function rather than the fixture, so it is emptied
        // here and no pick from another test reaches this one.
        PendingSelection() = {};
    }
    // The destructor body runs before members are destroyed, so without this reset the page would
    // still exist when the worker stops; resetting it first tears it down while the worker can
    // still take jobs.
    ~DownloadFilePageTest() override {
        page.reset();
        app.h_DeviceCommandWorker.Stop();
    }

    // The profile keeps disk numbers; the page names its entries from them and sends the number,
    // not the entry index.
    void SetDisks(const std::vector<int>& disks) {
        device.UpdateProfile([&](devicesim::DeviceProfile& p) { p.disks = disks; });
    }
    // Each call makes a new working set and page. Loading() stays true while the page's first
    // device reads are outstanding, so widgets are checked only after it turns false.
    DownloadFilePage& Open() {
        set = std::make_unique<config::ConfigWorkingSet>(app);
        page = std::make_unique<DownloadFilePage>(app, *set, timing);
        page->show();
        EXPECT_TRUE(WaitWithEvents([&] { return !page->Loading(); }));
        return *page;
    }
    // Looks up a named child of the current page, so a page must have been opened first.
    template <class T>
    T* Get(const char* name) {
        return Child<T>(*page, name);
    }
    QString Path() { return Get<QLineEdit>("path")->text(); }
    // Select-all followed by Delete empties the box, so the keys replace the old text instead of
    // being added to it. Typing through the edit runs its input rules: in SizeBoxAndStartRefusals
    // "12a3" becomes "123" and "900" becomes "500".
    void Type(const char* box, const QString& text) {
        auto* edit = Get<QLineEdit>(box);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Start, then the download dialog left with Exit once the download is finished.
    void StartAndFinish() {
        // Until the status shows the finished text the watcher clicks nothing and returns false,
        // so an early look at a running download leaves it waiting.
        watchers.Add<BackupProgressDialog>([](BackupProgressDialog& d) {
            if (d.StatusText() != kBackupFinishedText)
                return false;
            QTest::mouseClick(Child<QPushButton>(d, "button2"), Qt::LeftButton);
            return true;
        });
        Start();
    }
    // Start, then "Start" in the download dialog once the download is finished.
    void StartAndPlay() {
        watchers.Add<BackupProgressDialog>([](BackupProgressDialog& d) {
            // The dialog's "Start" is clicked only when it is visible and the download has
            // finished; otherwise the watcher returns false and does nothing.
            auto* play = Child<QPushButton>(d, "button1068");
            if (d.StatusText() != kBackupFinishedText || play->isHidden())
                return false;
            QTest::mouseClick(play, Qt::LeftButton);
            return true;
        });
        Start();
    }
    // Starting() stays true while the click's download and its dialogs run. The watchers added
    // before the click answer those dialogs, and the 30000 ms limit covers downloads that are
    // slowed by a script.
    void Start() {
        QTest::mouseClick(Get<QPushButton>("start"), Qt::LeftButton);
        EXPECT_TRUE(WaitWithEvents([&] { return !page->Starting(); }, 30000));
    }
    // Lists the target of every /NetworkBk.cgi request the simulator got; an empty list means no
    // download was sent.
    std::vector<std::string> Backups() const { return testutil::RequestTargets(device, "/NetworkBk.cgi"); }
    // Turns message ids into their loaded texts, in order, to compare with the messages the page
    // showed.
    QStringList ExpectedTexts(std::initializer_list<unsigned> ids) const {
        QStringList texts;
        for (unsigned id : ids)
            texts << session::LoadText(id);
        return texts;
    }

    // The backup service is built on the device, so it is declared after it.
    devicesim::DeviceSimulator device;
    devicesim::NetworkBackupService backup{device};
    testutil::TempFolder folder;
    fakes::RecordingUiPort ui;
    session::AppData app;
    platform::Timing timing;
    // Captures the messages the page shows, in the order it shows them.
    testutil::ConfigMessageCapture messages;
    // Declared before the working set and the page, so the watchers are destroyed after both.
    ModalWatchers watchers;
    std::unique_ptr<config::ConfigWorkingSet> set;
    std::unique_ptr<DownloadFilePage> page;
};

// The geometry check builds its own pages from the factory; Open then shows the fixture's page for
// the cut check.
TEST_F(DownloadFilePageTest, StandsWhereItsTemplatePutsItWithThePickersInTheirFrame) {
    set = std::make_unique<config::ConfigWorkingSet>(app);
    testutil::ExpectTemplateGeometry(kDownloadFilePageTemplate,
                                     [&] { return std::make_unique<DownloadFilePage>(app, *set, timing); });
    // Nothing is cut, and the pickers (placed in pixels) lie inside "Archiwizacja od".
    testutil::ExpectNothingCut(Open(), "backup-page");
}

// With CH02_0001 to CH02_0003 present, channel 2 proposes 0004. Channel 1 has no files, so it
// starts at 0001. After a download writes 0004, the page moves on to 0005.
TEST_F(DownloadFilePageTest, ProposesTheNextFreeNameBeforeAndAfterADownload) {
    for (const char* name : {"CH02_0001.dvr", "CH02_0002.dvr", "CH02_0003.dvr"})
        folder.Write(name, "");
    Open();
    EXPECT_EQ(page->Caption(), "Archiwizacja  ");
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH01_0001.dvr");
    Type("channel", "2");
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH02_0004.dvr");  // one '/' only
    Type("size", "1");
    StartAndFinish();
    EXPECT_EQ(fs::file_size(folder.path() / "CH02_0004.dvr"), 1u << 20);
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH02_0005.dvr");
    // The folder setting is stored at Start, without its '/'.
    EXPECT_EQ(app.CSettingINI.m_strNetworkFileDirectory.Get(), folder.path().string());
    EXPECT_TRUE(messages.texts.isEmpty());
}

// disks goes to the profile, names are the entries expected in order, chosen is the entry index
// picked, and num is the Num value the request must carry.
struct DiskCase {
    std::vector<int> disks;
    std::vector<QString> names;
    int chosen;
    const char* num;
};

class DiskEntries : public DownloadFilePageTest, public ::testing::WithParamInterface<DiskCase> {};

// The entry index and the number sent differ. With disks {0, 1, 4}, entry 2 sends Num=4. The
// channel box still holds its default of 1, and that goes out as CH=0.
TEST_P(DiskEntries, EachEntrySendsItsOwnNumber) {
    SetDisks(GetParam().disks);
    Open();
    auto* list = Get<QComboBox>("disks");
    std::vector<QString> names;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->itemText(i));
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(list->currentIndex(), 0);
    list->setCurrentIndex(GetParam().chosen);
    Type("size", "1");
    StartAndFinish();
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_NE(Backups()[0].find(std::string("&Num=") + GetParam().num + "&CH=0&Size=1"), std::string::npos)
        << Backups()[0];
}

INSTANTIATE_TEST_SUITE_P(Backup, DiskEntries,
                         ::testing::Values(DiskCase{{0, 1, 4}, {"MASTER1", "SLAVE1", "EXT-01"}, 2, "4"},
                                           DiskCase{{0, 2, 3}, {"MASTER1", "MASTER2", "SLAVE2"}, 1, "2"}));

// A size of 0 and then channel 17 are each refused at Start with their own message. Neither press
// sends a request or leaves a CH17 file behind.
TEST_F(DownloadFilePageTest, SizeBoxAndStartRefusals) {
    Open();
    Type("size", "12a3");
    EXPECT_EQ(Get<QLineEdit>("size")->text(), "123");
    Type("size", "900");
    EXPECT_EQ(Get<QLineEdit>("size")->text(), "500");
    Type("size", "0");
    Start();
    Type("size", "5");
    Type("channel", "17");
    Start();
    EXPECT_EQ(messages.texts, ExpectedTexts({4104, 4107}));
    EXPECT_TRUE(Backups().empty());
    EXPECT_FALSE(fs::exists(folder.path() / "CH17_0001.dvr"));
}

// With no folder setting, the path box shows the text of message 4103. Typing a channel leaves it
// alone, because no folder exists to build a name from.
TEST_F(DownloadFilePageTest, WithoutAFolderTheBoxAsksForOneAndStartRefuses) {
    app.CSettingINI.m_strNetworkFileDirectory = "";
    Open();
    EXPECT_EQ(Path(), session::LoadText(4103));
    EXPECT_EQ(Get<QLineEdit>("path")->cursorPosition(), 0);  // the message shows from its start
    Type("channel", "3");
    EXPECT_EQ(Path(), session::LoadText(4103));
    Start();
    EXPECT_EQ(messages.texts, ExpectedTexts({4105}));
    EXPECT_TRUE(Backups().empty());

    // "Lokalizacja :" chooses one; the setting waits for Start.
    fs::create_directories(folder.path() / "backups");
    // The watcher opens the tree down to the new folder and confirms it with the dialog's OK
    // button.
    watchers.Add<session::CDlgGetPath>([&](session::CDlgGetPath& d) {
        QTreeWidgetItem* item = testutil::OpenFolderItem(d, folder.path() / "backups");
        EXPECT_NE(item, nullptr);
        d.Tree()->setCurrentItem(item);
        d.findChild<QPushButton*>("okButton")->click();
        return true;
    });
    // Before the folder is chosen, the page contributes no folder value to Apply.
    config::SheetPageValues before;
    page->ContributeValues(before);
    EXPECT_FALSE(before.networkFileDirectory);
    QTest::mouseClick(Get<QPushButton>("location"), Qt::LeftButton);
    EXPECT_EQ(Path().toStdString(), (folder.path() / "backups").string() + "/CH03_0001.dvr");
    // Choosing the folder changes only the path box; the stored setting stays empty until Start or
    // Apply writes it.
    EXPECT_EQ(app.CSettingINI.m_strNetworkFileDirectory.Get(), "");

    // Apply keeps the newly chosen folder.
    config::SheetPageValues values;
    page->ContributeValues(values);
    config::ApplyLocalSettings(values, app);
    EXPECT_EQ(app.CSettingINI.m_strNetworkFileDirectory.Get(), (folder.path() / "backups").string());
}

// The disk list read fails with status 500, so no entry exists. The path stays empty and the
// dynamic-load box shows unchecked even though its setting is 1.
TEST_F(DownloadFilePageTest, AFailedDiskListLeavesTheListEmptyAndStartRefuses) {
    app.CSettingINI.m_dwDynamicDownload = 1;
    device.AddFault("/GetDvrHDD.cgi", devicesim::Fault::Status(500));
    Open();
    EXPECT_EQ(Get<QComboBox>("disks")->count(), 0);
    EXPECT_TRUE(Path().isEmpty());
    EXPECT_FALSE(Get<QCheckBox>("dynamicLoad")->isChecked());
    Start();
    EXPECT_EQ(messages.texts, ExpectedTexts({4107}));
    EXPECT_TRUE(Backups().empty());
}

// The page reads the pick only when it is shown, so it is hidden, filled and shown again. The year
// 6 shows as 2006, disk index 2 selects EXT-01, which sends Num=4, and channel 5 goes out as CH=4.
// Taking the pick sets byPending back to 0.
TEST_F(DownloadFilePageTest, APickIsTakenOverAtTheNextActivation) {
    Open();
    page->hide();
    PendingBackupSelection& pick = PendingSelection();
    pick.byPending = 1;
    pick.dateTime = {6, 10, 2, 13, 45, 7};
    pick.byDiskIndex = 2;
    pick.byChannel = 5;
    page->show();
    EXPECT_EQ(Get<QLineEdit>("channel")->text(), "5");
    EXPECT_EQ(Get<QDateEdit>("date")->text(), "2006 / 10 / 02");
    EXPECT_EQ(Get<QTimeEdit>("time")->text(), "13 : 45 : 07");
    EXPECT_EQ(Get<QComboBox>("disks")->currentText(), "EXT-01");
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH05_0001.dvr");
    EXPECT_EQ(PendingSelection().byPending, 0);
    Type("size", "1");
    StartAndFinish();
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(Backups()[0],
              "/NetworkBk.cgi?Cookie=C0FFEE&Year=2006&Month=10&Day=2&Hour=13&Minute=45&Second=7&Num=4&CH=4&Size=1");

    // Channel 0 (a manual entry) keeps the page's channel.
    page->hide();
    // The second pick has channel 0, so the channel box keeps 5. Disk index 0 selects MASTER1.
    // CH05_0001 now exists, so the next proposed name is 0002.
    pick.byPending = 1;
    pick.byChannel = 0;
    pick.byDiskIndex = 0;
    page->show();
    EXPECT_EQ(Get<QLineEdit>("channel")->text(), "5");
    EXPECT_EQ(Get<QComboBox>("disks")->currentText(), "MASTER1");
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH05_0002.dvr");
}

TEST_F(DownloadFilePageTest, TheStandInFollowsThenStartOpensTheFinishedFileASecondLater) {
    // The player program is copied into the application folder and reads ravelle.conf from there.
    char pattern[] = "/tmp/qdl-XXXXXX";  // short: a socket address has little room
    const fs::path run = ::mkdtemp(pattern);
    timing.playerHelloWait = 5s;
    timing.playerAnswerWait = 2s;
    fs::copy_file(fs::canonical("/proc/self/exe").parent_path() / "player-standin" / "ravelle", folder.path() / "ravelle");
    // Dynamic loading is a setting the page's box click writes at once, as the assert after the
    // click checks.
    folder.Write("ravelle.conf", "ack=100\nstopAfter=3\n");
    auto link = std::make_shared<UnixPlayerLink>(timing.playerAnswerWait, run);
    app.PlayerLink = link;
    app.PlayerHandOver = std::make_shared<PlayerHandOver>(app, *link, timing);
    // The kernel thread's part: code 7 starts the player on the file.
    std::vector<std::string> played;
    std::mutex playedMutex;
    // Serves the kernel mailbox on its own thread. For the run-player code it starts the player on
    // the path and records it under the mutex, because the test reads the list from the GUI
    // thread.
    std::jthread kernel([&](std::stop_token stop) {
        app.KernelMailbox.Serve(
            [&](const session::KernelMessage& message) {
                if (message.dw_KernelMessageCode == session::Run_Player_Message) {
                    session::RunDownloadedFileInPlayer(app, message.path);
                    std::lock_guard lock(playedMutex);
                    played.push_back(message.path);
                }
                return true;
            },
            stop);
    });

    Open();
    QTest::mouseClick(Get<QCheckBox>("dynamicLoad"), Qt::LeftButton);
    ASSERT_EQ(app.CSettingINI.m_dwDynamicDownload, 1u);
    Type("size", "2");
    // At 2,000,000 bytes/s the 2 MiB file (2,097,152 bytes) takes about a second to download,
    // which gives the player time to follow it while it is written.
    backup.SetScript({.bytesPerSecond = 2000000});
    const std::string file = folder.path().string() + "/CH01_0001.dvr";
    bool wasFollowed = false;
    QElapsedTimer sincePlay;  // started before the player's wait can start
    // wasFollowed is sampled on every look at the dialog, because the acknowledgement can be seen
    // only while the download runs.
    watchers.Add<BackupProgressDialog>([&](BackupProgressDialog& d) {
        wasFollowed = wasFollowed || app.dw_PlayerAck == 1;
        // "Start" appears once the stand-in stopped following the finished file.
        auto* play = Child<QPushButton>(d, "button1068");
        if (d.StatusText() != kBackupFinishedText || play->isHidden())
            return false;
        sincePlay.start();
        QTest::mouseClick(play, Qt::LeftButton);
        return true;
    });
    bool posted = false;
    QObject::connect(page.get(), &DownloadFilePage::PlayerRunPosted, [&] { posted = true; });
    Start();
    EXPECT_TRUE(wasFollowed);
    EXPECT_EQ(fs::file_size(file), 2u << 20);
    // The next name is proposed at once; the player's start comes its delay after "Start".
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH01_0002.dvr");
    // Start has returned, but PlayerRunPosted has not fired yet; it comes only after
    // runPlayerDelay has passed since the click.
    EXPECT_FALSE(posted);
    ASSERT_TRUE(WaitWithEvents([&] { return posted; }));
    EXPECT_GE(sincePlay.elapsed(), timing.runPlayerDelay.count());
    ASSERT_TRUE(WaitWithEvents([&] {
        std::lock_guard lock(playedMutex);
        return !played.empty();
    }));
    EXPECT_EQ(played, std::vector<std::string>{file});
    // The CONVERT line may be written later than the file appears, so it is waited for; the
    // DYNAMICLOAD line is then checked in the same log text.
    EXPECT_TRUE(WaitWithEvents([&] {
        std::ifstream log(folder.path() / "ravelle.log");
        const std::string text{std::istreambuf_iterator<char>(log), {}};
        return text.find("args:2:" + file + "|CONVERT=0") != std::string::npos;
    }));
    std::ifstream log(folder.path() / "ravelle.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(text.find("args:2:" + file + "|DYNAMICLOAD=1"), std::string::npos) << text;
    const auto calls = ui.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "lowermain"), 2);  // the hand-over, then "Start"

    // Stopping and joining the mailbox thread before the page and hand-over go means no player
    // start can run while they are torn down.
    kernel.request_stop();
    kernel.join();
    page.reset();
    app.PlayerHandOver.reset();
    app.PlayerLink.reset();
    fs::remove_all(run);
}

// The kernel thread's part of a run: what mailbox code 7 asked to play.
class PlayedFiles {
public:
    // The thread is declared last, so it starts after the mutex and the list exist. It is also
    // destroyed first: the jthread asks Serve to stop and joins it before either of them goes.
    explicit PlayedFiles(session::AppData& app)
        : kernel_([&app, this](std::stop_token stop) {
              app.KernelMailbox.Serve(
                  [this](const session::KernelMessage& message) {
                      if (message.dw_KernelMessageCode == session::Run_Player_Message) {
                          std::lock_guard lock(mutex_);
                          played_.push_back(message.path);
                      }
                      return true;
                  },
                  stop);
          }) {}
    // Returns a copy taken under the lock, because the mailbox thread may append while the test
    // reads.
    std::vector<std::string> Get() {
        std::lock_guard lock(mutex_);
        return played_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> played_;
    std::jthread kernel_;
};

// The page is destroyed right after "Start" is clicked in the finished dialog. The file still
// reaches the mailbox, so the player's start does not need the page to live.
TEST_F(DownloadFilePageTest, StartInTheFinishedDialogOpensThePlayerAlsoWhenThePageIsGoneBefore) {
    PlayedFiles played(app);
    Open();
    Type("size", "1");
    StartAndPlay();
    page.reset();  // the sheet closes within the second before the player's start
    ASSERT_TRUE(WaitWithEvents([&] { return !played.Get().empty(); }));
    EXPECT_EQ(played.Get(), std::vector<std::string>{folder.path().string() + "/CH01_0001.dvr"});
}

// The player's delay keeps no device command waiting behind it on the worker.
TEST_F(DownloadFilePageTest, DeviceCommandsRunDuringThePlayersDelay) {
    // With a one-hour delay, the posted job runs only if the delay does not occupy the device
    // command worker. Destroying the page then sends the player's start at once instead of waiting
    // out the delay.
    PlayedFiles played(app);
    timing.runPlayerDelay = 1h;  // never over within the test
    Open();
    Type("size", "1");
    StartAndPlay();
    std::atomic<bool> ran = false;
    ASSERT_TRUE(app.h_DeviceCommandWorker.Post([&](std::stop_token) { ran = true; }));
    EXPECT_TRUE(WaitWithEvents([&] { return ran.load(); }));
    EXPECT_TRUE(played.Get().empty());
    page.reset();  // the sheet closes before the delay is over: the player starts now
    ASSERT_TRUE(WaitWithEvents([&] { return !played.Get().empty(); }));
    EXPECT_EQ(played.Get(), std::vector<std::string>{folder.path().string() + "/CH01_0001.dvr"});
}

// With the worker stopped, the hand-over job cannot be posted. The page shows
// kPlayerStartFailedMessage, the link is never called, and the 1 MiB download still runs.
TEST_F(DownloadFilePageTest, AHandOverTheWorkerRefusesIsSaidAndTheDownloadRunsWithoutAPlayer) {
    fakes::FakePlayerLink link;
    link.folder = folder.path();
    app.PlayerHandOver = std::make_shared<PlayerHandOver>(app, link, timing);
    Open();
    QTest::mouseClick(Get<QCheckBox>("dynamicLoad"), Qt::LeftButton);
    Type("size", "1");
    app.h_DeviceCommandWorker.Stop();  // the run's worker takes no more jobs
    StartAndFinish();
    EXPECT_EQ(messages.texts, ExpectedTexts({kPlayerStartFailedMessage}));
    EXPECT_EQ(Backups().size(), 1u);
    EXPECT_EQ(fs::file_size(folder.path() / "CH01_0001.dvr"), 1u << 20);
    EXPECT_TRUE(link.Calls().empty());
    page.reset();
    app.PlayerHandOver.reset();
}

// The disc writer burns to an image file whose path comes from the fixture's question. m_dwWriteCD
// set to 1 makes the page open with its write box checked.
class DownloadFilePageDiscTest : public DownloadFilePageTest {
protected:
    DownloadFilePageDiscTest() {
        app.CdBackupWriter = std::make_shared<CdBackupWriter>(app, std::make_unique<IsoBurnEngine>(false),
                                                              [this](std::stop_token) { return std::optional(image.string()); });
        app.CSettingINI.m_dwWriteCD = 1;
    }
    // The page goes before the writer, which the application holds.
    ~DownloadFilePageDiscTest() override {
        page.reset();
        app.CdBackupWriter.reset();
    }
    const fs::path image = folder.path() / "Image.iso";
};

// Cancelling the write dialog skips the burn for this Start only. The file is still downloaded, no
// image is made, and the stored write setting stays 1.
TEST_F(DownloadFilePageDiscTest, CancellingTheSettingDialogDownloadsWithoutBurning) {
    Open();
    EXPECT_TRUE(Get<QCheckBox>("writeCd")->isChecked());
    Type("size", "1");
    int rounds = 0;
    watchers.Add<WriteCdSettingDialog>([&](WriteCdSettingDialog& d) {
        ++rounds;
        QTest::mouseClick(Child<QPushButton>(d, "cancelWrite"), Qt::LeftButton);
        return true;
    });
    StartAndFinish();
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(fs::file_size(folder.path() / "CH01_0001.dvr"), 1u << 20);
    EXPECT_FALSE(fs::exists(image));
    EXPECT_EQ(app.CSettingINI.m_dwWriteCD, 1u);  // off for this download only
}

// The first round enters a .bak name and confirms it. The writer refuses that name with a message
// and opens the dialog again, which shows the .dvr name. The progress dialog is then rejected
// rather than closed with Exit.
TEST_F(DownloadFilePageDiscTest, ANameWithoutDvrBringsTheDialogBackAndTheAcceptedBackupIsOnTheImage) {
    Open();
    Type("size", "1");
    int rounds = 0;
    watchers.Add<WriteCdSettingDialog>([&](WriteCdSettingDialog& d) {
        auto* name = Child<QLineEdit>(d, "fileName");
        if (++rounds == 1) {
            name->setText("CH01_0001.bak");
            QTest::mouseClick(Child<QPushButton>(d, "ok"), Qt::LeftButton);
            return false;  // the writer refuses the name; a new dialog comes
        }
        EXPECT_EQ(name->text(), "CH01_0001.dvr");
        QTest::mouseClick(Child<QPushButton>(d, "ok"), Qt::LeftButton);
        return true;
    });
    watchers.Add<BackupProgressDialog>([](BackupProgressDialog& d) {
        if (d.StatusText() != kBackupFinishedText)
            return false;
        d.reject();
        return true;
    });
    Start();
    EXPECT_EQ(rounds, 2);
    const auto calls = ui.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "msgtext:The extension of file name should be (dvr)"),
              calls.end());
    // Read while the engine is still up: the reader shares its library.
    const auto [volume, files, sessions] = testutil::ReadImage(image);
    std::string written;
    ASSERT_TRUE(platform::ReadWholeFile(folder.path() / "CH01_0001.dvr", written));
    EXPECT_EQ(written.size(), 1u << 20);
    ASSERT_EQ(files.count("CH01_0001.dvr"), 1u);
    EXPECT_TRUE(files.at("CH01_0001.dvr") == written);
}

// The disc writer on an engine whose drive scan is held with the windows
// alive (the real idle pump) until the test ends it.
class DownloadFilePageHeldScanTest : public DownloadFilePageTest {
protected:
    // The engine is handed to the writer, so the raw pointer stays valid only until the writer is
    // reset in the destructor. scanUntilAborted keeps the drive scan going, and the idle pump
    // keeps GUI events running, so the page takes input during the scan.
    DownloadFilePageHeldScanTest() {
        auto owned = std::make_unique<fakes::FakeBurnEngine>();
        engine = owned.get();
        engine->scanUntilAborted = true;
        app.CdBackupWriter = std::make_shared<CdBackupWriter>(app, std::move(owned), ImageFileQuestion{}, GuiIdlePump());
        app.CSettingINI.m_dwWriteCD = 1;
    }
    ~DownloadFilePageHeldScanTest() override {
        page.reset();
        app.CdBackupWriter.reset();
    }
    fakes::FakeBurnEngine* engine = nullptr;
};

// What the operator types while the drives are scanned belongs to the next
// Start: the disc and the download both take the file, channel and size of
// the press.
TEST_F(DownloadFilePageHeldScanTest, ValuesTypedDuringTheDriveScanChangeNeitherTheDiscsFileNorTheDownload) {
    // Every 10 ms the timer checks whether the scan has begun. The first time it has, it types
    // channel 2 and size 3 and then ends the scan. The burned track and the request must still
    // carry CH01 and size 1 from the press.
    Open();
    Type("size", "1");
    bool typed = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (!engine->scanning || typed)
            return;
        typed = true;
        Type("channel", "2");
        Type("size", "3");
        engine->endScan = true;
    });
    typist.start(10);
    watchers.Add<WriteCdSettingDialog>([](WriteCdSettingDialog& d) {
        QTest::mouseClick(Child<QPushButton>(d, "ok"), Qt::LeftButton);
        return true;
    });
    StartAndFinish();
    ASSERT_TRUE(typed) << "the page took input while the drives were scanned";
    const std::string file = folder.path().string() + "/CH01_0001.dvr";
    EXPECT_EQ(engine->lastTrack, std::vector<std::string>{"CH01_0001.dvr(" + file + ")"});
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_NE(Backups()[0].find("&CH=0&Size=1"), std::string::npos) << Backups()[0];
    EXPECT_EQ(fs::file_size(file), 1u << 20);
    EXPECT_FALSE(fs::exists(folder.path() / "CH02_0001.dvr"));
    // The typed values stay on the page for the next Start.
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH02_0001.dvr");
    EXPECT_EQ(Get<QLineEdit>("size")->text(), "3");
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A Start whose download never starts (the player's lock cannot be made)
// takes back the empty file it made, so the next Start proposes that name again.
TEST_F(DownloadFilePageTest, AStartWithoutADownloadLeavesNoEmptyFile) {
    // The link's folder does not exist, so the player's lock cannot be made and Start stops before
    // any request. The file Start created is removed, so retyping channel 1 proposes CH01_0001
    // again.
    fakes::FakePlayerLink link;
    link.folder = folder.path() / "missing";
    app.PlayerHandOver = std::make_shared<PlayerHandOver>(app, link, timing);
    Open();
    QTest::mouseClick(Get<QCheckBox>("dynamicLoad"), Qt::LeftButton);
    Type("size", "1");
    Start();
    EXPECT_EQ(ui.Calls(), std::vector<std::string>{"msgtext:Create mutex error"});
    EXPECT_TRUE(Backups().empty());
    EXPECT_FALSE(fs::exists(folder.path() / "CH01_0001.dvr"));
    Type("channel", "1");
    EXPECT_EQ(Path().toStdString(), folder.path().string() + "/CH01_0001.dvr");
    page.reset();
    app.PlayerHandOver.reset();
}

// The pick and the settings fill the boxes, but opening the page writes none of the three
// settings. Each box click then changes only its own setting at once.
TEST_F(DownloadFilePageTest, OpeningChangesNoSettingAndEachBoxClickChangesItsOwnAtOnce) {
    app.CSettingINI.m_dwDynamicDownload = 1;
    app.CSettingINI.m_dwWriteCD = 0;
    PendingBackupSelection& pick = PendingSelection();
    pick.byPending = 1;
    pick.byChannel = 3;
    pick.dateTime = {7, 1, 1, 0, 0, 0};
    const std::string folderSetting = app.CSettingINI.m_strNetworkFileDirectory.Get();
    Open();
    EXPECT_TRUE(Get<QCheckBox>("dynamicLoad")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>("writeCd")->isChecked());
    EXPECT_EQ(Get<QLineEdit>("channel")->text(), "3");
    EXPECT_EQ(app.CSettingINI.m_dwDynamicDownload, 1u);
    EXPECT_EQ(app.CSettingINI.m_dwWriteCD, 0u);
    EXPECT_EQ(app.CSettingINI.m_strNetworkFileDirectory.Get(), folderSetting);

    QTest::mouseClick(Get<QCheckBox>("writeCd"), Qt::LeftButton);
    EXPECT_EQ(app.CSettingINI.m_dwWriteCD, 1u);
    EXPECT_EQ(app.CSettingINI.m_dwDynamicDownload, 1u);
    QTest::mouseClick(Get<QCheckBox>("dynamicLoad"), Qt::LeftButton);
    EXPECT_EQ(app.CSettingINI.m_dwDynamicDownload, 0u);
    EXPECT_FALSE(Get<QCheckBox>("dynamicLoad")->isChecked());
}

}  // namespace
