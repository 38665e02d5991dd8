// An end that comes while a box or dialog of the main window stands: the
// lifetime's close (RequestClose, as the account's lifetime closes the
// window) and an end of the run (what an end signal does). Real boxes and
// dialogs, no sink: the end closes them from the top down, and nothing their
// callers would have sent next reaches the device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "gui/NestedLoop.h"
#include "gui/VtxButton.h"
#include "mainwindow/gui/PtzSelectDialog.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "platform/ProgramFolder.h"
#include "session/AppData.h"
#include "session/SessionResources.h"
#include "simulator/DeviceSimulator.h"
#include "PtzRecorder.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace {

using session::AppData;
using session::CTavrinDlg;
using session::PtzSelectDialog;

constexpr std::uint16_t kChannelFiveButton = 8415;

// A visible box whose parent is `parent`.
QMessageBox* BoxOver(const QWidget* parent) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->parentWidget() == parent)
            return box;
    return nullptr;
}

PtzSelectDialog* ShownPtzDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PtzSelectDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// One main window, started against a simulated recorder with a PTZ camera on
// every channel; its start skips the device.
struct Bench {
    Bench() {
        EXPECT_TRUE(device.Start());
        testutil::AimAtPtzRecorder(app, device, folder.path());
        app.by_MultiChannel = 1;
        app.CSettingINI.m_bySelectedChannel = 0;
        EXPECT_TRUE(app.lp_ImageBuffer.Allocate(session::kPictureBufferSize));
        window = std::make_unique<CTavrinDlg>(app, resources);
        window->SetStartJob([](std::stop_token) { return mainwindow::StartOutcome{}; });
        window->show();
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return window->Started(); }, 5000));
    }
    ~Bench() {
        window->DestroyWindow();
        gui::ResetRunEnding();
    }

    testutil::TempFolder folder;
    devicesim::DeviceSimulator device;
    AppData app;
    session::SessionResources resources{app};
    std::unique_ptr<CTavrinDlg> window;
};

class NestedLoopEndMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetShippedFolders(std::vector<std::filesystem::path>{}); }
    void TearDown() override { platform::SetShippedFolders(std::nullopt); }
};

struct Standing {
    const char* name;
    std::function<void(CTavrinDlg&, devicesim::DeviceSimulator&)> open;
    // True once what the case ends stands; may press its way there.
    std::function<bool(CTavrinDlg&)> stands;
};

struct Ending {
    const char* name;
    std::function<void(CTavrinDlg&, AppData&)> end;
};

TEST_F(NestedLoopEndMainWindowTest, AnEndWhileABoxOrDialogStandsClosesItAndSendsNothingAfter) {
    const Standing standing[] = {
        {"the channel press's box (its PTZ query refused)",
         [](CTavrinDlg& w, devicesim::DeviceSimulator& d) {
             d.AddFault("/PTZReset.cgi", devicesim::Fault::Status(500));
             QTest::mouseClick(w.Button(kChannelFiveButton), Qt::LeftButton);
         },
         [](CTavrinDlg& w) { return BoxOver(&w) != nullptr; }},
        {"the PTZ selection",
         [](CTavrinDlg& w, devicesim::DeviceSimulator&) { w.OnPtzControl(); },
         [](CTavrinDlg&) { return ShownPtzDialog() != nullptr; }},
        {"the PTZ selection's prompt (no number typed)",
         [](CTavrinDlg& w, devicesim::DeviceSimulator&) { w.OnPtzControl(); },
         [](CTavrinDlg&) {
             PtzSelectDialog* dialog = ShownPtzDialog();
             if (!dialog)
                 return false;
             if (BoxOver(dialog))
                 return true;
             if (!dialog->NumberEdit()->text().isEmpty()) {
                 dialog->NumberEdit()->clear();
                 QTimer::singleShot(0, dialog, [dialog] { dialog->OnOK(); });  // its own loop, later
             }
             return false;
         }},
    };
    const Ending endings[] = {
        {"the lifetime's close",
         [](CTavrinDlg& w, AppData& a) {
             w.Port().RequestClose();
             // The close stopped the worker; the run's next window starts it
             // again (a re-login's does): only the ended window's own end keeps
             // what followed its box or dialog off it.
             a.h_DeviceCommandWorker.Restart();
         }},
        {"an end of the run", [](CTavrinDlg&, AppData&) { gui::EndRun(); }},
    };
    for (const Standing& s : standing) {
        for (const Ending& e : endings) {
            SCOPED_TRACE(std::string(s.name) + ", " + e.name);
            Bench bench;
            CTavrinDlg& window = *bench.window;
            devicesim::DeviceSimulator& device = bench.device;
            AppData& app = bench.app;
            bool ended = false;
            bool leftStanding = false;
            int ticksAfterEnd = 0;
            std::size_t requestsAtEnd = 0;
            QTimer drive;
            QObject::connect(&drive, &QTimer::timeout, [&] {
                if (ended) {
                    // Where the end did not reach a loop, this frame lies below
                    // it: it is closed by hand after a while, so the case ends.
                    if (QWidget* modal = QApplication::activeModalWidget(); modal && ++ticksAfterEnd > 250) {
                        leftStanding = true;
                        if (auto* dialog = qobject_cast<QDialog*>(modal))
                            dialog->reject();
                        else
                            modal->close();
                    }
                    return;
                }
                if (!s.stands(window))
                    return;
                ended = true;
                requestsAtEnd = device.Requests().size();
                e.end(window, app);
            });
            drive.start(20);
            s.open(window, device);
            EXPECT_TRUE(testutil::WaitWithEvents(
                [&] { return ended && gui::RunningLoops() == 0 && !QApplication::activeModalWidget(); }, 20000));
            drive.stop();
            EXPECT_TRUE(ended) << "it never stood";
            EXPECT_FALSE(leftStanding) << "the end left it standing";
            // Whatever followed the loop is on the worker before this.
            const auto done = std::make_shared<std::atomic<bool>>(false);
            if (app.h_DeviceCommandWorker.Post([done](std::stop_token) { *done = true; })) {
                EXPECT_TRUE(testutil::WaitWithEvents([&] { return done->load(); }, 10000));
            }
            const auto requests = device.Requests();
            EXPECT_EQ(requests.size(), requestsAtEnd);
            for (std::size_t i = requestsAtEnd; i < requests.size(); ++i)
                ADD_FAILURE() << "sent after the end: " << requests[i].target;
            EXPECT_TRUE(gui::Ended(&window));
        }
    }
}

}  // namespace
