// The dialogs, boxes and file dialogs the configuration pages run, each opened
// for real inside a real sheet over the simulated device, and ended while it
// stands each way an end reaches it: an end signal, the lifetime's close (the
// main window ended) and the sheet's close. The end closes the dialog itself;
// what the person then presses in the same turn counts for nothing; nothing
// reaches the device and nothing is written after the end; the sheet goes only
// once the loop has unwound.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/PageDevice.h"
#include "config/firmware/UploadDevice.h"
#include "config/gui/CameraEntryDialog.h"
#include "config/gui/DeviceLogDialog.h"
#include "config/gui/DevicePage.h"
#include "config/gui/MailAccountDialog.h"
#include "config/gui/MotionAreaDialog.h"
#include "config/gui/MySystemDialog.h"
#include "config/gui/PtzEntryDialog.h"
#include "config/gui/RecordPage.h"
#include "config/gui/RowTablePage.h"
#include "config/gui/ToolBoxPropertyPage.h"
#include "config/gui/UpgradeFWDlg.h"
#include "gui/ConfigSheetPort.h"
#include "gui/DlgGetPath.h"
#include "gui/NestedLoop.h"
#include "platform/AtomicFile.h"
#include "platform/Timing.h"
#include "support/ChildWidget.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"

namespace config {
namespace {

using testutil::Child;

enum class EndWay { Signal, Lifetime, SheetClose };

// A shown window of type T (the first one), or none.
template <class T>
QWidget* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// What the person does in the windows, step by step: each step acts once its
// window stands, from a turn of its own, so an act that opens a loop leaves
// the steps going.
class Steps {
public:
    struct Step {
        std::function<QWidget*()> find;
        std::function<void(QWidget&)> act;
    };

    explicit Steps(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
        timer_.start(10);
    }
    bool Done() const { return next_ == steps_.size(); }

private:
    void Tick() {
        if (next_ >= steps_.size())
            return;
        QWidget* found = steps_[next_].find();
        if (!found)
            return;
        const QPointer<QWidget> window(found);
        auto act = steps_[next_].act;
        ++next_;
        QTimer::singleShot(0, &timer_, [window, act] {
            if (window)
                act(*window);
        });
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// Closes, as a failure, the dialogs an end left standing (or that stood in
// the way before the end), so a failing case ends instead of waiting.
class LeftStanding {
public:
    LeftStanding(const char* name, const bool& ended) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, name, &ended] {
            if (!ended && ++ticks_ < 5)
                return;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                    ADD_FAILURE() << name << ": " << dialog->metaObject()->className() << " left standing";
                    dialog->reject();
                }
        });
        timer_.start(3000);
    }

private:
    QTimer timer_;
    int ticks_ = 0;
};

// One nested loop a page runs.
struct Row {
    const char* name;
    const char* product;
    SheetPageId page;
    // Prepares the page (a selection, an emptied box) and starts what opens the loop.
    std::function<void(ConfigPage&)> open;
    // The person's steps before the dialog to end stands (none: it opens at once).
    std::vector<Steps::Step> before;
    // The dialog whose loop is standing when the end comes.
    std::function<QWidget*()> target;
    // What the person changes in it before the end.
    std::function<void(QWidget&)> edit;
    // The page's and sheet's values an accepted dialog would change.
    std::function<std::string(MySystemDialog&, ConfigPage&)> state;
};

std::string Bytes(MySystemDialog& sheet, std::initializer_list<std::uint8_t> options) {
    std::string bytes;
    for (std::uint8_t option : options) {
        const auto block = sheet.Context().set.Working(option);
        bytes.append(block.begin(), block.end());
    }
    return bytes;
}

void Type(QWidget& dialog, const char* name, const char* text) {
    auto* edit = Child<QLineEdit>(dialog, name);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void EditSelected(ConfigPage& page) {
    auto& table = dynamic_cast<RowTablePage&>(page);
    table.Table()->topLevelItem(0)->setSelected(true);
    table.EditButton()->click();
}

std::vector<devicesim::Bytes> Log(int records) {
    std::vector<devicesim::Bytes> log;
    for (int i = 0; i < records; ++i)
        log.push_back(devicesim::LogRecord(i % 3 ? 0x4 : 0x1, i, 0x02));
    return log;
}

// The folder of the case's sound file.
std::filesystem::path g_soundFolder;

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"RecordFolderBrowser",
         "R47T",
         SheetPageId::RecordPaths,
         [](ConfigPage& page) { dynamic_cast<RecordPage&>(page).RecordPathButton()->click(); },
         {},
         Shown<session::CDlgGetPath>,
         [](QWidget& dialog) {
             QTreeWidgetItem* root = static_cast<session::CDlgGetPath&>(dialog).Tree()->topLevelItem(0);
             root->setSelected(true);
         },
         [](MySystemDialog&, ConfigPage& page) { return dynamic_cast<RecordPage&>(page).m_strRecordPath; }},
        {"RecordSoundFileDialog",
         "R47T",
         SheetPageId::RecordPaths,
         [](ConfigPage& page) { dynamic_cast<RecordPage&>(page).AlarmSoundButton()->click(); },
         {},
         Shown<QFileDialog>,
         [](QWidget& dialog) {
             auto& files = static_cast<QFileDialog&>(dialog);
             files.setDirectory(QString::fromStdString(g_soundFolder.string()));
             files.selectFile(QString::fromStdString((g_soundFolder / "ALARM.WAV").string()));
         },
         [](MySystemDialog&, ConfigPage& page) { return dynamic_cast<RecordPage&>(page).m_strTriggerWavPath; }},
        {"CameraEntryDialog",
         "R41T",
         SheetPageId::Camera,
         EditSelected,
         {},
         Shown<CameraEntryDialog>,
         [](QWidget& dialog) { Type(dialog, "name", "DOOR"); },
         [](MySystemDialog& sheet, ConfigPage&) {
             return Bytes(sheet, {13, 15});
         }},
        {"PtzEntryDialog",
         "R41T",
         SheetPageId::Device,
         EditSelected,
         {},
         Shown<PtzEntryDialog>,
         [](QWidget& dialog) { Type(dialog, "address", "7"); },
         [](MySystemDialog&, ConfigPage& page) {
             const auto& devices = dynamic_cast<DevicePage&>(page);
             return std::to_string(devices.Modified()) + "/" + std::to_string(devices.Rows()[0].address);
         }},
        {"MotionAreaEditor",
         "R41T",
         SheetPageId::Detection,
         EditSelected,
         {},
         Shown<MotionAreaDialog>,
         [](QWidget& dialog) { Type(dialog, "ls", "2"); },
         [](MySystemDialog& sheet, ConfigPage&) {
             return Bytes(sheet, {13, 11});
         }},
        {"MailRecipientDialog",
         "R47T",
         SheetPageId::Mail,
         [](ConfigPage& page) {
             // A slot made free first: the device's list is full.
             auto* list = Child<QTreeWidget>(page, "recipients");
             if (list->topLevelItemCount() > 0) {
                 list->topLevelItem(0)->setSelected(true);
                 Child<QPushButton>(page, "delete")->click();
             }
             Child<QPushButton>(page, "add")->click();
         },
         {},
         Shown<MailAccountDialog>,
         [](QWidget& dialog) { Type(dialog, "address", "ops@example.com"); },
         [](MySystemDialog&, ConfigPage& page) {
             auto* list = Child<QTreeWidget>(page, "recipients");
             return std::to_string(list->topLevelItemCount());
         }},
        {"DvrEventLogViewer",
         "R41T",
         SheetPageId::ToolBox,
         [](ConfigPage& page) { Child<QPushButton>(page, "events")->click(); },
         {},
         Shown<DvrLogDialog>,
         {},
         {}},
        {"ServerEventLogViewer",
         "R47T",
         SheetPageId::ToolBox,
         [](ConfigPage& page) { Child<QPushButton>(page, "events")->click(); },
         {},
         Shown<ServerLogDialog>,
         {},
         {}},
        {"ClearLogQuestion",
         "R47T",
         SheetPageId::ToolBox,
         [](ConfigPage& page) { Child<QPushButton>(page, "events")->click(); },
         {{Shown<ServerLogDialog>, [](QWidget& viewer) { Child<QPushButton>(viewer, "clear")->click(); }}},
         Shown<QMessageBox>,
         {},
         {}},
        {"MostRecordsPrompt",
         "R47T",
         SheetPageId::ToolBox,
         [](ConfigPage& page) {
             Child<QLineEdit>(page, "maxEvents")->clear();
             Child<QPushButton>(page, "events")->click();
         },
         {},
         Shown<QMessageBox>,
         {},
         [](MySystemDialog&, ConfigPage& page) {
             return std::to_string(dynamic_cast<ToolBoxPropertyPage&>(page).Fetching());
         }},
    };
    return rows;
}

// The settings the client writes, as one text.
std::string Settings(session::AppData& app) {
    const auto& s = app.CSettingINI;
    return s.m_strRecordPath.Get() + "|" + s.m_strSnapshotPath.Get() + "|" + s.m_strTriggerWavPath.Get() + "|" +
           s.m_strUpgradeFWPath.Get() + "|" + s.m_strUpgradeDvrFWPath.Get();
}

// The person's OK (or Yes) arriving in the same turn as the end.
void PressOk(QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        for (auto button : {QMessageBox::Yes, QMessageBox::Ok})
            if (QAbstractButton* pressed = box->button(button)) {
                pressed->click();
                return;
            }
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->accept();
}

// The sheet's port and the run's mark, as they were before the case, however it ends.
struct RunReset {
    ~RunReset() {
        gui::SetConfigSheetPort(nullptr);
        gui::ResetRunEnding();
    }
};

class NestedLoopEnd : public ::testing::TestWithParam<std::tuple<std::size_t, EndWay>> {};

TEST_P(NestedLoopEnd, ClosesTheDialogAndNothingGoesOnAfterIt) {
    const Row& row = Rows()[std::get<0>(GetParam())];
    const EndWay way = std::get<1>(GetParam());
    testutil::TempFolder programFolder;
    const testutil::TempFolder soundFolder(testutil::TempFolder::ShortName{});
    soundFolder.Write("ALARM.WAV", "RIFF");
    g_soundFolder = soundFolder.path();
    testutil::PageDevice run(row.product, "1010", [](devicesim::DeviceProfile& p) { p.log = Log(12); });
    run.app.CSettingINI.m_strAppPath = programFolder.path().string() + "/";
    run.app.w_ImageWidth = 640;
    run.app.w_ImageHeight = 228;

    QWidget mainWindow;
    SystemDialogPort port(run.app);
    const RunReset reset;
    gui::SetConfigSheetPort(&port);
    port.OpenSheet(&mainWindow);
    QPointer<MySystemDialog> sheet = port.Sheet();
    ASSERT_TRUE(sheet);
    QPointer<ConfigPage> page = sheet->PageFor(row.page);
    ASSERT_TRUE(page) << row.name;
    sheet->SetActivePage(page);

    std::string stateBefore;
    const std::string settingsBefore = Settings(run.app);
    std::size_t requestsAtEnd = 0;
    bool ended = false;
    bool closedByTheEnd = false;
    // The last step: the person's change, then the end, then the person's OK.
    const auto endWhileItStands = [&](QWidget& target) {
        if (row.edit)
            row.edit(target);
        if (row.state)
            stateBefore = row.state(*sheet, *page);
        // Whatever the page started before the dialog (a channel brought onto
        // the picture) has reached the device.
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return run.app.h_DeviceCommandWorker.Pending() == 0; }));
        requestsAtEnd = run.device->Requests().size();
        const QPointer<QWidget> dialog(&target);
        switch (way) {
            case EndWay::Signal:
                gui::EndRun();
                break;
            case EndWay::Lifetime:
                gui::EndWindow(&mainWindow, gui::AfterEnd::Keep);
                break;
            case EndWay::SheetClose:
                port.CloseSheet();
                break;
        }
        ended = true;
        closedByTheEnd = !dialog || !dialog->isVisible();
        if (dialog)
            PressOk(*dialog);
    };
    std::vector<Steps::Step> steps = row.before;
    steps.push_back({row.target, endWhileItStands});
    Steps person(std::move(steps));
    const LeftStanding leftStanding(row.name, ended);

    row.open(*page);
    // Where the loop ran inside the press, the page is still there (a sheet
    // that closed goes only once the press has returned): it went on to nothing.
    if (ended && page && row.state) {
        EXPECT_EQ(row.state(*sheet, *page), stateBefore) << row.name << ": the page went on after the end";
    }
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return ended && gui::RunningLoops() == 0; }, 20000)) << row.name;
    EXPECT_TRUE(closedByTheEnd) << row.name << ": the end left the dialog standing";
    // Anything the dialog's caller would have started would be under way now.
    QTest::qWait(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(run.device->Requests().size(), requestsAtEnd) << row.name << ": a request after the end";
    for (const auto& request : run.device->Requests())
        EXPECT_NE(request.path, "/ClearLog.cgi") << row.name;
    EXPECT_EQ(Settings(run.app), settingsBefore) << row.name;
    EXPECT_TRUE(std::filesystem::is_empty(programFolder.path())) << row.name << ": a file written after the end";
    EXPECT_EQ(gui::RunningLoops(), 0);

    if (way == EndWay::Lifetime) {
        // The sheet stands until the main window's close goes on to it.
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(page);
        if (row.state) {
            EXPECT_EQ(row.state(*sheet, *page), stateBefore) << row.name << ": the page took the dialog's values";
        }
        port.CloseSheet();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(sheet) << "the sheet goes once its loops have unwound";
    EXPECT_FALSE(port.IsSheetOpen());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, EndWay>>& info) {
    static const char* const ways[] = {"Signal", "Lifetime", "SheetClose"};
    return std::string(Rows()[std::get<0>(info.param)].name) + "_" + ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(PagesDialogs, NestedLoopEnd,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Rows().size()),
                                            ::testing::Values(EndWay::Signal, EndWay::Lifetime, EndWay::SheetClose)),
                         CaseName);

// The firmware dialog, run from the login dialog without a parent, ended
// while it stands, while its upload runs, and while its file dialog or folder
// browser stands over it: what stands over it ends with it, chooses nothing
// and writes no path; the firmware dialog's own cancel request goes, and the
// dialog closes as soon as it has gone.
struct FirmwareRow {
    const char* name;
    const char* product;
    const char* firmware;
    // The firmware dialog's button the person presses first (none: the end comes as it stands).
    const char* button;
    // The window standing when the end comes, once it stands.
    std::function<QWidget*(CUpgradeFWDlg&, const firmwaretest::UploadDevice&)> target;
    // What the person picks in it before the end.
    std::function<void(QWidget&, const std::filesystem::path&)> edit;
};

template <class T>
QWidget* ShownOver(CUpgradeFWDlg&, const firmwaretest::UploadDevice&) {
    return Shown<T>();
}

const std::vector<FirmwareRow>& FirmwareRows() {
    static const std::vector<FirmwareRow> rows = {
        {"FirmwareDialog", "R47T", "1013", nullptr,
         [](CUpgradeFWDlg& upgrade, const firmwaretest::UploadDevice&) -> QWidget* {
             return upgrade.isVisible() ? &upgrade : nullptr;
         },
         {}},
        {"FirmwareUpload", "R41T", "1070", "upgrade",
         [](CUpgradeFWDlg& upgrade, const firmwaretest::UploadDevice& run) -> QWidget* {
             // The upload request has reached the device; the upload waits on it.
             return upgrade.Uploading() && run.receiver->KeepAlivesOpened() == 1 &&
                            !run.device->RequestsFor("/UpgradeFW2.cgi").empty()
                        ? &upgrade
                        : nullptr;
         },
         {}},
        {"ImageFileDialog", "R47T", "1013", "browse", ShownOver<QFileDialog>,
         [](QWidget& dialog, const std::filesystem::path& folder) {
             auto& files = static_cast<QFileDialog&>(dialog);
             files.setDirectory(QString::fromStdString((folder / "new").string()));
             files.selectFile(QString::fromStdString((folder / "new" / "KERNEL.BIN").string()));
         }},
        {"ComponentFolderBrowser", "R41T", "1070", "browse", ShownOver<session::CDlgGetPath>,
         [](QWidget& dialog, const std::filesystem::path&) {
             static_cast<session::CDlgGetPath&>(dialog).Tree()->topLevelItem(0)->setSelected(true);
         }},
    };
    return rows;
}

// A file's bytes, or none when it is missing.
std::optional<std::string> FileBytes(const std::filesystem::path& path) {
    std::string bytes;
    if (!std::filesystem::exists(path) || !platform::ReadWholeFile(path, bytes))
        return std::nullopt;
    return bytes;
}

class FirmwareDialogEnd : public ::testing::TestWithParam<std::tuple<std::size_t, EndWay>> {};

TEST_P(FirmwareDialogEnd, ClosesAtOnceWithWhatStandsOverItAndChoosesNothing) {
    const FirmwareRow& row = FirmwareRows()[std::get<0>(GetParam())];
    const EndWay way = std::get<1>(GetParam());
    firmwaretest::UploadDevice run(row.product, row.firmware);
    ASSERT_TRUE(run.started);
    testutil::TempFolder folder;
    std::filesystem::create_directory(folder.path() / "new");
    firmwaretest::WriteFile(folder.path() / "new" / "KERNEL.BIN", firmwaretest::Pattern(100, 1));
    // The component folder's upload: one item, then a pause far longer than the case.
    firmwaretest::WriteFile(folder.path() / "BOOT.BIN", firmwaretest::Pattern(1000, 1));
    platform::Timing timing = firmwaretest::FastTiming();
    timing.firmwareRequestPause = std::chrono::milliseconds(20000);
    run.app.CSettingINI.m_strAppPath = folder.path().string() + "/";
    run.app.CSettingINI.m_strUpgradeFWPath = folder.path().string() + "/";
    run.app.CSettingINI.m_strUpgradeDvrFWPath = folder.path().string();
    const std::string settingsBefore = Settings(run.app);
    const RunReset reset;

    QWidget login;  // the window whose code runs the firmware dialog
    CUpgradeFWDlg upgrade(run.app, timing);
    ASSERT_TRUE(testutil::WaitWithEvents([&] { return upgrade.Initialised(); }));
    bool ended = false;
    bool closedByTheEnd = false;
    std::size_t requestsAtEnd = 0;
    std::optional<std::string> settingsFileAtEnd;
    QElapsedTimer sinceEnd;
    std::vector<Steps::Step> steps;
    if (row.button)
        steps.push_back({[&]() -> QWidget* { return upgrade.isVisible() ? &upgrade : nullptr; },
                         [button = row.button](QWidget& dialog) { Child<QPushButton>(dialog, button)->click(); }});
    steps.push_back({[&] { return row.target(upgrade, run); }, [&](QWidget& target) {
                         if (row.edit)
                             row.edit(target, folder.path());
                         requestsAtEnd = run.device->Requests().size();
                         settingsFileAtEnd = FileBytes(folder.path() / "Setting.ini");
                         const QPointer<QWidget> dialog(&target);
                         sinceEnd.start();
                         if (way == EndWay::Signal)
                             gui::EndRun();
                         else
                             gui::EndWindow(&login, gui::AfterEnd::Keep);
                         ended = true;
                         // The firmware dialog itself waits for its cancel request.
                         closedByTheEnd = !dialog || dialog == &upgrade || !dialog->isVisible();
                         if (dialog)
                             PressOk(*dialog);
                     }});
    Steps person(std::move(steps));
    const LeftStanding leftStanding(row.name, ended);

    EXPECT_FALSE(gui::ExecDialog(upgrade, &login).has_value()) << row.name;
    const qint64 closedAfterMs = sinceEnd.isValid() ? sinceEnd.elapsed() : -1;
    ASSERT_TRUE(ended) << row.name;
    EXPECT_TRUE(closedByTheEnd) << row.name << ": the end left the dialog standing";
    EXPECT_FALSE(upgrade.isVisible()) << row.name;
    EXPECT_LT(closedAfterMs, 1000) << row.name << ": the firmware dialog closed " << closedAfterMs
                                   << " ms after the end";
    EXPECT_FALSE(upgrade.Uploading()) << row.name;
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return gui::RunningLoops() == 0; }));
    QTest::qWait(100);
    EXPECT_EQ(Settings(run.app), settingsBefore) << row.name << ": a path chosen after the end";
    EXPECT_EQ(upgrade.FilePath().toStdString().find("/new"), std::string::npos) << row.name;
    EXPECT_EQ(FileBytes(folder.path() / "Setting.ini"), settingsFileAtEnd)
        << row.name << ": settings saved after the end";
    const auto requests = run.device->Requests();
    EXPECT_GT(requests.size(), requestsAtEnd) << row.name << ": no cancel request";
    for (std::size_t i = requestsAtEnd; i < requests.size(); ++i)
        EXPECT_NE(requests[i].target.find("Cancel"), std::string::npos)
            << row.name << ": " << requests[i].target << " after the end";
}

std::string FirmwareCaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, EndWay>>& info) {
    return std::string(FirmwareRows()[std::get<0>(info.param)].name) + "_" +
           (std::get<1>(info.param) == EndWay::Signal ? "Signal" : "LoginEnded");
}

INSTANTIATE_TEST_SUITE_P(FirmwareDialogs, FirmwareDialogEnd,
                         ::testing::Combine(::testing::Range<std::size_t>(0, FirmwareRows().size()),
                                            ::testing::Values(EndWay::Signal, EndWay::Lifetime)),
                         FirmwareCaseName);

}  // namespace
}  // namespace config
