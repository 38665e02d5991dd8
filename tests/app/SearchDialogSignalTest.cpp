// A signal while the device search dialog stands over the login dialog ends
// the run at once, whatever the search dialog is doing: its search or its
// exchange stops, it closes, then the login dialog closes, long before the
// signal watch would give up waiting for a dialog that does not close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <signal.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "app/EndSignals.h"
#include "session/AppData.h"
#include "session/gui/ConfirmAuthorityDialog.h"
#include "session/gui/DeviceSearchDialog.h"
#include "session/gui/LoginDialog.h"
#include "session/tools/SearchTestDevices.h"
#include "support/LocalSearchLoginDialog.h"
#include "support/TempFolder.h"

using namespace std::chrono_literals;
using session::ConfirmAuthorityDialog;
using session::DeviceSearchDialog;

namespace {

constexpr unsigned kSearchButton = 8441;  // the login dialog's

using testutil::LocalSearchLoginDialog;

// What the search dialog is doing when the signal comes.
enum class SearchState {
    Searching,          // waiting for replies
    Stopped,            // the list filled, waiting for the operator
    AskingCredentials,  // "USTAW DOMYŚLNE" pressed, the credentials dialog over it
    Exchanging,         // waiting for the answer to AV_RESET, which never comes
};

constexpr const char* kStateNames[] = {"Searching", "Stopped", "AskingCredentials", "Exchanging"};

void PrintTo(SearchState state, std::ostream* out) {
    *out << kStateNames[static_cast<int>(state)];
}

std::string Name(const ::testing::TestParamInfo<SearchState>& info) {
    return kStateNames[static_cast<int>(info.param)];
}

class SearchDialogSignalTest : public ::testing::TestWithParam<SearchState> {
protected:
    void SetUp() override {
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
        const std::uint16_t replyPort = searchtest::FreeUdpPort();
        responder = std::make_unique<devicesim::SearchResponder>(
            devicesim::SearchResponderOptions{"127.0.0.1", 0, replyPort});
        responder->AddDevice(searchtest::Device(50, 10));
        responder->SetAnswerChanges(false);
        ASSERT_TRUE(responder->Start());
        search.endpoints = {.broadcastAddress = "127.0.0.1",
                            .broadcastPort = responder->Port(),
                            .sourcePort = 0,
                            .replyPort = replyPort,
                            .localAddress = "127.0.0.1"};
        // Every wait far longer than the test's bound, so only a stop ends it in time;
        // but a search that is to stop does so 2 s after the device's reply.
        search.timing.searchDuration = 20000ms;
        search.timing.searchReplyWait = GetParam() == SearchState::Searching ? 20000ms : 2000ms;
        search.timing.resetAnswerWait = 20000ms;
        search.timing.searchAnimationPeriod = 20ms;
    }

    // True once the search dialog is where the case wants it; presses its way there.
    bool Reached(QWidget* top) {
        auto* dialog = qobject_cast<DeviceSearchDialog*>(top);
        auto* confirm = qobject_cast<ConfirmAuthorityDialog*>(top);
        const auto button = [&](const char* name) { return dialog->findChild<QPushButton*>(name); };
        const bool listed = dialog && button("ok")->isEnabled() &&
                            dialog->findChild<QTreeWidget*>("deviceList")->topLevelItemCount() == 1;
        switch (GetParam()) {
        case SearchState::Searching:
            return dialog && dialog->windowTitle().startsWith(QStringLiteral(" Wyszukiwanie ."));
        case SearchState::Stopped:
            return listed;
        case SearchState::AskingCredentials:
        case SearchState::Exchanging:
            if (listed && !resetPressed) {
                resetPressed = true;
                auto* list = dialog->findChild<QTreeWidget*>("deviceList");
                list->setCurrentItem(list->topLevelItem(0));
                // Later: the press runs the credentials dialog's own loop.
                QTimer::singleShot(0, button("setDefaults"), &QPushButton::click);
                return false;
            }
            if (GetParam() == SearchState::AskingCredentials)
                return confirm != nullptr;
            if (confirm) {
                confirm->findChild<QLineEdit*>("userName")->setText(QStringLiteral("admin"));
                confirm->findChild<QLineEdit*>("password")->setText(QStringLiteral("admin"));
                confirm->accept();
                return false;
            }
            return dialog && resetPressed && !button("ok")->isEnabled() && responder->Requests().size() == 2;
        }
        return false;
    }

    testutil::TempFolder folder;
    session::AppData app;
    std::unique_ptr<devicesim::SearchResponder> responder;
    session::DeviceSearchOptions search;
    bool resetPressed = false;
};

TEST_P(SearchDialogSignalTest, EndsTheSearchDialogAndTheLoginDialogAtOnce) {
    const quenlo::EndSignals endSignals;
    ASSERT_TRUE(endSignals.Installed());
    const quenlo::EndSignalWatch watch(endSignals);
    LocalSearchLoginDialog login(app, search);
    login.SetTiming(search.timing);

    bool reached = false;
    std::chrono::steady_clock::time_point raised;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        reached = Reached(QApplication::activeModalWidget());
        if (!reached && std::chrono::steady_clock::now() < deadline)
            return;
        drive.stop();
        raised = std::chrono::steady_clock::now();
        ::raise(SIGTERM);  // SIGTERM: a test runner may ignore SIGINT and SIGHUP
    });
    QTimer::singleShot(0, &login, [&] {
        drive.start(20);
        QTest::mouseClick(login.findChild<QWidget*>(QStringLiteral("button%1").arg(kSearchButton)), Qt::LeftButton);
    });
    const int result = login.exec();
    const auto took = std::chrono::steady_clock::now() - raised;

    ASSERT_TRUE(reached) << "the search dialog never got there";
    EXPECT_EQ(quenlo::EndSignals::Received(), SIGTERM);
    EXPECT_EQ(result, session::LoginDialog::kCancelled);
    EXPECT_LT(took, quenlo::EndSignalWatch::kPatience / 2)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms: the search dialog waited out the signal watch's patience";
}

INSTANTIATE_TEST_SUITE_P(States, SearchDialogSignalTest,
                         ::testing::Values(SearchState::Searching, SearchState::Stopped,
                                           SearchState::AskingCredentials, SearchState::Exchanging),
                         Name);

}  // namespace
