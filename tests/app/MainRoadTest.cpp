// The whole run against the device simulator: start-up, login, live pictures
// in the main window, a dropped stream and its re-login, and the close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "config/gui/MySystemDialog.h"
#include "fakes/FakeBurnEngine.h"
#include "gui/ConfigSheetPort.h"
#include "gui/DeviceCommand.h"
#include "recording/backup/CdBackupWriter.h"
#include "recording/gui/BackupProgressDialog.h"
#include "recording/gui/DownloadFilePage.h"
#include "recording/gui/GuiIdlePump.h"
#include "recording/gui/WriteCdSettingDialog.h"
#include "recording/player/UnixPlayerLink.h"
#include "support/ChildWidget.h"
#include "platform/ProgramFolder.h"
#include "fakes/RecordingUiPort.h"
#include "fakes/TestPictures.h"
#include "session/AppData.h"
#include "session/devices/PanelButtonTable.h"
#include "session/login/LoginExchange.h"
#include "session/SessionResources.h"
#include "support/ModalWatchers.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"
#include "session/gui/LoginDialog.h"
#include "app/EndSignals.h"
#include "app/TavrinApp.h"
#include "gui/VtxButton.h"
#include "mainwindow/gui/PtzSelectDialog.h"
#include "mainwindow/gui/SensorModeToolBar.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "simulator/DemoProfile.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/VideoStream.h"

using session::AppData;
using session::CTavrinApp;
using session::CTavrinDlg;
using session::StartupEnd;

namespace {

constexpr int kPatienceMs = 10000;
// A video server's full-width field (704 × 240 is in its frame rules).
constexpr int kPictureWidth = 704;
constexpr char kMinimalControlFile[] = "[DEVICE NUMBER]\n0\n[EOF]\nEND\n";

int CountEntries(const char* folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// The waits of a run, shortened so a re-login takes a fraction of a second.
platform::Timing ShortTiming() {
    platform::Timing t;
    t.connectTimeout = std::chrono::milliseconds(2000);
    t.reloginFirstWait = std::chrono::milliseconds(50);
    t.reloginBackoffStep = std::chrono::milliseconds(50);
    t.reloginLastWait = std::chrono::milliseconds(50);
    t.startEventDelay = std::chrono::milliseconds(50);
    return t;
}

// A run in a program folder of its own against a simulated video server that
// streams a quadrant picture at 25 frames a second.
class MainRoadTest : public ::testing::Test {
protected:
    explicit MainRoadTest(devicesim::DeviceProfile profile = devicesim::DeviceProfile::ForProduct("R47T"))
        : device(std::move(profile)) {}

    void SetUp() override {
        ::setenv("QUENLO_HOME", folder.path().c_str(), 1);
        platform::SetShippedFolders(std::vector<std::filesystem::path>{});  // the program folder alone
        folder.Write("CtrlFile.ini", kMinimalControlFile);
        stream.SetPictures({testpictures::QuadrantJpeg(kPictureWidth, 240)});
        stream.SetFrameRate(25);
        ASSERT_TRUE(device.Start());
        options.timing = ShortTiming();
        options.startupUi = &startupUi;
        options.runLoginDialog = [this](AppData& app) {
            ++loginDialogs;
            app.CSettingINI.m_strServerName.Set("127.0.0.1");
            app.CSettingINI.m_wWebPort.store(device.Port());
            app.CSettingINI.m_strUserName.Set(device.Profile().userName);
            app.CSettingINI.m_strPassword.Set(device.Profile().password);
            return session::RunLoginRequest(app, {options.timing, {}, {}}) == session::kLoginLoggedIn ? 1 : 2;
        };
    }
    void TearDown() override {
        ::unsetenv("QUENLO_HOME");
        platform::SetShippedFolders(std::nullopt);
    }

    // Runs the whole program; the scenario runs inside the main window's loop.
    StartupEnd RunWithMainWindow(std::function<void(CTavrinDlg&, CTavrinApp&)> scenario) {
        CTavrinApp* running = nullptr;
        options.mainWindowCreated = [&](CTavrinDlg& window) {
            window.SetMessageSink([this](const QString& text) { messages << text; });
            QTimer::singleShot(0, &window, [&] {
                scenario(window, *running);
                window.DestroyWindow();  // a no-op when the scenario closed it
            });
        };
        CTavrinApp app(options);
        running = &app;
        const StartupEnd end = app.InitInstance();
        app.ExitInstance();
        return end;
    }

    // Waits until the window shows a picture newer than the one shown now.
    static bool WaitForNewPicture(CTavrinDlg& window) {
        quint64 shown = 0;
        // Disconnected on the way out: later pictures must not write into this frame.
        const auto connection = QObject::connect(&window, &CTavrinDlg::pictureShown, &window,
                                                 [&](quint64 sequence) { shown = sequence; });
        const bool arrived = testutil::WaitWithEvents([&] { return shown != 0; }, kPatienceMs);
        QObject::disconnect(connection);
        return arrived;
    }

    // The number 4 pixels right of the channel icon; "none" while none is drawn.
    static std::string ChannelShown(CTavrinDlg& window) {
        const mainwindow::StatusDrawing drawing = window.StatusDrawn();
        for (const mainwindow::DrawnIcon& icon : drawing.icons)
            for (const mainwindow::DrawnText& text : drawing.texts)
                if (icon.which == mainwindow::DrawnIcon::Which::Channel && text.x == icon.left + icon.width + 4 &&
                    text.y == icon.top + 2)
                    return text.text;
        return "none";
    }

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device;
    devicesim::VideoStream stream{device};
    fakes::RecordingUiPort startupUi;
    session::TavrinAppOptions options;
    int loginDialogs = 0;
    QStringList messages;
};

// Checks the quadrant colours of the doubled 704 × 240 picture in a grab of the window.
// The window is laid out for the pictures' format once their size has reached it.
void ExpectQuadrantsOnScreen(CTavrinDlg& window) {
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return window.VideoArea()->width() >= kPictureWidth; }, 5000));
    const QImage shot = window.grab().toImage();
    const QPoint origin = window.VideoArea()->mapTo(&window, QPoint(0, 0));
    const auto expect = [&](int x, int y, testpictures::Bgr c, const char* where) {
        const QColor pixel = shot.pixelColor(origin + QPoint(x, y));
        EXPECT_NEAR(pixel.red(), c.r, 48) << where;
        EXPECT_NEAR(pixel.green(), c.g, 48) << where;
        EXPECT_NEAR(pixel.blue(), c.b, 48) << where;
    };
    expect(kPictureWidth / 4, 120, testpictures::kTopLeft, "top left");
    expect(kPictureWidth * 3 / 4, 120, testpictures::kTopRight, "top right");
    expect(kPictureWidth / 4, 360, testpictures::kBottomLeft, "bottom left");
    expect(kPictureWidth * 3 / 4, 360, testpictures::kBottomRight, "bottom right");
}

// A session without a temporary folder ($TMPDIR naming none, no
// $XDG_RUNTIME_DIR: cron, a service, su) still starts: the run reaches its
// login dialog, its player reachable through a socket in a private folder of
// its own (in /tmp), which goes with the run; nothing is said.
TEST(MissingTemporaryFolderTest, TheRunReachesItsLoginDialog) {
    testutil::TempFolder folder;
    testutil::ScopedEnvironment environment;
    environment.Set("QUENLO_HOME", folder.path().c_str());
    environment.Set("TMPDIR", (folder.path() / "gone").c_str());
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    platform::SetShippedFolders(std::vector<std::filesystem::path>{});
    folder.Write("CtrlFile.ini", kMinimalControlFile);
    fakes::RecordingUiPort startupUi;
    session::TavrinAppOptions options;
    options.startupUi = &startupUi;
    int loginDialogs = 0;
    std::filesystem::path playerFolder;
    options.runLoginDialog = [&](AppData& app) {
        ++loginDialogs;
        const auto* link = dynamic_cast<const recording::UnixPlayerLink*>(app.PlayerLink.get());
        EXPECT_TRUE(link && link->Listening()) << (link ? link->Problem() : "no link");
        if (link)
            playerFolder = link->Folder();
        return 2;  // the operator gives up
    };
    {
        CTavrinApp app(options);
        EXPECT_EQ(app.InitInstance(), StartupEnd::LoginCancelled);
        app.ExitInstance();
    }
    platform::SetShippedFolders(std::nullopt);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(playerFolder.parent_path(), "/tmp");
    EXPECT_FALSE(std::filesystem::exists(playerFolder)) << playerFolder;
    EXPECT_TRUE(startupUi.Calls().empty());
}

TEST_F(MainRoadTest, LogsInDrawsLivePicturesShowsRatesAndClosesInOrder) {
    double closeMs = 0;
    AppData* data = nullptr;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        data = app.Data();
        ASSERT_TRUE(WaitForNewPicture(window));
        EXPECT_EQ(window.VideoImage().width(), kPictureWidth);
        EXPECT_EQ(window.VideoImage().height(), 480);  // a field picture, doubled
        ExpectQuadrantsOnScreen(window);

        const QRegularExpression rates(QStringLiteral("^FR:\\d+\\.\\d\\d fps DR:\\d+ kbps $"));
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return rates.match(window.StatusText()).hasMatch(); }, kPatienceMs));

        const auto started = std::chrono::steady_clock::now();
        window.DestroyWindow();
        closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        for (const auto* thread : {&data->h_Process_KernelMessageThread, &data->h_Process_Terminate_Thread,
                                   &data->h_Process_Init_Thread, &data->h_ConnectionThread,
                                   &data->h_GetJpegImageThread, &data->h_ComposeImageDataThread,
                                   &data->h_ShowImageDataThread, &data->h_ReLoginThread})
            EXPECT_FALSE(thread->Attached());
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Setting.ini"));
    EXPECT_NE(folder.Read("Setting.ini").find(std::to_string(device.Port())), std::string::npos);
    RecordProperty("close_ms", static_cast<int>(closeMs));
    EXPECT_LT(closeMs, 5000);  // a hang guard, not a speed goal
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Newer firmware sends a device information longer than the window's
// 1,024-byte area: the known items come first and are used, the rest is not
// read, and the session runs, its re-login included.
TEST_F(MainRoadTest, ALongerDeviceInformationStillLeadsToLivePicturesAndReLogin) {
    device.UpdateProfile([](devicesim::DeviceProfile& p) {
        p.userLevel = 20;
        p.deviceInfoLength = 1500;
    });
    ASSERT_EQ(device.Profile().DeviceInfoItems().size(), 1500u);
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(WaitForNewPicture(window));
        ExpectQuadrantsOnScreen(window);
        EXPECT_EQ(app.Data()->w_UserLevel.load(), 20);
        const std::size_t streams = stream.StreamsStarted();
        stream.InjectFault(devicesim::StreamFault::Close());
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return stream.StreamsStarted() > streams; }, kPatienceMs));
        ASSERT_TRUE(WaitForNewPicture(window));
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_GE(device.RequestsFor("/Getdeviceinfo.cgi").size(), 2u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A picture the decoder refuses (a bogus Huffman table in its header) among
// good ones: the window goes on showing the pictures that follow it.
TEST_F(MainRoadTest, ADamagedPictureDoesNotStopTheLiveVideo) {
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        ASSERT_TRUE(WaitForNewPicture(window));
        int shownAfter = 0;
        QObject::connect(&window, &CTavrinDlg::pictureShown, &window, [&] { ++shownAfter; });
        const auto damaged = testpictures::Damaged(testpictures::QuadrantJpeg(kPictureWidth, 240),
                                                   testpictures::Damage::BogusHuffmanTable);
        stream.InjectFault(devicesim::StreamFault::Picture(devicesim::DevicePicture(damaged)));
        // Two frames may still be on their way from before the damaged one.
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return shownAfter >= 12; }, kPatienceMs)) << shownAfter;
        ExpectQuadrantsOnScreen(window);
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(device.RequestsFor("/Login.cgi").size(), 1u) << "no re-login";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(MainRoadTest, ThePasswordAndEnterInThePrefilledLoginDialogLeadToLivePictures) {
    options.runLoginDialog = {};  // the real login dialog
    options.settingsLoaded = [this](AppData& app) {
        app.CSettingINI.m_strServerName.Set("127.0.0.1");
        app.CSettingINI.m_wWebPort.store(device.Port());
    };
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<session::LoginDialog*>(QApplication::activeModalWidget())) {
            enter.stop();
            for (auto* edit : dialog->findChildren<QLineEdit*>())
                if (edit->echoMode() == QLineEdit::Password)
                    QTest::keyClicks(edit, QString::fromStdString(device.Profile().password));
            QTest::keyClick(dialog, Qt::Key_Return);
        }
    });
    enter.start(50);
    bool pictures = false;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        pictures = WaitForNewPicture(window);
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_TRUE(pictures);
}

TEST_F(MainRoadTest, TheWindowManagersCloseTakesTheOrderlyPath) {
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        ASSERT_TRUE(WaitForNewPicture(window));
        window.close();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Setting.ini"));
}

// SIGTERM while a message box stands over the window and a manual recording
// runs: the box closes, then the window as its close button closes it (the
// recording ends, the settings are saved).
TEST_F(MainRoadTest, SigtermClosesTheOpenWindowsAsTheirCloseButtonsDo) {
    const quenlo::EndSignals endSignals;
    ASSERT_TRUE(endSignals.Installed());
    const quenlo::EndSignalWatch watch(endSignals);
    bool boxEnded = false;
    bool recordingEnded = false;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        AppData& data = *app.Data();
        data.CSettingINI.m_strRecordPath.Set(folder.path().string());
        ASSERT_TRUE(WaitForNewPicture(window));
        window.OnRecordButton();
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return data.CUserRecord().IsRecording(); }, kPatienceMs));
        QTimer::singleShot(0, &window, [&] {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("quenlo"), QStringLiteral("?"), QMessageBox::Ok,
                            &window);
            QTimer::singleShot(0, &box, [] { ::raise(SIGTERM); });
            box.exec();
            boxEnded = true;
        });
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return boxEnded && !window.isVisible(); }, kPatienceMs));
        recordingEnded = !data.CUserRecord().IsRecording();
    });
    EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_TRUE(boxEnded);
    EXPECT_TRUE(recordingEnded);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Setting.ini"));
    bool recorded = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        recorded |= entry.path().extension() == ".kfr" && entry.file_size() > 0;
    EXPECT_TRUE(recorded);
}

// A signal that lands in the turn the login succeeds, before the watch's
// notifier has been dispatched: the run ends there. No main window opens,
// nothing more goes to the device and no settings are written.
TEST_F(MainRoadTest, ASignalInTheTurnTheLoginSucceedsOpensNoMainWindow) {
    const quenlo::EndSignals endSignals;
    ASSERT_TRUE(endSignals.Installed());
    const quenlo::EndSignalWatch watch(endSignals);
    std::size_t requestsAtSignal = 0;
    options.runLoginDialog = [&, login = options.runLoginDialog](AppData& app) {
        const int result = login(app);
        requestsAtSignal = device.Requests().size();
        ::raise(SIGTERM);  // handled here; the watch reads its pipe at the event loop's next turn
        return result;
    };
    int mainWindows = 0;
    options.mainWindowCreated = [&](CTavrinDlg& window) {
        ++mainWindows;
        QTimer::singleShot(0, &window, [&window] { window.DestroyWindow(); });
    };
    CTavrinApp app(options);
    const StartupEnd end = app.InitInstance();
    app.ExitInstance();
    EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    EXPECT_EQ(end, StartupEnd::RunEnded);
    EXPECT_EQ(mainWindows, 0) << "a main window opened after the signal";
    const auto requests = device.Requests();
    ASSERT_GT(requestsAtSignal, 0u) << "no login";
    for (std::size_t i = requestsAtSignal; i < requests.size(); ++i)
        ADD_FAILURE() << "sent after the signal: " << requests[i].target;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Setting.ini")) << "settings written after the signal";
}

TEST_F(MainRoadTest, DroppedStreamsLogInAgainAndLeaveNoDescriptorOrThreadBehind) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        ASSERT_TRUE(WaitForNewPicture(window));
        auto dropAndWait = [&](int cycle) {
            const std::size_t streams = stream.StreamsStarted();
            stream.InjectFault(devicesim::StreamFault::Close());
            EXPECT_TRUE(testutil::WaitWithEvents([&] { return stream.StreamsStarted() > streams; }, kPatienceMs));
            return WaitForNewPicture(window) ? ::testing::AssertionSuccess()
                                             : ::testing::AssertionFailure() << "cycle " << cycle;
        };
        // The first re-logins may start workers that then stay for the run.
        for (int cycle = 1; cycle <= 5; ++cycle)
            ASSERT_TRUE(dropAndWait(cycle));
        const int descriptors = CountEntries("/proc/self/fd");
        const int threads = CountEntries("/proc/self/task");
        for (int cycle = 6; cycle <= 15; ++cycle)
            ASSERT_TRUE(dropAndWait(cycle));
        EXPECT_GE(device.RequestsFor("/Login.cgi").size(), 16u);
        // A connection of the moment may be open; nothing piles up.
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return CountEntries("/proc/self/fd") <= descriptors + 2; },
                                             kPatienceMs));
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return CountEntries("/proc/self/task") <= threads; }, kPatienceMs));
    });
}

// Flat grey pictures told apart by their level after JPEG: picture i has level 8 + 15 i.
constexpr int kGreyPictures = 16;

std::vector<std::vector<std::uint8_t>> GreyJpegs() {
    std::vector<std::vector<std::uint8_t>> jpegs;
    platform::JpegCodec codec;
    for (int i = 0; i < kGreyPictures; ++i) {
        const std::vector<std::uint8_t> pixels(platform::BgrPictureBytes(352, 240), static_cast<std::uint8_t>(8 + 15 * i));
        jpegs.emplace_back();
        codec.Encode(pixels.data(), 352, 240, jpegs.back());
    }
    return jpegs;
}

int GreyPictureShown(const CTavrinDlg& window) {
    const QImage& image = window.VideoImage();
    const int level = qGreen(image.pixel(image.width() / 2, image.height() / 2));
    return std::clamp((level - 8 + 7) / 15, 0, kGreyPictures - 1);
}

// Counts what the video area paints while it lives.
class PaintedPictures {
public:
    explicit PaintedPictures(CTavrinDlg& window)
        : connection_(QObject::connect(&window, &CTavrinDlg::pictureShown, &window, [this, &window](quint64 sequence) {
              sequences.push_back(sequence);
              pictures.push_back(GreyPictureShown(window));
          })) {}
    ~PaintedPictures() { QObject::disconnect(connection_); }

    std::vector<quint64> sequences;
    std::vector<int> pictures;

private:
    QMetaObject::Connection connection_;
};

// The device sends the sixteen pictures in turn; whatever the window skips, it
// never goes back to an older one.
TEST_F(MainRoadTest, PicturesAreShownInTheOrderTheDeviceSentThem) {
    stream.SetPictures(GreyJpegs());
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        PaintedPictures painted(window);
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return painted.pictures.size() >= 40; }, kPatienceMs));
        for (std::size_t i = 1; i < painted.pictures.size(); ++i) {
            EXPECT_GT(painted.sequences[i], painted.sequences[i - 1]);
            const int step = (painted.pictures[i] - painted.pictures[i - 1] + kGreyPictures) % kGreyPictures;
            EXPECT_TRUE(step >= 1 && step < kGreyPictures / 2)
                << "picture " << painted.pictures[i] << " after " << painted.pictures[i - 1];
        }
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
}

// A paint that takes 120 ms: the window gets round to a few pictures a second,
// while every picture still goes through the decoder and the display and the
// stream runs on at its rate.
class SleepingPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        return false;
    }
};

TEST_F(MainRoadTest, ASlowWindowDropsPicturesAndTheStreamNeverStalls) {
    stream.SetPictures(GreyJpegs());
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(WaitForNewPicture(window));
        SleepingPaint slow;
        window.VideoArea()->installEventFilter(&slow);
        PaintedPictures painted(window);
        const std::uint32_t handedBefore = app.Data()->dw_FramesShown.load();
        const std::size_t sentBefore = stream.FramesSent();
        QElapsedTimer clock;
        clock.start();
        testutil::WaitWithEvents([&] { return clock.elapsed() >= 3000; }, 6000);
        // Every picture sent reaches the display. A loaded machine may hold the
        // decoder a few pictures behind at one moment, so the counts are read
        // until they agree; a lost picture stays missing, and the gap only grows.
        std::size_t sent = 0;
        std::uint32_t handed = 0;
        const bool caughtUp = testutil::WaitWithEvents(
            [&] {
                sent = stream.FramesSent() - sentBefore;
                handed = app.Data()->dw_FramesShown.load() - handedBefore;
                return handed + 5 >= sent;
            },
            kPatienceMs);
        window.VideoArea()->removeEventFilter(&slow);

        EXPECT_GE(sent, 50u) << "the device sends 25 a second";
        EXPECT_TRUE(caughtUp) << "every picture reached the display: " << handed << " of " << sent;
        EXPECT_GE(painted.pictures.size(), 5u);
        EXPECT_LT(painted.pictures.size() * 2, handed) << "the window took only the newest";
        for (std::size_t i = 1; i < painted.sequences.size(); ++i)
            EXPECT_GT(painted.sequences[i], painted.sequences[i - 1]);
        ASSERT_TRUE(WaitForNewPicture(window));  // quick again, it follows the stream
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_EQ(device.RequestsFor("/Login.cgi").size(), 1u) << "no re-login";
}

// Waits until the window's device-command jobs have come back.
bool Settled(CTavrinDlg& window) {
    return testutil::WaitWithEvents([&] { return gui::PendingRequests(&window) == 0; }, kPatienceMs);
}

TEST_F(MainRoadTest, DisconnectStopsTheStreamAndConnectBringsItBack) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(WaitForNewPicture(window));
        window.OnLogin();  // disconnect
        EXPECT_EQ(window.StatusText(), QStringLiteral("DISCONNECT!!"));
        EXPECT_EQ(window.LinkButtonState(), 1);
        // The tear-down runs on the device-command worker: the window is busy
        // meanwhile, and still paints.
        EXPECT_GT(gui::PendingRequests(&window), 0);
        EXPECT_FALSE(window.grab().isNull());
        ASSERT_TRUE(Settled(window));
        EXPECT_EQ(app.Data()->dw_GetImageThreadRunning.load(), 0u);
        const std::size_t logins = device.RequestsFor("/Login.cgi").size();
        const std::size_t streams = stream.StreamsStarted();
        QTest::qWait(300);
        EXPECT_EQ(device.RequestsFor("/Login.cgi").size(), logins);  // no re-login of its own
        EXPECT_EQ(stream.StreamsStarted(), streams);

        window.OnLogin();  // connect
        ASSERT_TRUE(Settled(window));
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return stream.StreamsStarted() > streams; }, kPatienceMs));
        EXPECT_TRUE(WaitForNewPicture(window));
        EXPECT_EQ(window.LinkButtonState(), 0);
    });
}

TEST_F(MainRoadTest, ASecondQuickPressDisconnectsOnceTheReLoginHasBegun) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        AppData& data = *app.Data();
        ASSERT_TRUE(WaitForNewPicture(window));
        window.OnLogin();  // disconnect
        ASSERT_TRUE(Settled(window));
        window.OnLogin();  // connect: the re-login marks the stream path running
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return data.dw_GetImageThreadRunning.load() == 1; }, kPatienceMs));
        window.OnLogin();  // so the next press disconnects
        EXPECT_EQ(window.StatusText(), QStringLiteral("DISCONNECT!!"));
        ASSERT_TRUE(Settled(window));
        EXPECT_EQ(window.LinkButtonState(), 1);
        EXPECT_FALSE(data.h_ReLoginThread.Attached());
    });
}

TEST_F(MainRoadTest, TheResolutionButtonSwitchesThePictureAndTheWindowFollows) {
    stream.SetPictures({testpictures::QuadrantJpeg(704, 240)});
    stream.SetReducedPictures({testpictures::QuadrantJpeg(352, 240)});
    options.settingsLoaded = [](AppData& app) { app.CSettingINI.m_dwImageResolution = 0; };  // full size
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return window.VideoImage().width() == 704; }, kPatienceMs));
        const int relayouts = window.Relayouts();
        window.OnToolCommand(1007);
        ASSERT_TRUE(testutil::WaitWithEvents(
            [&] { return window.VideoImage().width() == 352 && window.Relayouts() > relayouts; }, kPatienceMs))
            << window.VideoImage().width() << " " << window.Relayouts();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WaitForNewPicture(window));
        EXPECT_EQ(window.Relayouts(), relayouts + 1) << "once, not at every reduced picture";
        EXPECT_EQ(device.State().resolution, 1);
        EXPECT_EQ(app.Data()->CSettingINI.m_dwImageResolution.load(), 1u);
        EXPECT_EQ(app.Data()->w_VideoLayout.load(), 7);  // the video server's reduced NTSC row
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The device starts the stream in the resolution the session asked for, and
// the resolution button shows that setting from the first picture on.
TEST_F(MainRoadTest, TheFirstPictureAndTheResolutionButtonFollowTheSetting) {
    stream.SetPictures({testpictures::QuadrantJpeg(704, 240)});
    stream.SetReducedPictures({testpictures::QuadrantJpeg(352, 240)});
    for (const std::uint32_t resolution : {1u, 0u}) {
        SCOPED_TRACE(resolution);
        options.settingsLoaded = [resolution](AppData& app) { app.CSettingINI.m_dwImageResolution = resolution; };
        RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
            ASSERT_TRUE(WaitForNewPicture(window));
            EXPECT_EQ(window.VideoImage().width(), resolution == 0 ? 704 : 352);
            EXPECT_EQ(window.Button(1007)->ImageIndex(), static_cast<int>(resolution));
        });
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Pictures of each size the video server's format rules list: the window is
// laid out again once at each change of format and never for a size they
// do not list.
TEST_F(MainRoadTest, EachNewPictureFormatReLaysTheWindowOutOnce) {
    stream.SetPictures({testpictures::QuadrantJpeg(704, 240)});
    options.settingsLoaded = [](AppData& app) { app.CSettingINI.m_dwImageResolution = 0; };
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        const session::AppData& data = *app.Data();
        ASSERT_TRUE(WaitForNewPicture(window));
        EXPECT_EQ(data.w_VideoLayout.load(), 6);
        const int start = window.Relayouts();
        const struct {
            int width, height;
            int relayouts;  // since the start
            std::uint16_t row;
        } steps[] = {{704, 480, 1, 8}, {352, 288, 2, 9}, {352, 240, 3, 7}, {720, 576, 3, 7}, {704, 240, 4, 6}};
        for (const auto& step : steps) {
            stream.SetPictures({testpictures::QuadrantJpeg(step.width, step.height)});
            ASSERT_TRUE(testutil::WaitWithEvents(
                [&] {
                    return data.VideoSizeSelector.FrameWidth() == step.width &&
                           data.VideoSizeSelector.FrameHeight() == step.height;
                },
                kPatienceMs))
                << step.width << "x" << step.height;
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(WaitForNewPicture(window));
            EXPECT_EQ(window.Relayouts() - start, step.relayouts) << step.width << "x" << step.height;
            EXPECT_EQ(data.w_VideoLayout.load(), step.row) << step.width << "x" << step.height;
        }
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The number after the channel icon is the channel the frames carry: it
// changes with the channel the bar switched to, once its pictures arrive.
TEST_F(MainRoadTest, TheStatusLinesChannelNumberFollowsTheChannelBar) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(WaitForNewPicture(window));
        const auto channelShown = [&] { return ChannelShown(window); };
        for (const std::uint8_t channel : {std::uint8_t{2}, std::uint8_t{1}}) {
            window.Button(static_cast<std::uint16_t>(8410 + channel))->click();
            ASSERT_TRUE(testutil::WaitWithEvents(
                [&] { return app.Data()->ChannelButtonBar.CurrentChannel() == channel; }, kPatienceMs))
                << int{channel};
            ASSERT_TRUE(WaitForNewPicture(window));
            EXPECT_TRUE(testutil::WaitWithEvents([&] { return channelShown() == std::to_string(channel); }, kPatienceMs))
                << int{channel} << ": " << channelShown() << " in " << window.StatusText().toStdString();
            if (const char* keep = std::getenv("QUENLO_TEST_SCREENSHOTS"); keep && *keep)
                window.grab().save(QString::fromUtf8(keep) + QString("/status-channel-%1.png").arg(channel));
        }
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The demo's 16-channel recorder, each channel's pictures carrying its number.
class DemoRoadTest : public MainRoadTest {
protected:
    DemoRoadTest() : MainRoadTest(devicesim::DemoProfile()) {}
    void SetUp() override {
        MainRoadTest::SetUp();
        stream.SetChannelPictures(devicesim::StandardChannelPictures(device.Profile()));
    }
};

// Channel 16 is 15 in the header's four bits; the status line says 16, as the bar does.
TEST_F(DemoRoadTest, ChannelSixteenIsShownAsSixteen) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(WaitForNewPicture(window));
        const auto channelShown = [&] { return ChannelShown(window); };
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return channelShown() == "1"; }, kPatienceMs)) << channelShown();
        EXPECT_EQ(app.Data()->ChannelButtonBar.CurrentChannel(), 1);
        window.Button(8426)->click();
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return app.Data()->ChannelButtonBar.CurrentChannel() == 16; },
                                             kPatienceMs));
        ASSERT_EQ(device.RequestsFor("/SetChannel.cgi").back().Param("CH"), "16");
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return channelShown() == "16"; }, kPatienceMs))
            << channelShown() << " in " << window.StatusText().toStdString();
        const char* keep = std::getenv("QUENLO_TEST_SCREENSHOTS");
        if (keep && *keep)
            window.grab().save(QString::fromUtf8(keep) + "/demo-channel-16.png");
        window.Button(8410)->click();  // the recorder's own view: four numbered quarters
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return app.Data()->ChannelButtonBar.CurrentChannel() == 0; },
                                             kPatienceMs));
        if (keep && *keep && WaitForNewPicture(window))
            window.grab().save(QString::fromUtf8(keep) + "/demo-channel-view.png");
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The quality button: the device sends its pictures at the quality asked
// (high, middle, low), so the frames the client receives shrink and grow.
TEST_F(DemoRoadTest, TheQualityButtonChangesThePicturesSent) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        ASSERT_TRUE(WaitForNewPicture(window));
        auto& quality = app.Data()->CSettingINI.m_dwImageQuality;
        auto* button = window.Button(1008);
        ASSERT_NE(button, nullptr);
        // Presses the button until the setting is `wanted` and the device has it, then
        // returns the mean length of the next pictures' JPEGs.
        const auto meanLengthAt = [&](std::uint32_t wanted) -> double {
            for (int presses = 0; quality.load() != wanted && presses < 3; ++presses)
                button->click();
            EXPECT_EQ(quality.load(), wanted);
            EXPECT_TRUE(testutil::WaitWithEvents([&] { return device.State().quality == static_cast<int>(wanted); },
                                                 kPatienceMs));
            for (int i = 0; i < 5; ++i)  // the pictures already under way
                WaitForNewPicture(window);
            double total = 0;
            constexpr int kSamples = 8;
            for (int i = 0; i < kSamples; ++i) {
                EXPECT_TRUE(WaitForNewPicture(window));
                total += app.Data()->CRTPHeader.LastHeader().dwLength;
            }
            return total / kSamples;
        };
        const double low = meanLengthAt(2);
        const double high = meanLengthAt(0);
        const double middle = meanLengthAt(1);
        EXPECT_GT(high, middle * 1.2) << high << " " << middle;
        EXPECT_GT(middle, low * 1.2) << middle << " " << low;
        EXPECT_TRUE(device.RequestsFor("/Setquality.cgi").size() >= 3);
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// How a run, a session or the sheet ends while a backup's disc preparation
// waits for the drive scan (or for its setting dialog).
struct ScanEnd {
    const char* name;
    std::function<void(CTavrinDlg&)> end;
    bool signal = false;  // the end comes from SIGTERM, through the end-signal watch
    bool inSettingDialog = false;  // it comes after the scan, while the setting dialog is up
};

void PrintTo(const ScanEnd& way, std::ostream* out) { *out << way.name; }

// The demo recorder's backup page, its disc preparation waiting for a drive
// scan the fake engine holds, with the windows alive (the real idle pump).
class DiscScanRoadTest : public DemoRoadTest, public ::testing::WithParamInterface<ScanEnd> {
protected:
    void SetUp() override {
        DemoRoadTest::SetUp();
        std::filesystem::create_directories(backups);
        // With its '/', so a folder the page stored afterwards would show.
        options.settingsLoaded = [this](AppData& app) {
            app.CSettingINI.m_strNetworkFileDirectory = backups.string() + "/";
            app.CSettingINI.m_dwWriteCD = 1;
        };
    }

    const std::filesystem::path backups = folder.path() / "backups";
};

// Every way the run, the session or the sheet ends during the scan cancels
// the preparation: no setting dialog, no message, no download, no folder
// stored, and the empty file Start made is gone again. A signal while the
// setting dialog is up cancels it the same way, rather than going on
// without a disc.
TEST_P(DiscScanRoadTest, AnEndDuringTheDiscPreparationCancelsTheBackup) {
    std::optional<quenlo::EndSignals> endSignals;
    std::optional<quenlo::EndSignalWatch> watch;
    if (GetParam().signal) {
        endSignals.emplace();
        ASSERT_TRUE(endSignals->Installed());
        watch.emplace(*endSignals);
    }
    int ticksWhileScanning = 0;
    bool scanAborted = false, pageGone = false, settingDialog = false, downloadDialog = false;
    std::string folderSetting;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        AppData& data = *app.Data();
        ASSERT_TRUE(WaitForNewPicture(window));
        auto owned = std::make_unique<fakes::FakeBurnEngine>();
        fakes::FakeBurnEngine* engine = owned.get();
        engine->scanUntilAborted = true;
        data.CdBackupWriter = std::make_shared<recording::CdBackupWriter>(
            data, std::move(owned), recording::ImageFileQuestion{}, recording::GuiIdlePump());
        window.OnSystemSetup();
        auto* port = dynamic_cast<config::SystemDialogPort*>(gui::GetConfigSheetPort());
        ASSERT_TRUE(port && testutil::WaitWithEvents([&] { return port->IsSheetOpen(); }, kPatienceMs));
        port->Sheet()->OnShowDownloadPage();
        const QPointer<recording::DownloadFilePage> page =
            dynamic_cast<recording::DownloadFilePage*>(port->Sheet()->PageFor(config::SheetPageId::Download));
        ASSERT_TRUE(page && testutil::WaitWithEvents([&] { return !page->Loading(); }, kPatienceMs));
        auto* size = testutil::Child<QLineEdit>(*page, "size");
        size->selectAll();
        QTest::keyClicks(size, "1");
        testutil::ModalWatchers watchers;
        watchers.Add<recording::WriteCdSettingDialog>([&](recording::WriteCdSettingDialog& d) {
            settingDialog = true;
            if (GetParam().inSettingDialog)
                GetParam().end(window);
            else
                d.reject();
            return true;
        });
        watchers.Add<recording::BackupProgressDialog>([&](recording::BackupProgressDialog& d) {
            downloadDialog = true;
            d.reject();
            return true;
        });
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!engine->scanning || ++ticksWhileScanning != 3)
                return;
            if (GetParam().inSettingDialog)
                engine->endScan = true;
            else
                GetParam().end(window);
        });
        ticker.start(10);
        page->OnButtonStart();
        ticker.stop();
        scanAborted = engine->Contains("scan aborted");
        // Deleted once the frame that ran the page's wait has returned.
        pageGone = testutil::WaitWithEvents([&] { return page.isNull(); }, kPatienceMs);
        folderSetting = data.CSettingINI.m_strNetworkFileDirectory.Get();
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_GE(ticksWhileScanning, 3);
    EXPECT_NE(scanAborted, GetParam().inSettingDialog);
    EXPECT_TRUE(pageGone) << "the sheet ended with the run or the session";
    EXPECT_EQ(settingDialog, GetParam().inSettingDialog);
    EXPECT_FALSE(downloadDialog);
    EXPECT_TRUE(device.RequestsFor("/NetworkBk.cgi").empty());
    EXPECT_EQ(folderSetting, backups.string() + "/");
    EXPECT_TRUE(std::filesystem::is_empty(backups)) << "the empty file of the cancelled backup";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    for (const std::string& call : startupUi.Calls())
        EXPECT_FALSE(call.starts_with("msg")) << call;
}

INSTANTIATE_TEST_SUITE_P(
    Backup, DiscScanRoadTest,
    ::testing::Values(ScanEnd{"theCloseButton", [](CTavrinDlg& window) { window.close(); }},
                      ScanEnd{"sigterm", [](CTavrinDlg&) { ::raise(SIGTERM); }, true},
                      ScanEnd{"sigtermInTheSettingDialog", [](CTavrinDlg&) { ::raise(SIGTERM); }, true, true},
                      ScanEnd{"aDisconnect", [](CTavrinDlg& window) { window.OnLogin(); }},
                      ScanEnd{"theSetupButtonAgain", [](CTavrinDlg& window) { window.OnSystemSetup(); }}),
    [](const ::testing::TestParamInfo<ScanEnd>& info) { return std::string(info.param.name); });

constexpr char k4065[] = "Komenda nie zostałana wysłana do urządzenia !!";

// Channels 3 then 5 pressed quickly while the recorder refuses their PTZ
// queries (4065), with real message boxes: both answers are queued before
// either is handled, so each may come while another press's box runs its
// loop. The device and the bar end on 5, the channel pressed last.
TEST_F(DemoRoadTest, TwoQuickChannelPressesWithRefusedPtzQueriesEndOnTheChannelPressedLast) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp& app) {
        window.SetMessageSink({});
        mainwindow::ChannelButtonBar& bar = app.Data()->ChannelButtonBar;
        ASSERT_TRUE(WaitForNewPicture(window));
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return bar.CurrentChannel() == 1; }, kPatienceMs));
        device.AddFault("/PTZReset.cgi", devicesim::Fault::Status(500), 2);
        window.Button(8413)->click();
        window.Button(8415)->click();
        // Both queries answered (the worker takes its jobs in turn), nothing handled yet.
        session::DeviceCommandWorker& worker = app.Data()->h_DeviceCommandWorker;
        const auto answered = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(worker.Post([answered](std::stop_token) { *answered = true; }));
        for (int waited = 0; !*answered && waited < kPatienceMs; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(*answered);

        QStringList boxes;  // each box's text with the switch requests sent when it showed
        testutil::ModalWatchers watchers;
        watchers.Add<QMessageBox>([&](QMessageBox& box) {
            if (&box != QApplication::activeModalWidget())
                return false;  // the top box first, as the operator closes them
            boxes << box.text() + " | " + QString::number(device.RequestsFor("/SetChannel.cgi").size());
            box.button(QMessageBox::Ok)->click();
            return false;
        });
        ASSERT_TRUE(testutil::WaitWithEvents(
            [&] {
                return !device.RequestsFor("/SetChannel.cgi").empty() && worker.Pending() == 0 &&
                       bar.CurrentChannel() == device.State().channel;
            },
            kPatienceMs));
        std::vector<std::string> switches;
        for (const auto& request : device.RequestsFor("/SetChannel.cgi"))
            switches.push_back(request.Param("CH").value_or("?"));
        EXPECT_EQ(switches, std::vector<std::string>{"5"});
        EXPECT_EQ(bar.CurrentChannel(), 5);
        EXPECT_EQ(window.Button(8415)->ImageIndex(), 0);
        EXPECT_EQ(window.Button(8413)->ImageIndex(), 1);
        EXPECT_EQ(boxes.join(" / ").toStdString(), std::string(k4065) + " | 0");
    });
}

// A signal while the box of a channel press's refused PTZ query stands: the
// box closes first, then the window, and no switch goes out between them.
TEST_F(DemoRoadTest, ASignalWhileAChannelPresssBoxStandsEndsTheRunWithoutItsSwitch) {
    const quenlo::EndSignals endSignals;
    ASSERT_TRUE(endSignals.Installed());
    const quenlo::EndSignalWatch watch(endSignals);
    QStringList boxes;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        window.SetMessageSink({});
        ASSERT_TRUE(WaitForNewPicture(window));
        device.AddFault("/PTZReset.cgi", devicesim::Fault::Status(500));
        testutil::ModalWatchers watchers;
        watchers.Add<QMessageBox>([&](QMessageBox& box) {
            boxes << box.text();
            ::raise(SIGTERM);
            return true;
        });
        window.Button(8415)->click();
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return !window.isVisible(); }, kPatienceMs));
    });
    EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_EQ(boxes.join(" / ").toStdString(), k4065);
    EXPECT_EQ(device.RequestsFor("/PTZReset.cgi").size(), 1u);
    EXPECT_TRUE(device.RequestsFor("/SetChannel.cgi").empty());
}

// A signal while the PTZ selection dialog stands: the dialog closes first,
// then the window, and its end is no Cancel, so the recorder is not told
// again ("/PTZReset.cgi" goes out once, for the key's own query).
TEST_F(DemoRoadTest, ASignalWhileThePtzSelectionStandsEndsTheRunWithoutTellingTheRecorder) {
    const quenlo::EndSignals endSignals;
    ASSERT_TRUE(endSignals.Installed());
    const quenlo::EndSignalWatch watch(endSignals);
    bool asked = false;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        ASSERT_TRUE(WaitForNewPicture(window));
        testutil::ModalWatchers watchers;
        watchers.Add<session::PtzSelectDialog>([&](session::PtzSelectDialog&) {
            asked = true;
            ::raise(SIGTERM);
            return true;
        });
        session::CVtxButton* key = window.PanelButton(mainwindow::kPanelPtzControl);
        ASSERT_NE(key, nullptr);
        key->click();
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return !window.isVisible(); }, kPatienceMs));
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_EQ(device.RequestsFor("/PTZReset.cgi").size(), 1u);
    EXPECT_TRUE(device.RequestsFor("/RS485Cmd.cgi").empty());
}

// The record-search key opens the playback search dialog modally, without a parent.
TEST_F(MainRoadTest, TheRecordSearchKeyRunsThePlaybackSearch) {
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        QString shown;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(testutil::WaitWithEvents([&] { return QApplication::activeModalWidget() != nullptr; }));
            QWidget* dialog = QApplication::activeModalWidget();
            EXPECT_EQ(dialog->parentWidget(), nullptr);
            EXPECT_TRUE(testutil::WaitWithEvents([&] { return !device.RequestsFor("/GetDvrHDD.cgi").empty(); }));
            shown = dialog->windowTitle();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        window.OnPanelButton(25);
        EXPECT_EQ(shown, "Playback Search");
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The sensor bar's buttons reach the camera, and the camera's headers bring the bar along.
TEST_F(MainRoadTest, AG66MsSensorBarFollowsTheCamerasHeaders) {
    device.UpdateProfile([](devicesim::DeviceProfile& p) { p = devicesim::DeviceProfile::ForProduct("G66M"); });
    stream.SetPictures({testpictures::QuadrantJpeg(640, 480)});
    RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        ASSERT_TRUE(WaitForNewPicture(window));
        mainwindow::SensorModeToolBar* bar = window.SensorBar();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->Button(8603), Qt::LeftButton);
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return bar->Reported().frameMode == 3; }, kPatienceMs));
        EXPECT_EQ(bar->Button(8603)->ImageIndex(), 1);
        EXPECT_EQ(bar->Button(8600)->ImageIndex(), 0);
        QTest::mouseClick(bar->Button(8607), Qt::LeftButton);
        ASSERT_TRUE(testutil::WaitWithEvents([&] { return bar->Reported().verticalMirror; }, kPatienceMs));
        EXPECT_FALSE(bar->Reported().horizontalMirror);
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(MainRoadTest, TheUsedUpLifetimeClosesTheWindowInOrder) {
    device.UpdateProfile([](devicesim::DeviceProfile& p) { p.lifetime = 1; });  // one minute...
    options.timing.lifetimeStartDelay = std::chrono::milliseconds(10);
    options.timing.lifetimeTick = std::chrono::milliseconds(5);  // ...of 5 ms seconds
    options.timing.lifetimeCloseDelay = std::chrono::milliseconds(10);
    QStringList statusTexts;
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return !window.isVisible(); }, kPatienceMs));
        statusTexts << window.StatusText();
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_EQ(statusTexts, QStringList{QStringLiteral("Life time is Up.Application shutdown later")});
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Setting.ini"));
}

// $QUENLO_HOME naming a folder that does not exist yet: it is made, as the
// XDG folder is, and holds the settings after the close.
TEST_F(MainRoadTest, AMissingQuenloHomeIsMadeAndHoldsTheSettingsAfterTheClose) {
    const auto home = folder.path() / "not" / "yet";
    ::setenv("QUENLO_HOME", home.c_str(), 1);
    platform::SetShippedFolders(std::vector<std::filesystem::path>{folder.path()});  // CtrlFile.ini
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg&, CTavrinApp&) {});
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "Setting.ini"));
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "DebugTrace.log"));
    EXPECT_TRUE(startupUi.Calls().empty());
}

// One that cannot be made (a file stands in its path), or a file in its
// place: said once, by its cause, and the run goes on without saving.
struct UnusableHome {
    const char* name;
    const char* home;  // under the test's folder, which holds "a-file"
    const char* before;  // the message's words before the folder's name
    const char* after;   // and after it, up to what the run will not save
};

class UnusableQuenloHomeTest : public MainRoadTest, public ::testing::WithParamInterface<UnusableHome> {};

TEST_P(UnusableQuenloHomeTest, IsSaidOnceByItsCauseAndTheRunGoesOn) {
    folder.Write("a-file", "not a folder");
    const auto home = folder.path() / GetParam().home;
    ::setenv("QUENLO_HOME", home.c_str(), 1);
    platform::SetShippedFolders(std::vector<std::filesystem::path>{folder.path()});
    const StartupEnd end = RunWithMainWindow([&](CTavrinDlg& window, CTavrinApp&) {
        EXPECT_TRUE(WaitForNewPicture(window));
    });
    EXPECT_EQ(end, StartupEnd::MainWindowClosed);
    ASSERT_EQ(startupUi.Calls().size(), 1u);
    // In the window's language, as the program's other messages.
    EXPECT_EQ(startupUi.Calls()[0], std::string("msgtext:") + GetParam().before + home.string() + GetParam().after +
                                        " w tym uruchomieniu program nie zapisze ustawień, książki adresowej, "
                                        "listy alarmów ani dziennika.");
    EXPECT_EQ(folder.Read("a-file"), "not a folder");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    QuenloHome, UnusableQuenloHomeTest,
    ::testing::Values(UnusableHome{"UnderAFile", "a-file/home", "Nie można utworzyć folderu programu ", ":"},
                      UnusableHome{"AFile", "a-file", "Ścieżka folderu programu ", " wskazuje plik, nie folder:"}),
    [](const ::testing::TestParamInfo<UnusableHome>& info) { return std::string(info.param.name); });

TEST_F(MainRoadTest, MissingControlFileShows4094AndEndsBeforeTheLoginDialog) {
    std::filesystem::remove(folder.path() / "CtrlFile.ini");
    CTavrinApp app(options);
    EXPECT_EQ(app.InitInstance(), StartupEnd::NoControlFile);
    EXPECT_EQ(startupUi.Calls(), std::vector<std::string>{"msgbox:4094"});
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.Data(), nullptr);
}

TEST_F(MainRoadTest, WithoutSettingIniTheLoginDialogOpensWithTheDefaults) {
    options.runLoginDialog = {};  // the real login dialog; its Esc ends the run
    QStringList fields;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<session::LoginDialog*>(QApplication::activeModalWidget())) {
            look.stop();
            for (const char* name : {"serverEdit", "userEdit", "passwordEdit", "portEdit"})
                fields << dialog->findChild<QLineEdit*>(name)->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    look.start(20);
    CTavrinApp app(options);
    EXPECT_EQ(app.InitInstance(), StartupEnd::LoginCancelled);
    EXPECT_EQ(fields, (QStringList{"127.0.0.1", "tovik", "", "80"}));
    app.ExitInstance();
}

TEST_F(MainRoadTest, CancelledLoginEndsWithoutTheMainWindowAndReleasesEverything) {
    options.runLoginDialog = [this](AppData&) {
        ++loginDialogs;
        return 2;
    };
    bool windowOpened = false;
    options.mainWindowCreated = [&](CTavrinDlg&) { windowOpened = true; };
    CTavrinApp app(options);
    EXPECT_EQ(app.InitInstance(), StartupEnd::LoginCancelled);
    EXPECT_FALSE(windowOpened);
    app.ExitInstance();
    EXPECT_EQ(app.Data(), nullptr);
    EXPECT_EQ(session::g_lpApp, nullptr);
}

TEST_F(MainRoadTest, ARefusedLoginBringsTheLoginDialogBack) {
    int attempts = 0;
    options.runLoginDialog = [&](AppData& app) {
        app.w_LoginResult.store(++attempts < 3 ? session::kLoginNotLoggedIn : session::kLoginTooManyUsers);
        return 1;
    };
    CTavrinApp app(options);
    // 102 after the loop opens no main window.
    EXPECT_EQ(app.InitInstance(), StartupEnd::NoMainWindow);
    EXPECT_EQ(attempts, 3);
}

}  // namespace
