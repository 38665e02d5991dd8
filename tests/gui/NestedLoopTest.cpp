#include "gui/NestedLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/WaitWithEvents.h"

namespace {

// Runs `act` once the innermost loop has started.
void Soon(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

void DeleteDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A dialog that notes its reject().
class NotingDialog : public QDialog {
public:
    NotingDialog(std::string name, std::vector<std::string>& log, QWidget* parent)
        : QDialog(parent), name_(std::move(name)), log_(log) {}
    void reject() override {
        log_.push_back(name_);
        QDialog::reject();
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

struct RunReset {
    ~RunReset() { gui::ResetRunEnding(); }
};

TEST(NestedLoopTest, AWindowEndedUnderTwoOfItsLoopsIsDeletedOnlyOnceBothHaveUnwound) {
    std::vector<std::string> log;
    QPointer<QWidget> sheet = new QWidget;
    sheet->show();
    std::optional<int> inner = 0;
    std::optional<int> outer = 0;
    bool sheetAfterInner = false;
    Soon([&] {
        NotingDialog box("inner", log, sheet);  // on the stack, its parent the sheet
        Soon([&] { gui::EndWindow(sheet, gui::AfterEnd::Delete); });
        inner = gui::ExecDialog(box);
        DeleteDeferred();
        sheetAfterInner = !sheet.isNull();
    });
    {
        NotingDialog browser("outer", log, sheet);
        outer = gui::ExecDialog(browser);
    }
    EXPECT_FALSE(inner.has_value());
    EXPECT_FALSE(outer.has_value());
    EXPECT_TRUE(sheetAfterInner) << "the outer loop was still on the stack";
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"})) << "from the top down";
    EXPECT_FALSE(sheet.isNull()) << "the frame that ran the outer loop returns first";
    DeleteDeferred();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(gui::RunningLoops(), 0);
}

TEST(NestedLoopTest, ALoopOfAnotherWindowGoesOnAndTheEndedWindowWaitsForIt) {
    std::vector<std::string> log;
    auto* mainWindow = new QWidget;
    QPointer<QWidget> sheet = new QWidget(mainWindow, Qt::Window);
    std::optional<int> mainBox;
    bool sheetDuringTheBox = false;
    Soon([&] {
        NotingDialog box("main", log, mainWindow);
        Soon([&] {
            gui::EndWindow(sheet, gui::AfterEnd::Delete);
            DeleteDeferred();
            sheetDuringTheBox = !sheet.isNull();
            box.accept();
        });
        mainBox = gui::ExecDialog(box);
    });
    std::optional<int> pageResult = 0;
    {
        NotingDialog page("sheet", log, sheet);
        pageResult = gui::ExecDialog(page);
    }
    EXPECT_EQ(mainBox, QDialog::Accepted) << "the main window's box is not the sheet's";
    EXPECT_TRUE(sheetDuringTheBox);
    EXPECT_FALSE(pageResult.has_value());
    EXPECT_EQ(log, std::vector<std::string>{"sheet"});
    DeleteDeferred();
    EXPECT_TRUE(sheet.isNull());
    delete mainWindow;
}

// The main window's own exec runs for the whole run; a window lying in it
// (the sheet) that ends while no other loop runs goes as soon as the frame
// that ended it has returned, not with the main window.
TEST(NestedLoopTest, AWindowEndedWhileOnlyTheLoopOfAWindowItLiesInRunsGoesOnceTheEndingFrameReturns) {
    QDialog mainWindow;
    QPointer<QWidget> sheet = new QWidget(&mainWindow, Qt::Window);
    sheet->show();
    bool whileEnding = false;
    bool afterTheFrame = false;
    Soon([&] {
        gui::EndWindow(sheet, gui::AfterEnd::Delete);
        whileEnding = !sheet.isNull();
        Soon([&] {
            afterTheFrame = sheet.isNull();
            mainWindow.accept();
        });
    });
    EXPECT_EQ(gui::ExecDialog(mainWindow, nullptr), QDialog::Accepted);
    EXPECT_TRUE(whileEnding) << "the frame that ended it may be its own code";
    EXPECT_TRUE(afterTheFrame) << "held back by the main window's own loop";
}

TEST(NestedLoopTest, ADialogWithoutAParentEndsWithTheWindowThatRanItAndSoDoesItsBox) {
    std::vector<std::string> log;
    QWidget mainWindow;
    auto* page = new QWidget(&mainWindow);
    std::optional<QMessageBox::StandardButton> boxResult = QMessageBox::Ok;
    Soon([&] {
        NotingDialog inner("box", log, nullptr);
        QDialog* outer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(outer, nullptr);
        Soon([&] { gui::EndWindow(&mainWindow, gui::AfterEnd::Keep); });
        EXPECT_FALSE(gui::Ended(&inner));
        const std::optional<int> result = gui::ExecDialog(inner, outer);
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(gui::Ended(outer));
        boxResult = gui::ExecBox(QMessageBox::Warning, {}, "after", QMessageBox::Ok, outer);
    });
    NotingDialog progress("progress", log, nullptr);  // no parent, run by the page
    EXPECT_FALSE(gui::ExecDialog(progress, page).has_value());
    EXPECT_EQ(log, (std::vector<std::string>{"box", "progress"}));
    EXPECT_FALSE(boxResult.has_value()) << "no box opens for an ended owner";
    EXPECT_TRUE(gui::Ended(page));
}

TEST(NestedLoopTest, AnEndOfTheRunStopsEveryLoopAndStartsNoMore) {
    const RunReset reset;
    std::vector<std::string> log;
    QWidget window;
    Soon([&] {
        NotingDialog box("box", log, &window);
        Soon([] { gui::EndRun(); });
        EXPECT_FALSE(gui::ExecDialog(box).has_value());
    });
    NotingDialog top("top", log, nullptr);
    EXPECT_FALSE(gui::ExecDialog(top, nullptr).has_value());
    EXPECT_EQ(log, (std::vector<std::string>{"box", "top"}));
    EXPECT_TRUE(gui::RunEnding());
    NotingDialog later("later", log, nullptr);
    EXPECT_FALSE(gui::ExecDialog(later, nullptr).has_value());
    EXPECT_FALSE(later.isVisible());
    EXPECT_EQ(log.size(), 2u);
}

// A context menu runs a loop of the toolkit's own, unseen by the guard, in
// the code of the widget it was opened on: the end closes it, and the window
// goes only once the menu has returned into that code.
TEST(NestedLoopTest, AWindowEndedUnderAMenuOfTheToolkitsClosesItAndGoesOnlyOnceItHasReturned) {
    QPointer<QWidget> window = new QWidget;
    window->show();
    auto* field = new QWidget(window);
    bool menuClosedByTheEnd = false;
    bool windowWhenTheMenuReturned = false;
    Soon([&] {
        Soon([&] {
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            gui::EndWindow(window, gui::AfterEnd::Delete);
            menuClosedByTheEnd = QApplication::activePopupWidget() == nullptr;
        });
        // As a spin box opens its menu: on the heap, a child of the field.
        const QPointer<QMenu> menu = new QMenu(field);
        menu->addAction(QStringLiteral("Copy"));
        menu->exec(window->mapToGlobal(QPoint(0, 0)));
        windowWhenTheMenuReturned = !window.isNull();
        delete menu.data();
    });
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return window.isNull(); }, 2000));
    EXPECT_TRUE(menuClosedByTheEnd);
    EXPECT_TRUE(windowWhenTheMenuReturned) << "deleted under the toolkit's loop";
}

// A box the toolkit opens itself over a dialog run here (a file dialog's
// "file not found"): an end of the window the dialog lies in closes the box
// first, then the dialog, and every loop returns.
TEST(NestedLoopTest, AnEndClosesABoxTheToolkitOpenedItselfBeforeTheDialogUnderIt) {
    std::vector<std::string> log;
    QWidget window;
    NotingDialog dialog("dialog", log, nullptr);  // run by the window, as its file dialog
    Soon([&] {
        auto* box = new QMessageBox(QMessageBox::Warning, {}, QStringLiteral("File not found."), QMessageBox::Ok,
                                    &dialog);
        QObject::connect(box, &QDialog::rejected, box, [&log] { log.push_back("box"); });
        Soon([&] { gui::EndWindow(&window, gui::AfterEnd::Keep); });
        // One the end left standing would hold every loop below it.
        QTimer::singleShot(3000, box, [box] {
            ADD_FAILURE() << "the end left the box standing";
            box->done(QDialog::Rejected);
        });
        box->exec();  // the toolkit's own loop, not through the guard
        log.push_back("box returned");
        delete box;
    });
    EXPECT_FALSE(gui::ExecDialog(dialog, &window).has_value());
    EXPECT_EQ(log, (std::vector<std::string>{"box", "dialog", "box returned"}));
    EXPECT_EQ(gui::RunningLoops(), 0);
}

TEST(NestedLoopTest, AWindowWithoutLoopsIsDeletedAtOnceAndAnOwnerGoneCountsAsEnded) {
    QPointer<QWidget> window = new QWidget;
    gui::EndWindow(window, gui::AfterEnd::Delete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(gui::Ended(nullptr));

    auto* owner = new QWidget;
    bool ended = false;
    {
        const gui::NestedLoop loop(owner, nullptr, {});
        EXPECT_FALSE(loop.Ended());
        delete owner;
        ended = loop.Ended();
    }
    EXPECT_TRUE(ended);
}

}  // namespace
