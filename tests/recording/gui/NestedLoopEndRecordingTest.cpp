// The whole client against the demo recorder: each nested loop of the backup,
// search, alarm list and playback search windows is opened for real (real
// dialogs, real message boxes, no message sink) inside the real sheet over the
// real main window, and the run, the window or the sheet ends inside it each
// way that can reach it: an end signal through the signal watch, the
// lifetime's close (the lifetime thread's RequestClose) and the sheet's close.
// After the end nothing reaches the device, no file or setting is written, no
// further window opens, and the run ends in order (under the sanitizers: with
// nothing freed under a running loop).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/EndSignals.h"
#include "app/TavrinApp.h"
#include "config/gui/AlarmDataPage.h"
#include "config/gui/MySystemDialog.h"
#include "fakes/RecordingUiPort.h"
#include "gui/ConfigSheetPort.h"
#include "gui/DlgGetPath.h"
#include "gui/StringText.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "platform/ProgramFolder.h"
#include "recording/alarmlist/SystemConfig.h"
#include "recording/backup/CdBackupWriter.h"
#include "recording/backup/IsoBurnEngine.h"
#include "recording/gui/BackupProgressDialog.h"
#include "recording/gui/CEventPage.h"
#include "recording/gui/DownloadFilePage.h"
#include "recording/gui/GuiIdlePump.h"
#include "recording/gui/ImageFileDialog.h"
#include "recording/gui/PlaybackSearchDialog.h"
#include "recording/gui/RecordListDialog.h"
#include "recording/gui/WriteCdSettingDialog.h"
#include "recording/search/RecordList.h"
#include "session/AppData.h"
#include "session/login/LoginExchange.h"
#include "simulator/DemoProfile.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/NetworkBackup.h"
#include "simulator/VideoStream.h"
#include "support/ChildWidget.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace fs = std::filesystem;
using session::AppData;
using session::CTavrinApp;
using session::CTavrinDlg;
using session::StartupEnd;

namespace {

constexpr int kPatienceMs = 10000;
constexpr char kMinimalControlFile[] = "[DEVICE NUMBER]\n0\n[EOF]\nEND\n";
// What the windows of these rows ask of the device; none of it may go out after an end.
const char* const kPagePaths[] = {"/NetworkBk.cgi", "/GetDvrHDD.cgi", "/GetSearchList.cgi", "/SetSysCfg.cgi",
                                  "/SearchPlayBack.cgi"};

enum class Way { Signal, Lifetime, Sheet };
constexpr const char* kWayNames[] = {"signal", "lifetime", "sheetClose"};

struct LoopRun;

// One nested loop of the recording windows: how the run gets there and how
// the test sees it stand.
struct Site {
    const char* name;
    // Before the run: files in the program folder, the device's script.
    std::function<void(LoopRun&)> prepare;
    // In the main window: opens the sheet's page, then (later, from the event
    // loop) the action that runs the loop.
    std::function<void(LoopRun&)> open;
    std::function<void(LoopRun&)> act;
    // The loop stands, ready for the end (it may work its way there).
    std::function<bool(LoopRun&)> standing;
    // A box of the main window, which the sheet's close leaves standing: the
    // operator then closes it.
    bool mainWindowBox = false;
    // A download runs in the loop.
    bool downloading = false;
    // The loop stands in Start's disc preparation, whose end removes the empty file Start made.
    bool preparingDisc = false;
};

struct Row {
    const Site* site;
    Way way;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.site->name << "/" << kWayNames[int(row.way)]; }

// What a row leaves behind, taken when the end comes and again after the run.
struct Traces {
    std::map<std::string, std::size_t> requests;
    std::map<std::string, std::uintmax_t> files;  // backups and the alarm list's files
    std::string networkFolder;
    bool operator==(const Traces&) const = default;
};

struct LoopRun {
    testutil::TempFolder& folder;
    devicesim::DeviceSimulator& device;
    devicesim::NetworkBackupService& backup;
    fs::path backups;
    CTavrinDlg* window = nullptr;
    AppData* data = nullptr;
    QPointer<config::ConfigPage> page;
    bool acted = false;  // the action that runs the loop has returned
    int settingDialogs = 0;

    config::SystemDialogPort* Port() const {
        return dynamic_cast<config::SystemDialogPort*>(gui::GetConfigSheetPort());
    }

    template <class Page>
    Page* OpenPage(config::SheetPageId id) {
        window->OnSystemSetup();
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return Port() && Port()->IsSheetOpen(); }, kPatienceMs));
        if (!Port() || !Port()->Sheet())
            return nullptr;
        auto* shown = dynamic_cast<Page*>(Port()->Sheet()->PageFor(id));
        EXPECT_NE(shown, nullptr);
        page = shown;
        return shown;
    }
    void Show() { Port()->Sheet()->SetActivePage(page.data()); }

    Traces Take() const {
        Traces traces;
        for (const char* path : kPagePaths)
            traces.requests[path] = device.RequestsFor(path).size();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(backups, ec))
            traces.files[entry.path().filename().string()] = entry.file_size(ec);
        for (const auto& entry : fs::directory_iterator(folder.path(), ec))
            if (entry.path().filename().string().starts_with(recording::kAlarmListFileName))
                traces.files[entry.path().filename().string()] = entry.file_size(ec);
        traces.networkFolder = data ? data->CSettingINI.m_strNetworkFileDirectory.Get() : std::string();
        return traces;
    }
};

template <class Window>
Window* Top() {
    return qobject_cast<Window*>(QApplication::activeModalWidget());
}

bool BoxSays(const QString& text) {
    auto* box = Top<QMessageBox>();
    return box && box->isVisible() && box->text() == text;
}

// The disc writer of the run on the image-file drive alone, its question the
// real file dialog and its waits pumped by the real idle pump.
void WriteCdOnTheImageDrive(LoopRun& run) {
    run.data->CSettingINI.m_dwWriteCD = 1;
    run.data->CdBackupWriter = std::make_shared<recording::CdBackupWriter>(
        *run.data, std::make_unique<recording::IsoBurnEngine>(false), recording::ImageFileDialogQuestion(),
        recording::GuiIdlePump());
}

void OpenBackupPage(LoopRun& run) {
    auto* page = run.OpenPage<recording::DownloadFilePage>(config::SheetPageId::Download);
    ASSERT_NE(page, nullptr);
    run.Show();
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return !page->Loading(); }, kPatienceMs));
    auto* size = testutil::Child<QLineEdit>(*page, "size");
    size->selectAll();
    QTest::keyClicks(size, "5");
}

void OpenSearchPage(LoopRun& run) {
    auto* page = run.OpenPage<recording::CEventPage>(config::SheetPageId::Event);
    ASSERT_NE(page, nullptr);
    run.Show();
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return page->DisksRead(); }, kPatienceMs));
}

// The action: the operator's click on a button of the page.
std::function<void(LoopRun&)> Click(const char* button) {
    return [button](LoopRun& run) {
        QTest::mouseClick(testutil::Child<QPushButton>(*run.page, button), Qt::LeftButton);
    };
}

const Site kFolderBrowser{
    .name = "backupFolderBrowser",
    .prepare = {},
    .open = OpenBackupPage,
    .act = Click("location"),
    .standing = [](LoopRun&) { return Top<session::CDlgGetPath>() != nullptr; },
};

const Site kBackupProgress{
    .name = "backupProgressDuringADownload",
    .prepare = [](LoopRun& run) {
        devicesim::BackupScript script;
        script.bytesPerSecond = 200000;  // 5 MB take half a minute
        run.backup.SetScript(script);
    },
    .open = OpenBackupPage,
    .act = Click("start"),
    .standing = [](LoopRun& run) {
        if (!Top<recording::BackupProgressDialog>())
            return false;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(run.backups, ec))
            if (entry.file_size(ec) >= 8192)
                return true;  // the download is well under way
        return false;
    },
    .downloading = true,
};

const Site kWriteCdSetting{
    .name = "writeCdSettingDialog",
    .prepare = {},
    .open = [](LoopRun& run) {
        WriteCdOnTheImageDrive(run);
        OpenBackupPage(run);
    },
    .act = Click("start"),
    .standing = [](LoopRun&) { return Top<recording::WriteCdSettingDialog>() != nullptr; },
    .preparingDisc = true,
};

const Site kImageFile{
    .name = "imageFileDialogOfTheDiscCheck",
    .prepare = {},
    .open = [](LoopRun& run) {
        WriteCdOnTheImageDrive(run);
        OpenBackupPage(run);
    },
    .act = Click("start"),
    .standing = [](LoopRun& run) {
        if (auto* setting = Top<recording::WriteCdSettingDialog>(); setting && run.settingDialogs++ == 0) {
            QTimer::singleShot(0, setting, [setting] { setting->accept(); });
            return false;
        }
        return Top<QFileDialog>() != nullptr;
    },
    .preparingDisc = true,
};

const Site kRecordList{
    .name = "searchRecordList",
    .prepare = {},
    .open = OpenSearchPage,
    .act = Click("load"),
    .standing = [](LoopRun&) { return Top<recording::RecordListDialog>() != nullptr; },
};

const Site kNothingChosen{
    .name = "searchRecordListNothingChosenBox",
    .prepare = {},
    .open = OpenSearchPage,
    .act = Click("load"),
    .standing = [](LoopRun&) {
        if (auto* list = Top<recording::RecordListDialog>()) {
            list->List()->clearSelection();
            QTimer::singleShot(0, list->LoadButton(), &QPushButton::click);
            return false;
        }
        return BoxSays(session::LoadText(recording::kNothingChosenMessage));
    },
};

const Site kCountPrompt{
    .name = "searchCountPromptFromTheCombo",
    .prepare = {},
    .open = [](LoopRun& run) {
        OpenSearchPage(run);
        auto* count = testutil::Child<QLineEdit>(*run.page, "maxNumber");
        count->selectAll();
        QTest::keyClick(count, Qt::Key_Delete);  // emptied by the operator
    },
    .act = [](LoopRun& run) {
        auto* type = testutil::Child<QComboBox>(*run.page, "listType");
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);  // activated, from the combo's own key handling
    },
    .standing = [](LoopRun&) { return BoxSays(QString::fromLatin1(recording::kMaxNumberPromptText)); },
};

const Site kCountPromptOfTheSearch{
    .name = "searchCountPromptOfTheLoadButton",
    .prepare = {},
    .open = kCountPrompt.open,
    .act = Click("load"),
    .standing = kCountPrompt.standing,
};

const Site kDamagedAlarmList{
    .name = "damagedAlarmDataBoxInThePagesReload",
    .prepare = [](LoopRun& run) {
        run.folder.Write(recording::kAlarmListFileName, std::string("\x12\x34\x01\x00", 4) + std::string(316, 'x'));
    },
    .open = [](LoopRun& run) {
        EXPECT_NE(run.OpenPage<config::AlarmDataPage>(config::SheetPageId::AlarmData), nullptr);
    },
    .act = [](LoopRun& run) { run.Show(); },
    .standing = [](LoopRun&) { return BoxSays(QString::fromLatin1(recording::kAlarmListReadFailedText)); },
    .mainWindowBox = true,
};

const Site kPlaybackSearch{
    .name = "playbackSearchOfTheMainWindow",
    .prepare = {},
    .open = [](LoopRun&) {},
    .act = [](LoopRun& run) { run.window->OnPanelButton(25); },
    .standing = [](LoopRun& run) {
        auto* search = Top<recording::PlaybackSearchDialog>();
        return search && search->Started() && !run.device.RequestsFor("/GetDvrHDD.cgi").empty();
    },
};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const Site* site : {&kFolderBrowser, &kBackupProgress, &kWriteCdSetting, &kImageFile, &kRecordList,
                             &kNothingChosen, &kCountPrompt, &kCountPromptOfTheSearch, &kDamagedAlarmList})
        for (Way way : {Way::Signal, Way::Lifetime, Way::Sheet})
            rows.push_back({site, way});
    // The sheet's close does not reach a dialog of the main window.
    for (Way way : {Way::Signal, Way::Lifetime})
        rows.push_back({&kPlaybackSearch, way});
    return rows;
}

class NestedLoopEndRecordingTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ::setenv("QUENLO_HOME", folder.path().c_str(), 1);
        platform::SetShippedFolders(std::vector<fs::path>{});
        folder.Write("CtrlFile.ini", kMinimalControlFile);
        fs::create_directories(run.backups);
        stream.SetChannelPictures(devicesim::StandardChannelPictures(device.Profile()));
        ASSERT_TRUE(device.Start());
        options.timing.connectTimeout = std::chrono::milliseconds(2000);
        options.startupUi = &startupUi;
        options.runLoginDialog = [this](AppData& app) {
            app.CSettingINI.m_strServerName.Set("127.0.0.1");
            app.CSettingINI.m_wWebPort.store(device.Port());
            app.CSettingINI.m_strUserName.Set(device.Profile().userName);
            app.CSettingINI.m_strPassword.Set(device.Profile().password);
            // With its '/', so a folder stored after the end would show.
            app.CSettingINI.m_strNetworkFileDirectory = run.backups.string() + "/";
            return session::RunLoginRequest(app, {options.timing, {}, {}}) == session::kLoginLoggedIn ? 1 : 2;
        };
    }
    void TearDown() override {
        ::unsetenv("QUENLO_HOME");
        platform::SetShippedFolders(std::nullopt);
    }

    // Notes every window that shows after the end.
    class ShownAfter : public QObject {
    public:
        std::vector<std::string> windows;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show)
                if (auto* widget = qobject_cast<QDialog*>(watched); widget && widget->isWindow())
                    windows.push_back(widget->metaObject()->className() + (" " + widget->windowTitle().toStdString()));
            return false;
        }
    };

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device{devicesim::DemoProfile()};
    devicesim::VideoStream stream{device};
    devicesim::NetworkBackupService backup{device};
    fakes::RecordingUiPort startupUi;
    session::TavrinAppOptions options;
    LoopRun run{folder, device, backup, folder.path() / "backups", nullptr, nullptr, {}, false, 0};
};

TEST_P(NestedLoopEndRecordingTest, TheEndStopsTheLoopAndNothingFollowsIt) {
    const Site& site = *GetParam().site;
    const Way way = GetParam().way;
    if (site.prepare)
        site.prepare(run);

    std::optional<quenlo::EndSignals> endSignals;
    std::optional<quenlo::EndSignalWatch> watch;
    if (way == Way::Signal) {
        endSignals.emplace();
        ASSERT_TRUE(endSignals->Installed());
        watch.emplace(*endSignals);
    }

    bool reached = false, ended = false, closedByItself = false, leftStanding = false;
    // The run's end saves the settings, not this test's own close after it.
    const fs::path settingsFile = folder.path() / "Setting.ini";
    bool savedBeforeTheEnd = false, savedByTheEnd = false;
    QElapsedTimer sinceEnd;
    Traces atEnd;
    ShownAfter shownAfter;
    const auto end = [&] {
        ended = true;
        sinceEnd.start();
        savedBeforeTheEnd = fs::exists(settingsFile);
        atEnd = run.Take();
        qApp->installEventFilter(&shownAfter);
        switch (way) {
        case Way::Signal: ::raise(SIGTERM); break;
        case Way::Lifetime: {
            // As the lifetime thread asks: queued to the GUI thread, handled inside the loop.
            AppData* data = run.data;
            std::thread([data] { data->Ui().RequestClose(); }).join();
            break;
        }
        case Way::Sheet: run.Port()->CloseSheet(); break;
        }
    };

    Traces afterLoop;
    CTavrinApp* running = nullptr;
    options.mainWindowCreated = [&](CTavrinDlg& window) {
        QTimer::singleShot(0, &window, [&] {
            run.window = &window;
            run.data = running->Data();
            // The session is up once a picture is shown: the setup command needs it.
            bool shown = false;
            const auto pictures =
                QObject::connect(&window, &CTavrinDlg::pictureShown, &window, [&] { shown = true; });
            const bool live = testutil::WaitWithEvents([&] { return shown; }, kPatienceMs);
            QObject::disconnect(pictures);
            ASSERT_TRUE(live);
            site.open(run);
            if (!::testing::Test::HasFatalFailure()) {
                QTimer drive;
                QObject::connect(&drive, &QTimer::timeout, [&] {
                    if (ended && sinceEnd.hasExpired(kPatienceMs)) {
                        // The operator closes what the end left standing, so that the run can end.
                        leftStanding = true;
                        for (QWidget* widget : QApplication::topLevelWidgets())
                            if (auto* dialog = qobject_cast<QDialog*>(widget);
                                dialog && dialog != &window && dialog->isVisible())
                                dialog->reject();
                    } else if (!ended && site.standing(run)) {
                        reached = true;
                        end();
                    } else if (ended && way == Way::Sheet && site.mainWindowBox) {
                        if (auto* box = Top<QMessageBox>())
                            box->accept();  // the operator's OK on the box the sheet's close left standing
                    }
                });
                drive.start(20);
                QTimer::singleShot(0, &window, [&] {
                    site.act(run);
                    run.acted = true;
                });
                const auto unwound = [&] {
                    QWidget* top = QApplication::activeModalWidget();
                    return run.acted && (top == nullptr || top == &window);
                };
                EXPECT_TRUE(testutil::WaitWithEvents([&] { return ended && unwound(); }, 2 * kPatienceMs));
                drive.stop();
                EXPECT_FALSE(leftStanding) << "the end left the loop standing";
                closedByItself = way != Way::Sheet &&
                                 testutil::WaitWithEvents([&] { return !window.isVisible(); }, 2000);
                afterLoop = run.Take();
                // The sheet's close leaves the run going: the operator closes the main window.
                if (way == Way::Sheet)
                    window.close();
                savedByTheEnd = fs::exists(settingsFile);
            }
            window.DestroyWindow();  // a failing row's run ends all the same; a no-op once the window closed
        });
    };
    CTavrinApp app(options);
    running = &app;
    const StartupEnd endOfRun = app.InitInstance();
    app.ExitInstance();
    run.data = nullptr;

    ASSERT_TRUE(reached) << "the loop never stood";
    EXPECT_EQ(endOfRun, StartupEnd::MainWindowClosed);
    if (way == Way::Signal) {
        EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    }
    if (way != Way::Sheet) {
        EXPECT_TRUE(closedByItself) << "the end closed the main window once the loop had unwound";
    }
    EXPECT_FALSE(savedBeforeTheEnd);
    EXPECT_TRUE(savedByTheEnd) << "the end saved the settings";
    EXPECT_TRUE(shownAfter.windows.empty()) << shownAfter.windows.front();
    EXPECT_EQ(afterLoop.networkFolder, atEnd.networkFolder) << "no folder setting after the end";

    // A download stops as its Cancel stops it: what was on its way is written, then nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Traces afterRun = run.Take();
    EXPECT_EQ(afterRun.requests, atEnd.requests);
    if (site.downloading) {
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return backup.Running() == 0; }, kPatienceMs));
        for (auto& [name, size] : afterRun.files) {
            if (!name.ends_with(".dvr"))
                continue;
            EXPECT_LE(size, atEnd.files[name] + 65536) << name;
            EXPECT_LT(size, 5u << 20) << name;
            size = atEnd.files[name];
        }
    }
    if (site.preparingDisc) {
        const auto made = std::find_if(atEnd.files.begin(), atEnd.files.end(),
                                       [](const auto& file) { return file.first.ends_with(".dvr"); });
        ASSERT_NE(made, atEnd.files.end()) << "Start made its empty file";
        EXPECT_EQ(made->second, 0u);
        atEnd.files.erase(made);
    }
    EXPECT_EQ(afterRun.files, atEnd.files);
}

std::string Name(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.site->name) + "_" + kWayNames[int(info.param.way)];
}

INSTANTIATE_TEST_SUITE_P(Recording, NestedLoopEndRecordingTest, ::testing::ValuesIn(Rows()), Name);

}  // namespace
