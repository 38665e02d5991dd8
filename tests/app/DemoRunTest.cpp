// A --demo run as a new user tries it, with a home folder of its own: the
// login filled with the simulated device, a snapshot, a manual recording, a
// network backup and a file dialog, then the close. Everything the run wrote
// was inside the demo's temporary folder, which is gone afterwards; the home
// folder is byte for byte as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdlib.h>
#include <sys/un.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/DemoControlFile.h"
#include "app/DemoRun.h"
#include "app/TavrinApp.h"
#include "config/ConfigWorkingSet.h"
#include "fakes/RecordingUiPort.h"
#include "gui/DeviceCommand.h"
#include "gui/VtxButton.h"
#include "mainwindow/control/PanelCommands.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "recording/gui/BackupProgressDialog.h"
#include "recording/alarmlist/AlarmListFile.h"
#include "recording/gui/DownloadFilePage.h"
#include "recording/netbackup/BackupBlock.h"
#include "recording/player/UnixPlayerLink.h"
#include "res/AlarmSound.h"
#include "session/AppData.h"
#include "session/devices/ControlFile.h"
#include "session/devices/PanelButtonTable.h"
#include "session/gui/LoginDialog.h"
#include "simulator/DemoProfile.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/VideoStream.h"
#include "support/ChildWidget.h"
#include "support/ModalWatchers.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace fs = std::filesystem;
using testutil::WaitWithEvents;

namespace {

constexpr int kPatienceMs = 15000;

// Every file and folder under `root` by relative path; files with their size
// and a digest of their bytes (a failure lists names, not megabytes).
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        std::string bytes;
        if (entry.is_regular_file()) {
            EXPECT_TRUE(platform::ReadWholeFile(entry.path(), bytes)) << name;
            contents[name] = std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
        } else {
            contents[name] = "folder";
        }
    }
    return contents;
}

// The files in `folder` whose names start with `prefix` and end with `suffix`.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix))
            found.push_back(entry.path());
    }
    return found;
}

class DemoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "TMPDIR", "QUENLO_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        // A home as a user has it: a desktop, a settings folder, files of theirs.
        fs::create_directories(folder.path() / "home" / ".config");
        folder.Write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        fs::create_directories(folder.path() / "home" / "Desktop");
        folder.Write("home/Desktop/notes.txt", "mine\n");
        folder.Write("home/.bashrc", "export PS1='$ '\n");
        fs::create_directories(folder.path() / "tmp");
        ::setenv("HOME", (folder.path() / "home").c_str(), 1);
        ::setenv("TMPDIR", (folder.path() / "tmp").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Short: the player's socket lies in the demo folder inside it.
    testutil::TempFolder folder{testutil::TempFolder::ShortName{}};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The options of a demo run, its start-up messages kept; `enter` types into
// the login dialog as the demo opens it: the password, then Enter.
session::TavrinAppOptions DemoOptions(const quenlo::DemoRun& demo, fakes::RecordingUiPort& startupUi, QTimer& enter) {
    session::TavrinAppOptions options;
    options.startupUi = &startupUi;
    demo.PrefillLogin(options);
    QObject::connect(&enter, &QTimer::timeout, [&enter] {
        if (auto* dialog = qobject_cast<session::LoginDialog*>(QApplication::activeModalWidget())) {
            enter.stop();
            QTest::keyClicks(testutil::Child<QLineEdit>(*dialog, "passwordEdit"), quenlo::DemoDevice::kPassword);
            QTest::keyClick(dialog, Qt::Key_Return);
        }
    });
    enter.start(50);
    return options;
}

// The backup page of the sheet, alone: one megabyte of channel 1 into the
// folder it proposes.
void DownloadABackup(session::AppData& app, const platform::Timing& timing) {
    config::ConfigWorkingSet set(app);
    recording::DownloadFilePage page(app, set, timing);
    page.show();
    ASSERT_TRUE(WaitWithEvents([&] { return !page.Loading(); }, kPatienceMs));
    auto* size = testutil::Child<QLineEdit>(page, "size");
    size->selectAll();
    QTest::keyClick(size, Qt::Key_Delete);
    QTest::keyClicks(size, "1");
    testutil::ModalWatchers watchers;
    watchers.Add<recording::BackupProgressDialog>([](recording::BackupProgressDialog& d) {
        if (d.StatusText() != recording::kBackupFinishedText)
            return false;
        QTest::mouseClick(testutil::Child<QPushButton>(d, "button2"), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(testutil::Child<QPushButton>(page, "start"), Qt::LeftButton);
    EXPECT_TRUE(WaitWithEvents([&] { return !page.Starting(); }, 30000));
}

TEST_F(DemoRunTest, ASnapshotARecordingAndABackupLeaveTheHomeFolderAsItWas) {
    const fs::path home = folder.path() / "home";
    const auto before = Contents(home);
    fs::path demoFolder, socketFolder;
    std::vector<fs::path> written;
    {
        quenlo::DemoRun demo;
        ASSERT_TRUE(demo.Start(platform::ExecutableFolder() / "devicesim")) << demo.error();
        demoFolder = demo.Folder().Path();
        EXPECT_TRUE(demoFolder.string().starts_with((folder.path() / "tmp").string())) << demoFolder;

        fakes::RecordingUiPort startupUi;
        QTimer enter;
        session::TavrinAppOptions options = DemoOptions(demo, startupUi, enter);

        session::CTavrinApp* running = nullptr;
        options.mainWindowCreated = [&](session::CTavrinDlg& window) {
            QTimer::singleShot(0, &window, [&] {
                session::AppData& app = *running->Data();
                // Without XDG_RUNTIME_DIR the player's socket lies in a private folder in the
                // demo's folder too, where its address has room (a short TMPDIR), else in /tmp.
                const auto* link = dynamic_cast<const recording::UnixPlayerLink*>(app.PlayerLink.get());
                const fs::path socket = link ? link->Address() : fs::path();
                socketFolder = socket.parent_path();
                const bool room =
                    (demoFolder / "quenlo-XXXXXX" / socket.filename()).string().size() < sizeof(sockaddr_un::sun_path);
                EXPECT_EQ(socketFolder.parent_path(), room ? demoFolder : fs::path("/tmp")) << socket;
                EXPECT_TRUE(fs::is_socket(socket)) << socket;
                quint64 shown = 0;
                QObject::connect(&window, &session::CTavrinDlg::pictureShown, &window,
                                 [&](quint64 sequence) { shown = sequence; });
                EXPECT_TRUE(WaitWithEvents([&] { return shown != 0; }, kPatienceMs));

                const fs::path snapshots = app.CSettingINI.m_strSnapshotPath.Get();
                window.OnSnapshoot();
                EXPECT_TRUE(WaitWithEvents([&] { return !FilesIn(snapshots, "", ".jpg").empty(); }, kPatienceMs));

                const fs::path records = app.CSettingINI.m_strRecordPath.Get();
                window.OnRecordButton();
                EXPECT_TRUE(WaitWithEvents([&] { return app.CUserRecord().IsRecording(); }, kPatienceMs));
                const quint64 first = shown;
                EXPECT_TRUE(WaitWithEvents([&] { return shown > first + 10; }, kPatienceMs));
                window.OnRecordButton();
                EXPECT_TRUE(WaitWithEvents([&] { return !app.CUserRecord().IsRecording(); }, kPatienceMs));

                DownloadABackup(app, {});
                const fs::path backups = app.CSettingINI.m_strNetworkFileDirectory.Get();

                {
                    // The file dialogs keep their state in Qt's own settings file.
                    QFileDialog dialog(&window);
                    dialog.setOption(QFileDialog::DontUseNativeDialog);
                }

                for (const auto& [where, prefix, suffix] :
                     {std::tuple{snapshots, "", ".jpg"}, std::tuple{records, "USER_MJPEG_", ".kfr"},
                      std::tuple{backups, "CH01_", ".dvr"}})
                    for (const auto& file : FilesIn(where, prefix, suffix))
                        written.push_back(file);
                written.push_back(demoFolder / "Setting.ini");
                window.DestroyWindow();
            });
        };
        session::CTavrinApp app(options);
        running = &app;
        EXPECT_EQ(app.InitInstance(), session::StartupEnd::MainWindowClosed);
        app.ExitInstance();
        EXPECT_TRUE(startupUi.Calls().empty());
        // Before the demo ends: what the run wrote lies inside its folder.
        ASSERT_EQ(written.size(), 4u);
        for (const auto& file : written) {
            EXPECT_TRUE(file.string().starts_with(demoFolder.string())) << file;
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
        }
        EXPECT_FALSE(FilesIn(demoFolder / "home" / ".config", "QtProject", ".conf").empty());
    }
    EXPECT_FALSE(fs::exists(demoFolder));
    EXPECT_FALSE(fs::exists(socketFolder)) << socketFolder;
    EXPECT_EQ(Contents(home), before);
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
    EXPECT_STREQ(std::getenv("HOME"), home.c_str());
}

// The demo device raises its own events (devicesim --alarms, here within
// seconds): a motion alarm on another channel than the one shown starts an
// alarm recording and the alarm sound and shows its channel, the recording
// ends as a list item when the motion stops, and video loss shows "Video Loss!".
TEST_F(DemoRunTest, TheDemoDevicesAlarmsReachTheClient) {
    quenlo::DemoRun demo;
    ASSERT_TRUE(demo.Start(platform::ExecutableFolder() / "devicesim", "1,3,2.5")) << demo.error();
    const fs::path demoFolder = demo.Folder().Path();
    fakes::RecordingUiPort startupUi;
    QTimer enter;
    session::TavrinAppOptions options = DemoOptions(demo, startupUi, enter);

    QStringList messages;
    std::set<std::string> alarmChannels;
    std::set<int> channelsShown;
    bool videoLoss = false, recorded = false, sounded = false;
    fs::path records;
    session::CTavrinApp* running = nullptr;
    options.mainWindowCreated = [&](session::CTavrinDlg& window) {
        window.SetMessageSink([&](const QString& text) { messages << text; });
        QTimer::singleShot(0, &window, [&] {
            session::AppData& app = *running->Data();
            records = app.CSettingINI.m_strRecordPath.Get();
            ASSERT_TRUE(WaitWithEvents([&] { return app.ChannelButtonBar.CurrentChannel() == 1; }, kPatienceMs));
            EXPECT_TRUE(WaitWithEvents([&] {
                if (const std::string channel = app.m_strAlarmChannel.Get(); !channel.empty())
                    alarmChannels.insert(channel);
                channelsShown.insert(app.ChannelButtonBar.CurrentChannel());
                videoLoss = videoLoss || window.StatusText() == QStringLiteral("Video Loss!");
                recorded = recorded || app.CAlarmRecord().IsRecording();
                sounded = sounded || app.dw_AlarmAudioRequested.load() != 0;
                return videoLoss && fs::exists(demoFolder / "AlarmData.dat");
            }, 30000));
            window.DestroyWindow();
        });
    };
    session::CTavrinApp app(options);
    running = &app;
    EXPECT_EQ(app.InitInstance(), session::StartupEnd::MainWindowClosed);
    app.ExitInstance();

    EXPECT_TRUE(videoLoss);
    EXPECT_TRUE(recorded);
    EXPECT_TRUE(sounded);
    // Motion on channel 2, then an alarm input on channel 3, while channel 1 stays shown.
    EXPECT_TRUE(alarmChannels.contains("2")) << alarmChannels.size();
    EXPECT_EQ(channelsShown, std::set<int>{1});
    std::string list;
    ASSERT_TRUE(platform::ReadWholeFile(demoFolder / "AlarmData.dat", list));
    const auto parsed = recording::ParseAlarmList(
        std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()));
    ASSERT_FALSE(parsed.items.empty());
    EXPECT_EQ(parsed.items[0].Source(), "127.0.0.1");
    EXPECT_TRUE(fs::is_regular_file(parsed.items[0].FileName())) << parsed.items[0].FileName();
    EXPECT_TRUE(parsed.items[0].FileName().starts_with(records.string())) << records;
    EXPECT_FALSE(FilesIn(records, "ALARM_MJPEG_", ".kfr").empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// At the demo's reduced resolution ("1:1" on the resolution button) the
// small window stays small through the demo device's video loss: the blank
// picture has the size of the pictures around it, so no layout of another
// size comes in.
TEST_F(DemoRunTest, AVideoLossAtReducedResolutionKeepsTheSmallWindow) {
    quenlo::DemoRun demo;
    // Motion from 2 s, an alarm input from 4 s, video loss from 6 s to 7.5 s.
    ASSERT_TRUE(demo.Start(platform::ExecutableFolder() / "devicesim", "2,2,1.5")) << demo.error();
    fakes::RecordingUiPort startupUi;
    QTimer enter;
    session::TavrinAppOptions options = DemoOptions(demo, startupUi, enter);

    // The window of the reduced NTSC pictures.
    const QSize kSmall(370, 366);
    std::set<std::pair<int, int>> sizesDuringLoss;
    session::CTavrinApp* running = nullptr;
    options.mainWindowCreated = [&](session::CTavrinDlg& window) {
        QTimer::singleShot(0, &window, [&] {
            session::AppData& app = *running->Data();
            const auto end = [&](const char* fault) {
                ADD_FAILURE() << fault;
                window.DestroyWindow();
            };
            // The demo starts at reduced resolution.
            if (!WaitWithEvents([&] { return app.w_ImageWidth.load() == 320; }, kPatienceMs))
                return end("no reduced picture");
            if (window.size() != kSmall)
                return end("no small window at reduced resolution");
            if (app.dw_VideoLoss.load() != 0)
                return end("the loss came before the small window");
            bool lost = false;
            EXPECT_TRUE(WaitWithEvents([&] {
                if (app.dw_VideoLoss.load() != 0) {
                    lost = true;
                    sizesDuringLoss.insert({window.width(), window.height()});
                }
                return lost && app.dw_VideoLoss.load() == 0;
            }, kPatienceMs));
            QTest::qWait(300);  // a picture after the loss
            sizesDuringLoss.insert({window.width(), window.height()});
            window.DestroyWindow();
        });
    };
    session::CTavrinApp app(options);
    running = &app;
    EXPECT_EQ(app.InitInstance(), session::StartupEnd::MainWindowClosed);
    app.ExitInstance();

    EXPECT_EQ(sizesDuringLoss, (std::set<std::pair<int, int>>{{kSmall.width(), kSmall.height()}}));
}

// The panel keys of the demo recorder's kind that send a command.
std::vector<std::size_t> SendingKeysOfTheDemoRecorder() {
    std::vector<std::size_t> keys;
    const auto& row = mainwindow::kPanelButtonTable[quenlo::kDemoRecorderType];
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto action = mainwindow::PanelKeyActionOf(i);
        if ((row[i].wFlags & mainwindow::kPanelPresent) != 0 &&
            (action == mainwindow::PanelKeyAction::Send || action == mainwindow::PanelKeyAction::SendTurbo ||
             action == mainwindow::PanelKeyAction::Menu))
            keys.push_back(i);
    }
    return keys;
}

// The demo's own CtrlFile.ini: the shipped records as they are and one for
// the kind its recorder names, with a command for every key of that kind's
// panel; the shipped file beside the program keeps its bytes and its PTZ kinds.
TEST_F(DemoRunTest, TheDemosControlFileServesItsRecorderAndTheShippedFileStaysAsItWas) {
    const auto shippedPath = platform::FindShippedFile(platform::ExecutableFolder(), "CtrlFile.ini");
    ASSERT_TRUE(shippedPath);
    std::string shippedBefore;
    ASSERT_TRUE(platform::ReadWholeFile(*shippedPath, shippedBefore));
    {
        quenlo::DemoRun demo;
        ASSERT_TRUE(demo.Start(platform::ExecutableFolder() / "devicesim")) << demo.error();
        const fs::path own = demo.Folder().Path() / "CtrlFile.ini";
        ASSERT_TRUE(fs::is_regular_file(own));
        EXPECT_EQ(platform::FindShippedFile(demo.Folder().Path(), "CtrlFile.ini"), own) << "the run reads it";

        mainwindow::ControlFile shipped, demoFile;
        ASSERT_TRUE(mainwindow::LoadControlFile(*shippedPath, shipped).ok);
        const auto loaded = mainwindow::LoadControlFile(own, demoFile);
        ASSERT_TRUE(loaded.ok);
        EXPECT_TRUE(loaded.problems.empty());
        mainwindow::BindControlProtocols(shipped);
        mainwindow::BindControlProtocols(demoFile);
        for (std::uint8_t type = 0; type < mainwindow::kLinkedDeviceTypeCount; ++type) {
            const auto* before = shipped.ProtocolOf(type);
            const auto* now = demoFile.ProtocolOf(type);
            if (type == quenlo::kDemoRecorderType) {
                EXPECT_EQ(before, nullptr);
                ASSERT_NE(now, nullptr);
                EXPECT_EQ(*now, quenlo::DemoRecorderRecord());
            } else if (before) {
                ASSERT_NE(now, nullptr) << int{type};
                EXPECT_EQ(*now, *before) << int{type};
            } else {
                EXPECT_EQ(now, nullptr) << int{type};
            }
        }
        const auto* recorder = demoFile.ProtocolOf(quenlo::kDemoRecorderType);
        for (const std::size_t key : SendingKeysOfTheDemoRecorder())
            EXPECT_NE(recorder->Commands[key].byCount(), 0) << "panel key " << key;
        EXPECT_NE(recorder->Power.byCount(), 0);
    }
    std::string shippedAfter;
    ASSERT_TRUE(platform::ReadWholeFile(*shippedPath, shippedAfter));
    EXPECT_EQ(shippedAfter, shippedBefore);
    mainwindow::ControlFile shipped;
    ASSERT_TRUE(mainwindow::LoadControlFile(*shippedPath, shipped).ok);
    std::vector<std::string> kinds;
    for (const auto& record : shipped.Records())
        kinds.push_back(record.szName);
    EXPECT_EQ(kinds, (std::vector<std::string>{"PTZ", "PTZ SLAVE", "PTZ SLAVE BASIC", "PTZ PELCO", "PTZ PELCO D"}));
}

// On channel 16 the panel is the demo recorder's own: every key of it sends
// its "/RS485Cmd.cgi" to the recorder itself (MASTER=1) and no box comes up.
// The demo runs as it does, its folder and control file and login included;
// its device is the demo device in this process, so the test sees what reaches it.
TEST_F(DemoRunTest, OnChannelSixteenEveryKeyOfTheDemoRecorderReachesTheDevice) {
    quenlo::DemoRun demo;
    ASSERT_TRUE(demo.Start(platform::ExecutableFolder() / "devicesim")) << demo.error();
    devicesim::DeviceSimulator device(devicesim::DemoProfile());
    devicesim::VideoStream stream{device};
    stream.SetChannelPictures(devicesim::StandardChannelPictures(device.Profile()));
    ASSERT_TRUE(device.Start());
    fakes::RecordingUiPort startupUi;
    QTimer enter;
    session::TavrinAppOptions options = DemoOptions(demo, startupUi, enter);
    options.settingsLoaded = [prefill = options.settingsLoaded, port = device.Port()](session::AppData& app) {
        prefill(app);
        app.CSettingINI.m_wWebPort.store(port);
    };

    const std::vector<std::size_t> keys = SendingKeysOfTheDemoRecorder();
    QStringList messages;
    std::uint8_t typeOnSixteen = 0;
    session::CTavrinApp* running = nullptr;
    options.mainWindowCreated = [&](session::CTavrinDlg& window) {
        window.SetMessageSink([&](const QString& text) { messages << text; });
        QTimer::singleShot(0, &window, [&] {
            session::AppData& app = *running->Data();
            quint64 shown = 0;
            QObject::connect(&window, &session::CTavrinDlg::pictureShown, &window,
                             [&](quint64 sequence) { shown = sequence; });
            EXPECT_TRUE(WaitWithEvents([&] { return shown != 0; }, kPatienceMs));
            window.Button(8426)->click();  // channel 16
            EXPECT_TRUE(WaitWithEvents([&] { return app.ChannelButtonBar.CurrentChannel() == 16; }, kPatienceMs));
            EXPECT_TRUE(WaitWithEvents([&] { return gui::PendingRequests(&window) == 0; }, kPatienceMs));
            typeOnSixteen = app.C_ControlD.GetCurrentType();
            device.ClearRequests();
            window.Button(8192)->click();  // the control panel
            for (const std::size_t key : keys) {
                EXPECT_TRUE(window.PanelButton(key)->isVisible()) << key;
                window.PanelButton(key)->click();
            }
            EXPECT_TRUE(WaitWithEvents([&] { return gui::PendingRequests(&window) == 0; }, kPatienceMs));
            window.DestroyWindow();
        });
    };
    session::CTavrinApp app(options);
    running = &app;
    EXPECT_EQ(app.InitInstance(), session::StartupEnd::MainWindowClosed);
    app.ExitInstance();

    EXPECT_EQ(typeOnSixteen, quenlo::kDemoRecorderType);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const auto requests = device.RequestsFor("/RS485Cmd.cgi");
    ASSERT_EQ(requests.size(), keys.size());
    for (const auto& request : requests)
        EXPECT_TRUE(request.target.starts_with("/RS485Cmd.cgi?Control=R41T&MASTER=1&Cookie=")) << request.target;
    // A key's frame: A5, the recorder's address 0, the key's code, their sum; repeat 1, every 50 ms.
    const auto bodyOf = [&](std::size_t key) {
        const auto at = std::find(keys.begin(), keys.end(), key);
        return at == keys.end() ? std::string("no such key") : requests[static_cast<std::size_t>(at - keys.begin())].body;
    };
    EXPECT_EQ(bodyOf(65), std::string("\x04\xA5\x00\x51\xF6\x01\x32", 7)) << "SET";
    EXPECT_EQ(bodyOf(49), std::string("\x04\xA5\x00\x34\xD9\x01\x32", 7)) << "<<";
}

// The demo's folder holds no alarm sound of its own: the settings name the
// one the program ships, so an alarm sounds.
TEST_F(DemoRunTest, TheDemosAlarmSoundIsTheOneTheProgramShips) {
    quenlo::DemoRun demo;
    ASSERT_TRUE(demo.Start(platform::ExecutableFolder() / "devicesim")) << demo.error();
    session::TavrinAppOptions options;
    demo.PrefillLogin(options);
    session::AppData app;
    std::uint8_t turboRepeatStep = 5;
    app.CSettingINI.LoadSetting(turboRepeatStep, nullptr);
    options.settingsLoaded(app);
    const fs::path sound = app.CSettingINI.m_strTriggerWavPath.Get();
    EXPECT_FALSE(sound.string().starts_with(demo.Folder().Path().string())) << sound;
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(sound, bytes)) << sound;
    const auto shipped = res::AlarmSoundWave();
    EXPECT_EQ(bytes, std::string(shipped.begin(), shipped.end()));
}

// A copy of the program has no simulator beside it: the demo says so and
// where it looked, and leaves nothing behind.
TEST_F(DemoRunTest, WithoutTheSimulatorBesideTheProgramTheDemoSaysWhereItLooked) {
    const fs::path copy = folder.path() / "copy" / "devicesim";
    {
        quenlo::DemoRun demo;
        EXPECT_FALSE(demo.Start(copy));
        EXPECT_EQ(demo.error(), "the device simulator is not beside the program: " + copy.string() +
                                    " does not exist (a copy of the program has none; run the demo from the build "
                                    "or install folder)");
    }
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

}  // namespace
