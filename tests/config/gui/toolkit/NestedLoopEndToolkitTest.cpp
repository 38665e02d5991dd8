// The loops the toolkit starts on its own inside the configuration sheet,
// each driven for real over the simulated device: a text drag in the alarm
// list's path field, a context menu (on a page's spin box, on a log viewer's
// scroll bar, in the sound file dialog's list) and the sound file dialog's own
// "file not found" box. The sheet stands over a main window whose loop runs as
// the client's does, and the run ends inside the toolkit's loop each way: an
// end signal (raised, through the real signal watch), the lifetime's close
// (the main window ends, then the sheet, as its close does) and the sheet's
// close. The end closes the toolkit's loop at once, the loops below it follow
// from the top down, the sheet is deleted only once the toolkit's code in it
// has returned, and nothing is left standing.
//
// The suite runs on the minimal platform unless QT_QPA_PLATFORM names
// another: offscreen ends a drag at once, the minimal platform runs the drag's
// own loop as X11 does. On a platform with no drag loop the drag's rows are
// skipped, and say why.

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDrag>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EndSignals.h"
#include "config/PageDevice.h"
#include "config/gui/AlarmDataPage.h"
#include "config/gui/CSNTPPage.h"
#include "config/gui/DeviceLogDialog.h"
#include "config/gui/MySystemDialog.h"
#include "config/gui/RecordPage.h"
#include "gui/ConfigSheetPort.h"
#include "gui/NestedLoop.h"
#include "simulator/PageSettings.h"
#include "support/ChildWidget.h"
#include "support/TempFolder.h"

namespace config {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testutil::Child;

enum class EndWay { Signal, Lifetime, SheetClose };

// How soon after the end the toolkit's loop and the loops below it are gone.
constexpr auto kEndedWithin = 1s;
// When the person gives up waiting and ends the toolkit's loop as one would
// (a release, Escape, OK): an end that left it standing fails there.
constexpr auto kPersonEnds = 3s;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// Whether the platform runs a drag's own loop until the drag ends (minimal,
// xcb) rather than ending a drag at once (offscreen): a drag that is
// cancelled from inside its loop.
bool PlatformRunsADragLoop() {
    static const bool runs = [] {
        QWidget source;
        auto* drag = new QDrag(&source);
        drag->setMimeData(new QMimeData);
        bool ranInside = false;
        QTimer inside;
        inside.setSingleShot(true);
        QObject::connect(&inside, &QTimer::timeout, [&ranInside] {
            ranInside = true;
            QDrag::cancel();
        });
        inside.start(0);
        drag->exec(Qt::CopyAction);
        return ranInside;
    }();
    return runs;
}

template <class T>
T* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The windows whose closing the log notes, by what the person sees.
const char* WindowName(const QWidget& window, const QWidget& mainWindow) {
    if (&window == &mainWindow)
        return "main window";
    if (qobject_cast<const MySystemDialog*>(&window))
        return "sheet";
    if (qobject_cast<const QMenu*>(&window))
        return "menu";
    if (qobject_cast<const QMessageBox*>(&window))
        return "box";
    if (qobject_cast<const QFileDialog*>(&window))
        return "file dialog";
    if (qobject_cast<const ServerLogDialog*>(&window))
        return "log viewer";
    return nullptr;
}

// A right click's menu request, as the window system sends it.
void RightClick(QWidget& widget, QPoint at) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &request);
}

// The file dialog's list the person sees (detail or list view).
QAbstractItemView* FileList(QFileDialog& dialog) {
    for (const char* name : {"treeView", "listView"})
        if (auto* view = dialog.findChild<QAbstractItemView*>(name); view && view->isVisible())
            return view;
    return nullptr;
}

class Case;

// One of the person's acts: it waits for `ready`, then runs from a turn of
// its own (an act that opens a loop returns only once the loop has); its
// `name` goes into the run's log when it returns (none: its loop opens later,
// outside it).
struct Act {
    const char* name;
    std::function<bool(Case&)> ready;
    std::function<void(Case&)> act;
};

struct Row {
    const char* name;
    SheetPageId page;
    std::function<void(devicesim::DeviceProfile&)> profile;
    // The acts that open the toolkit's loop; the last one runs it.
    std::vector<Act> acts;
    // The windows of those loops, from the top: the end closes them in this order.
    std::vector<std::string> windows;
    // The toolkit's loop stands (a drag, a popup, its box).
    std::function<bool(Case&)> stands;
    // The person ends it (a failure: the end should have).
    std::function<void(Case&)> personEnds;
    // The toolkit's loop is a drag's: the platform must run one.
    bool drag = false;
};

// The client's windows for one case: the device, the main window, the sheet.
// Its log notes each window closing ("closed sheet") and each of the person's
// acts returning ("returned menu"), in order.
class Case : public QObject {
public:
    Case(const Row& row, EndWay way)
        : row_(row), way_(way), device_("R47T", "1010", row.profile), port_(device_.app) {
        device_.app.CSettingINI.m_strAppPath = programFolder_.path().string() + "/";
        device_.app.CSettingINI.m_strRecordPath = "";
        device_.app.CSettingINI.m_strSnapshotPath = "";
        if (way == EndWay::Signal) {
            signals_ = std::make_unique<quenlo::EndSignals>();
            EXPECT_TRUE(signals_->Installed());
            watch_ = std::make_unique<quenlo::EndSignalWatch>(*signals_);
        }
        gui::SetConfigSheetPort(&port_);
        port_.OpenSheet(&mainWindow_);
        sheet_ = port_.Sheet();
        ConfigPage* page = sheet_ ? sheet_->PageFor(row.page) : nullptr;
        EXPECT_NE(page, nullptr) << row.name;
        if (page)
            sheet_->SetActivePage(page);
        page_ = page;
        qApp->installEventFilter(this);
    }
    ~Case() override {
        qApp->removeEventFilter(this);
        // The button a cancelled drag held comes up, so the next case starts with none.
        QTest::mouseRelease(&mainWindow_, Qt::LeftButton);
        if (sheet_)
            port_.CloseSheet();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gui::SetConfigSheetPort(nullptr);
        watch_.reset();
        signals_.reset();
        gui::ResetRunEnding();
    }
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    // The whole case, inside the main window's loop; what returned, in order.
    void Play() {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &tick, [this] { Tick(); });
        tick.start(10);
        startedAt_ = Clock::now();
        mainResult_ = gui::ExecDialog(mainWindow_, nullptr);
        log_.push_back("returned main window");
        mainReturnedAt_ = Clock::now();
    }

    template <class T>
    T* Page() const {
        return dynamic_cast<T*>(page_.data());
    }
    MySystemDialog* Sheet() const { return sheet_; }
    QWidget& MainWindow() { return mainWindow_; }

    const std::vector<std::string>& Log() const { return log_; }
    bool Ended() const { return ended_; }
    bool SheetStoodWhenTheToolkitReturned() const { return sheetAtToolkitReturn_; }
    bool PersonHadToEndIt() const { return personEnded_; }
    Clock::duration ToolkitReturnedAfterTheEnd() const { return toolkitReturnedAt_ - endedAt_; }
    Clock::duration MainReturnedAfterTheEnd() const { return mainReturnedAt_ - endedAt_; }
    const std::optional<int>& MainResult() const { return mainResult_; }
    bool SheetGone() const { return sheet_.isNull(); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType())
            if (const char* name = WindowName(*static_cast<QWidget*>(watched), mainWindow_))
                log_.push_back(std::string("closed ") + name);
        return false;
    }

    void Tick() {
        if (next_ < row_.acts.size()) {
            const Act& act = row_.acts[next_];
            if (!act.ready(*this))
                return;
            ++next_;
            const bool last = next_ == row_.acts.size();
            QTimer::singleShot(0, &mainWindow_, [this, &act, last] {
                act.act(*this);
                if (act.name)
                    log_.push_back(std::string("returned ") + act.name);
                if (last) {
                    toolkitReturned_ = true;
                    toolkitReturnedAt_ = Clock::now();
                    sheetAtToolkitReturn_ = !sheet_.isNull();
                }
            });
            return;
        }
        if (!ended_ && !toolkitReturned_ && row_.stands(*this)) {
            End();
            return;
        }
        const auto now = Clock::now();
        if (!ended_ && now - startedAt_ > 10s) {
            ADD_FAILURE() << row_.name << ": the toolkit's loop never stood";
            ended_ = true;
            endedAt_ = now;
        }
        if (ended_ && !toolkitReturned_ && !personEnded_ && now - endedAt_ > kPersonEnds) {
            personEnded_ = true;
            row_.personEnds(*this);
        }
        // The sheet's close leaves the main window going: it closes once the sheet has gone.
        if (ended_ && toolkitReturned_ && (sheet_.isNull() || now - endedAt_ > kPersonEnds) &&
            mainWindow_.isVisible() && way_ == EndWay::SheetClose)
            mainWindow_.accept();
        if (ended_ && now - endedAt_ > 2 * kPersonEnds && mainWindow_.isVisible()) {
            ADD_FAILURE() << row_.name << ": the main window still stands";
            mainWindow_.reject();
        }
    }

    void End() {
        ended_ = true;
        endedAt_ = Clock::now();
        switch (way_) {
            case EndWay::Signal:
                ::raise(SIGTERM);
                break;
            case EndWay::Lifetime:
                // As the main window's close: the windows above it end, then the sheet.
                gui::EndWindow(&mainWindow_, gui::AfterEnd::Keep);
                port_.CloseSheet();
                break;
            case EndWay::SheetClose:
                port_.CloseSheet();
                break;
        }
    }

    const Row& row_;
    EndWay way_;
    testutil::TempFolder programFolder_;
    testutil::PageDevice device_;
    std::unique_ptr<quenlo::EndSignals> signals_;
    std::unique_ptr<quenlo::EndSignalWatch> watch_;
    QDialog mainWindow_;
    SystemDialogPort port_;
    QPointer<MySystemDialog> sheet_;
    QPointer<ConfigPage> page_;

    std::size_t next_ = 0;
    bool ended_ = false;
    bool toolkitReturned_ = false;
    bool sheetAtToolkitReturn_ = false;
    bool personEnded_ = false;
    Clock::time_point startedAt_, endedAt_, toolkitReturnedAt_, mainReturnedAt_;
    std::optional<int> mainResult_;
    std::vector<std::string> log_;
};

QPlainTextEdit* PathField(Case& run) { return run.Page<AlarmDataPage>()->PathEdit(); }

// Where the person presses to drag the field's selected text.
QPoint InTheSelection(QPlainTextEdit& field) {
    QTextCursor at = field.textCursor();
    at.setPosition(3);
    return field.cursorRect(at).center();
}

bool APopupStands(Case&) { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }

void PersonClosesThePopup(Case&) {
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
}

// The sound file dialog, opened from the record page.
Act OpenSoundFileDialog() {
    return {"file dialog", [](Case& run) { return run.Page<RecordPage>() != nullptr; },
            [](Case& run) { run.Page<RecordPage>()->AlarmSoundButton()->click(); }};
}

bool FileDialogShown(Case&) {
    auto* dialog = Shown<QFileDialog>();
    return dialog && FileList(*dialog);
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"TextDragInTheAlarmListPath",
         SheetPageId::AlarmData,
         {},
         {{"drag",
           [](Case& run) { return run.Page<AlarmDataPage>() != nullptr; },
           [](Case& run) {
               QPlainTextEdit* field = PathField(run);
               field->setPlainText(QStringLiteral("/rec/ALARM0001.KFR"));
               field->selectAll();
               const QPoint from = InTheSelection(*field);
               QTest::mousePress(field->viewport(), Qt::LeftButton, {}, from);
               // The button held, out of the field: the drag's loop runs in here.
               QTest::mouseMove(field->viewport(), QPoint(field->viewport()->width() + 20, from.y()));
           }}},
         {},
         [](Case& run) { return run.Sheet() && run.Sheet()->findChild<QDrag*>() && LoopLevel() > 1; },
         [](Case& run) {
             // The release the drag waits for, wherever the pointer is.
             QTest::mouseRelease(&run.MainWindow(), Qt::LeftButton);
         },
         true},
        {"MenuOnATimeServerPageSpinBox",
         SheetPageId::Sntp,
         devicesim::SetSntp,
         {{"menu", [](Case& run) { return run.Page<CSNTPPage>() != nullptr; },
           [](Case& run) {
               QTimeEdit* time = run.Page<CSNTPPage>()->TimePicker();
               RightClick(*time, time->rect().center());
           }}},
         {"menu"},
         APopupStands,
         PersonClosesThePopup},
        {"MenuOnTheLogViewersScrollBar",
         SheetPageId::ToolBox,
         [](devicesim::DeviceProfile& profile) {
             for (int i = 0; i < 60; ++i)
                 profile.log.push_back(devicesim::LogRecord(i % 3 ? 0x4 : 0x1, i, 0x02));
         },
         // The press fetches the log; the viewer opens with the answer.
         {{nullptr, [](Case& run) { return run.Page<ConfigPage>() != nullptr; },
           [](Case& run) { Child<QPushButton>(*run.Page<ConfigPage>(), "events")->click(); }},
          {"menu",
           [](Case&) {
               auto* viewer = Shown<ServerLogDialog>();
               return viewer && viewer->List()->topLevelItemCount() > 0;
           },
           [](Case&) {
               QScrollBar* bar = Shown<ServerLogDialog>()->List()->verticalScrollBar();
               RightClick(*bar, bar->rect().center());
           }}},
         {"menu", "log viewer"},
         APopupStands,
         PersonClosesThePopup},
        {"MenuInTheSoundFileDialog",
         SheetPageId::RecordPaths,
         {},
         {OpenSoundFileDialog(),
          {"menu", FileDialogShown,
           [](Case&) {
               QAbstractItemView* list = FileList(*Shown<QFileDialog>());
               RightClick(*list->viewport(), list->viewport()->rect().center());
           }}},
         {"menu", "file dialog"},
         APopupStands,
         PersonClosesThePopup},
        {"FileNotFoundBoxOfTheSoundFileDialog",
         SheetPageId::RecordPaths,
         {},
         {OpenSoundFileDialog(),
          {"box", FileDialogShown,
           [](Case&) {
               auto* name = Shown<QFileDialog>()->findChild<QLineEdit*>("fileNameEdit");
               name->setFocus();
               QTest::keyClicks(name, "NO-SUCH-SOUND.wav");
               QTest::keyClick(name, Qt::Key_Return);
           }}},
         {"box", "file dialog"},
         [](Case&) { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
         [](Case&) {
             if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                 box->reject();
         }},
    };
    return rows;
}

// The windows close from the top down, the sheet first where the sheet's
// close comes first (an end signal ends the sheet before the rest), last
// where the main window's close comes first; then the acts return from the
// innermost out. The sheet's close leaves the main window to the person.
std::vector<std::string> ExpectedLog(const Row& row, EndWay way) {
    std::vector<std::string> log;
    if (way != EndWay::Lifetime)
        log.push_back("closed sheet");
    for (const std::string& window : row.windows)
        log.push_back("closed " + window);
    if (way != EndWay::SheetClose)
        log.push_back("closed main window");
    if (way == EndWay::Lifetime)
        log.push_back("closed sheet");
    for (auto act = row.acts.rbegin(); act != row.acts.rend(); ++act)
        if (act->name)
            log.push_back(std::string("returned ") + act->name);
    if (way == EndWay::SheetClose)
        log.push_back("closed main window");
    log.push_back("returned main window");
    return log;
}

class ToolkitLoopEnd : public ::testing::TestWithParam<std::tuple<std::size_t, EndWay>> {};

TEST_P(ToolkitLoopEnd, ClosesTheToolkitsLoopAndDeletesTheSheetOnlyAfterIt) {
    const Row& row = Rows()[std::get<0>(GetParam())];
    const EndWay way = std::get<1>(GetParam());
    if (row.drag && !PlatformRunsADragLoop())
        GTEST_SKIP() << "the " << QGuiApplication::platformName().toStdString()
                     << " platform ends a drag at once: there is no drag loop to end (the suite's own platform, "
                        "minimal, runs one)";
    {
        Case run(row, way);
        ASSERT_TRUE(run.Sheet());
        run.Play();

        EXPECT_TRUE(run.Ended()) << row.name;
        EXPECT_FALSE(run.PersonHadToEndIt()) << row.name << ": the end left the toolkit's loop standing";
        EXPECT_LT(run.ToolkitReturnedAfterTheEnd(), kEndedWithin) << row.name;
        EXPECT_TRUE(run.SheetStoodWhenTheToolkitReturned())
            << row.name << ": the sheet was deleted while the toolkit's loop ran in it";
        EXPECT_EQ(run.Log(), ExpectedLog(row, way)) << row.name << ": the loops ended out of order";
        if (way == EndWay::SheetClose) {
            EXPECT_EQ(run.MainResult(), QDialog::Accepted) << "the sheet's close leaves the main window going";
        } else {
            EXPECT_LT(run.MainReturnedAfterTheEnd(), kEndedWithin) << row.name << ": the run did not end at once";
        }
        if (way == EndWay::Signal) {
            EXPECT_FALSE(run.MainResult().has_value()) << row.name;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(run.SheetGone()) << row.name << ": the ended sheet is deleted once its loops have unwound";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << row.name << ": a menu left standing";
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << row.name << ": " << window->metaObject()->className()
                                              << " left standing";
        EXPECT_EQ(gui::RunningLoops(), 0);
        EXPECT_EQ(LoopLevel(), 0);
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, EndWay>>& info) {
    static const char* const ways[] = {"Signal", "Lifetime", "SheetClose"};
    return std::string(Rows()[std::get<0>(info.param)].name) + "_" + ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(SheetToolkitLoops, ToolkitLoopEnd,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Rows().size()),
                                            ::testing::Values(EndWay::Signal, EndWay::Lifetime, EndWay::SheetClose)),
                         CaseName);

}  // namespace
}  // namespace config
