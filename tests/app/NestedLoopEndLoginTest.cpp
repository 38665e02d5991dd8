// A login that succeeds while a loop nested in the login dialog stands (the
// address book, the copy button's folder browser, the device search and its
// credentials dialog), then an end signal through the real signal watch: the
// run opens no main window, sends nothing more to the device and writes no
// settings after the signal; the start-up ends as an ended run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/EndSignals.h"
#include "app/TavrinApp.h"
#include "gui/DlgGetPath.h"
#include "gui/NestedLoop.h"
#include "gui/VtxButton.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "session/AppData.h"
#include "session/gui/AddressBookDialog.h"
#include "session/gui/ConfirmAuthorityDialog.h"
#include "session/gui/DeviceSearchDialog.h"
#include "session/gui/LoginDialog.h"
#include "session/tools/SearchTestDevices.h"
#include "simulator/DeviceSimulator.h"
#include "support/LocalSearchLoginDialog.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using session::LoginDialog;

namespace {

// Written into the temporary home as CtrlFile.ini in SetUp, before the application starts.
constexpr char kMinimalControlFile[] = "[DEVICE NUMBER]\n0\n[EOF]\nEND\n";
// Control ids of the login dialog's buttons, found as children named "button" plus the id, so the
// connect button is the child named "button8444".
constexpr unsigned kAddressButton = 8440, kSearchButton = 8441, kCopyButton = 8443, kConnectButton = 8444;

using testutil::LocalSearchLoginDialog;

// One test instance: which window to open from the login dialog while the login reply is held, and
// how to tell that it stands.
struct Row {
    // id names the instance in the test name, and name appears in failure messages.
    const char* id;
    const char* name;
    unsigned button;    // the login dialog's button that opens it
    bool localSearch;   // the login dialog with the search on the simulated devices
    // True once it stands over the login dialog; may press its way there.
    std::function<bool(QWidget* top, bool& pressed)> stands;
};

// Returns the dialog only when the active modal is a device search whose ok button is enabled and
// whose list holds exactly one device, the one the responder offers; otherwise it returns null.
session::DeviceSearchDialog* ListedSearch(QWidget* top) {
    auto* dialog = qobject_cast<session::DeviceSearchDialog*>(top);
    if (!dialog || !dialog->findChild<QPushButton*>("ok")->isEnabled())
        return nullptr;
    return dialog->findChild<QTreeWidget*>("deviceList")->topLevelItemCount() == 1 ? dialog : nullptr;
}

// The two search rows use the login dialog with the local search, so the search reaches the
// simulated responder. Only the credentials row uses pressed.
const Row kRows[] = {
    {"AddressBook", "the address book", kAddressButton, false,
     [](QWidget* top, bool&) { return qobject_cast<session::CAddressBookDialog*>(top) != nullptr; }},
    {"CopyFolderBrowser", "the copy button's folder browser", kCopyButton, false,
     [](QWidget* top, bool&) { return qobject_cast<session::CDlgGetPath*>(top) != nullptr; }},
    {"DeviceSearch", "the device search", kSearchButton, true, [](QWidget* top, bool&) { return ListedSearch(top) != nullptr; }},
    {"SearchCredentials", "the device search's credentials dialog", kSearchButton, true,
     [](QWidget* top, bool& pressed) {
         // stands runs on every drive tick, so pressed makes the device selection and the
         // setDefaults click happen once. The row reports standing only when the credentials
         // dialog itself is the active modal.
         if (qobject_cast<session::ConfirmAuthorityDialog*>(top))
             return true;
         if (auto* search = ListedSearch(top); search && !pressed) {
             pressed = true;
             auto* list = search->findChild<QTreeWidget*>("deviceList");
             list->setCurrentItem(list->topLevelItem(0));
             // Later: the press runs the credentials dialog's own loop.
             QTimer::singleShot(0, search->findChild<QPushButton*>("setDefaults"), &QPushButton::click);
         }
         return false;
     }},
};

// Four rows give the parameter range 0 to 3.
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// An absent file yields the literal "(none)", so a settings file created after the signal compares
// unequal to its snapshot. A failed read is recorded as a test failure.
std::string FileOrNothing(const fs::path& path) {
    std::string bytes = "(none)";
    if (fs::exists(path)) {
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    }
    return bytes;
}

// The parameter is an index into kRows. Each test gets its own temporary home, device simulator
// and one-device search responder, and the application is pointed at them through the options
// hooks.
class NestedLoopEndLoginTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ::setenv("QUENLO_HOME", folder.path().c_str(), 1);
        // An empty list of shipped folders, which TearDown resets to the default with nullopt.
        platform::SetShippedFolders(std::vector<fs::path>{});
        folder.Write("CtrlFile.ini", kMinimalControlFile);
        // A failed start ends SetUp, and the test body does not run.
        ASSERT_TRUE(device.Start());
        // The responder replies to a free port chosen here and listens on a port it picks itself,
        // since port 0 is given. The search then broadcasts to that port on loopback.
        const std::uint16_t replyPort = searchtest::FreeUdpPort();
        responder = std::make_unique<devicesim::SearchResponder>(
            devicesim::SearchResponderOptions{"127.0.0.1", 0, replyPort});
        responder->AddDevice(searchtest::Device(50, 10));
        ASSERT_TRUE(responder->Start());
        search.endpoints = {.broadcastAddress = "127.0.0.1",
                            .broadcastPort = responder->Port(),
                            .sourcePort = 0,
                            .replyPort = replyPort,
                            .localAddress = "127.0.0.1"};
        // A one second reply wait keeps the search short. The 20 second command timeout outlasts
        // the held login while the nested window opens, and stays under the 30 second deadline.
        search.timing.searchReplyWait = 1000ms;
        search.timing.searchAnimationPeriod = 20ms;
        options.timing.commandTimeout = 20000ms;
        // Points the loaded settings at the simulator's host, port and user name.
        options.settingsLoaded = [this](session::AppData& app) {
            app.CSettingINI.m_strServerName.Set("127.0.0.1");
            app.CSettingINI.m_wWebPort.store(device.Port());
            app.CSettingINI.m_strUserName.Set(device.Profile().userName);
        };
        // Counts each main window and destroys it on the next turn of the event loop. The test
        // expects the count to stay at zero.
        options.mainWindowCreated = [this](session::CTavrinDlg& window) {
            ++mainWindows;
            QTimer::singleShot(0, &window, [&window] { window.DestroyWindow(); });
        };
        // Only the search rows replace the login runner.
        if (kRows[GetParam()].localSearch)
            options.runLoginDialog = [this](session::AppData& app) {
                LocalSearchLoginDialog login(app, search);
                login.SetTiming(options.timing);
                login.PrefillFromSettings();
                // A plain exec(), as a runner given in the options may be: its
                // kLoggedIn after the end is for start-up to refuse.
                return login.exec();
            };
    }
    // Undoes SetUp's environment and folder changes, so later tests see the defaults.
    void TearDown() override {
        ::unsetenv("QUENLO_HOME");
        platform::SetShippedFolders(std::nullopt);
    }

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device;
    std::unique_ptr<devicesim::SearchResponder> responder;
    session::DeviceSearchOptions search;
    session::TavrinAppOptions options;
    int mainWindows = 0;
};

TEST_P(NestedLoopEndLoginTest, ALoginThatSucceedsUnderItAndThenASignalOpenNoMainWindowAndSendNothingMore) {
    const Row& row = kRows[GetParam()];
    // The handlers and the watch must last through InitInstance, which runs every loop the test
    // drives.
    const quenlo::EndSignals endSignals;
    ASSERT_TRUE(endSignals.Installed());
    const quenlo::EndSignalWatch watch(endSignals);

    // The login's answer waits until the row's window stands.
    auto held = std::make_shared<devicesim::ReplyGate>();
    // The Login.cgi reply waits until held->Open(), so the login is still pending while the nested
    // window opens.
    device.AddFault("/Login.cgi", devicesim::Fault::HeldBy(held));

    // The stages advance in order, one step per 20 ms tick: find the login, wait for its request,
    // open the row's window, release the reply, then signal.
    enum class Stage { Login, Connecting, Opening, Succeeding, Signalled } stage = Stage::Login;
    LoginDialog* login = nullptr;
    std::optional<int> loginEnded;
    bool pressed = false;
    std::size_t requestsAtSignal = 0, searchRequestsAtSignal = 0;
    std::string settingsAtSignal;
    // Past this deadline the tick fails the test, releases the held reply and ends the run, so
    // InitInstance returns instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        // This is the login dialog at first and the row's window once it opens, because ticks also
        // fire inside nested loops.
        QWidget* top = QApplication::activeModalWidget();
        if (std::chrono::steady_clock::now() > deadline) {
            drive.stop();
            ADD_FAILURE() << "stuck before the signal";
            held->Open();
            gui::EndRun();
            return;
        }
        switch (stage) {
        case Stage::Login:
            if ((login = qobject_cast<LoginDialog*>(top))) {
                // Records the login dialog's result so the Succeeding stage can tell when it
                // finished.
                QObject::connect(login, &QDialog::finished, [&](int result) { loginEnded = result; });
                login->findChild<QLineEdit*>("passwordEdit")->setText(QString::fromStdString(device.Profile().password));
                QTest::mouseClick(login->findChild<QWidget*>(QStringLiteral("button%1").arg(kConnectButton)),
                                  Qt::LeftButton);
                stage = Stage::Connecting;
            }
            break;
        case Stage::Connecting:
            // Exactly one Login.cgi request means the held login is in flight before the row's
            // window is opened.
            if (device.RequestsFor("/Login.cgi").size() == 1) {
                // Later: the press runs the row's window's own loop.
                QTimer::singleShot(0, login->findChild<session::CVtxButton*>(QStringLiteral("button%1").arg(row.button)),
                                   &QAbstractButton::click);
                stage = Stage::Opening;
            }
            break;
        case Stage::Opening:
            // Releasing the reply only after the row's window stands makes the login succeed under
            // that window's loop.
            if (row.stands(top, pressed)) {
                held->Open();
                stage = Stage::Succeeding;
            }
            break;
        case Stage::Succeeding:
            // Snapshots the device requests, the search requests and the settings file just before
            // SIGTERM. The checks after InitInstance compare against these.
            if (loginEnded) {
                EXPECT_EQ(*loginEnded, LoginDialog::kLoggedIn) << "the login succeeded under " << row.name;
                // Stopping here means no later tick presses or closes anything after the signal.
                drive.stop();
                stage = Stage::Signalled;
                requestsAtSignal = device.Requests().size();
                searchRequestsAtSignal = responder->Requests().size();
                settingsAtSignal = FileOrNothing(folder.path() / "Setting.ini");
                ::raise(SIGTERM);  // SIGTERM: a test runner may ignore SIGINT and SIGHUP
            }
            break;
        case Stage::Signalled:
            break;
        }
    });
    drive.start(20);

    session::CTavrinApp app(options);
    const session::StartupEnd end = app.InitInstance();
    // ExitInstance runs before the checks, so anything it sends or writes after the signal is
    // caught too.
    app.ExitInstance();

    // Without the Signalled stage the later comparisons would be against empty snapshots, so the
    // test stops here.
    ASSERT_EQ(stage, Stage::Signalled) << row.name << " never stood";
    EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    EXPECT_EQ(end, session::StartupEnd::RunEnded);
    EXPECT_EQ(mainWindows, 0) << "a main window opened after the signal";
    const auto requests = device.Requests();
    EXPECT_EQ(requests.size(), requestsAtSignal);
    // Lists each request beyond the snapshot by its target.
    for (std::size_t i = requestsAtSignal; i < requests.size(); ++i)
        ADD_FAILURE() << "sent after the signal: " << requests[i].target;
    EXPECT_EQ(responder->Requests().size(), searchRequestsAtSignal) << "a search exchange after the signal";
    EXPECT_EQ(FileOrNothing(folder.path() / "Setting.ini"), settingsAtSignal) << "settings written after the signal";
    // Every nested loop must have unwound by the time start-up returns.
    EXPECT_EQ(gui::RunningLoops(), 0);
}

// Each instance is named by its row's id, for example the AddressBook instance for row 0.
INSTANTIATE_TEST_SUITE_P(Windows, NestedLoopEndLoginTest, ::testing::Range(0, kRowCount),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kRows[info.param].id); });

}  // namespace
