// An end that comes while a box or prompt of the configuration sheet stands:
// the real sheet with its real pages over the simulator, beside a stand-in
// main window, each box opened as the person opens it (real boxes, no message
// hook) and the run ended inside it each way an end reaches the sheet: an end
// signal (what the signal watch calls), the main window's close and the
// sheet's own close. After the end nothing is sent, no page or sheet signal
// follows and the sheet moves nothing; an ended sheet is deleted once its
// loops have unwound.

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/PageDevice.h"
#include "config/gui/AccountPropertyPage.h"
#include "config/gui/COnlineUserPage.h"
#include "config/gui/CPeripheralPage.h"
#include "config/gui/CSNTPPage.h"
#include "config/gui/CameraPage.h"
#include "config/gui/FTPPropertyPage.h"
#include "config/gui/IndexedCombo.h"
#include "config/gui/MySystemDialog.h"
#include "config/gui/NumberEdit.h"
#include "config/gui/PageFrame.h"
#include "gui/ConfigSheetPort.h"
#include "gui/DataExchangePrompts.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "simulator/PageSettings.h"
#include "support/ModalWatchers.h"
#include "support/WaitUntil.h"

namespace config {
namespace {

using session::LoadText;

enum class EndWay { Signal, MainWindowClose, SheetClose };

const char* Name(EndWay way) {
    switch (way) {
    case EndWay::Signal: return "end signal";
    case EndWay::MainWindowClose: return "main window's close";
    case EndWay::SheetClose: return "sheet's close";
    }
    return "";
}

void NoAccounts(devicesim::DeviceProfile& profile) {
    devicesim::SetAccounts(profile);
    auto& block = profile.blocks[2];
    std::fill_n(block.begin() + 8, 16 * 5, 0);
}

void AccountsWithMaximum0(devicesim::DeviceProfile& profile) {
    devicesim::SetAccounts(profile);
    profile.blocks[2][2] = 0;
}

// Notes each widget made inside the sheet, boxes and dialogs included.
class WindowsMade : public QObject {
public:
    explicit WindowsMade(std::function<void(QWidget*)> made) : made_(std::move(made)) {
        qApp->installEventFilter(this);
    }
    ~WindowsMade() override { qApp->removeEventFilter(this); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && watched->isWidgetType() &&
            static_cast<QChildEvent*>(event)->child()->isWidgetType())
            made_(static_cast<QWidget*>(watched));
        return false;
    }
    std::function<void(QWidget*)> made_;
};

// One run: the device, the stand-in main window, the sheet opened by its port
// as the setup command opens it. Whatever happens once the run has ended is
// written down in `afterEnd`.
struct EndCase {
    EndCase(const char* product, const std::function<void(devicesim::DeviceProfile&)>& profile)
        : run(product, nullptr, profile), port(run.app) {
        // Apply's local settings would make folders from these.
        run.app.CSettingINI.m_strRecordPath = "";
        run.app.CSettingINI.m_strSnapshotPath = "";
        gui::SetConfigSheetPort(&port);
        port.OpenSheet(&mainWindow);
        sheet = port.Sheet();
    }
    ~EndCase() {
        port.CloseSheet();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gui::SetConfigSheetPort(nullptr);
        gui::ResetRunEnding();
    }

    template <class Page>
    Page* Show(SheetPageId id) {
        auto* page = dynamic_cast<Page*>(sheet->PageFor(id));
        EXPECT_NE(page, nullptr);
        if (page)
            sheet->SetActivePage(page);
        return page;
    }
    template <class Page>
    Page* PageOf(SheetPageId id) {
        return dynamic_cast<Page*>(sheet->PageFor(id));
    }

    // A click on the page's item in the sheet's tree, as the person moves on.
    void ClickTreeItem(SheetPageId id) {
        int index = -1;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i) == sheet->PageFor(id))
                index = i;
        QTreeWidget* tree = sheet->Tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == index) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
                return;
            }
        ADD_FAILURE() << "no tree item for page " << index;
    }

    // Everything a page or the sheet could go on to after the end.
    void WatchEffects() {
        const auto note = [this](const char* what) {
            return [this, what] {
                if (ended)
                    afterEnd.push_back(what);
            };
        };
        for (NumberEdit* edit : sheet->findChildren<NumberEdit*>())
            QObject::connect(edit, &NumberEdit::ValueEdited, edit, note("a number field's ValueEdited"));
        QObject::connect(sheet, &MySystemDialog::ApplyFinished, sheet, note("Apply finished"));
        for (auto* page : sheet->findChildren<AccountPropertyPage*>())
            QObject::connect(page, &AccountPropertyPage::EditingChanged, page, note("the account edit group"));
        for (auto* page : sheet->findChildren<COnlineUserPage*>())
            QObject::connect(page, &COnlineUserPage::Refreshed, page, note("the online list refreshed"));
        for (auto* page : sheet->findChildren<CSNTPPage*>())
            QObject::connect(page, &CSNTPPage::Synchronised, page, note("the time server page synchronised"));
        // A box that would not even open is still one the code went on to.
        windowsMade = std::make_unique<WindowsMade>([this](QWidget* parent) {
            if (ended && sheet && (parent == sheet || sheet->isAncestorOf(parent)))
                afterEnd.push_back("a window made in the sheet");
        });
    }
    // What the code after the box started, seen before the sheet could be deleted.
    void NoteWhatWentOn() {
        if (sheet && sheet->ApplyRunning())
            afterEnd.push_back("Apply went on");
    }

    // The page shown, the frame's caption and the tree's item.
    struct SheetState {
        int active = 0;
        QString caption;
        QString item;
        bool operator==(const SheetState&) const = default;
    };
    SheetState State() const {
        const QTreeWidgetItem* item = sheet->Tree()->currentItem();
        return {sheet->GetActiveIndex(), sheet->Frame()->GetCaption(), item ? item->text(0) : QString()};
    }

    // Ends the run the given way; from here on everything counts as after the end.
    void End(EndWay way) {
        requestsAtEnd = run.device->Requests().size();
        stateAtEnd = State();
        switch (way) {
        case EndWay::Signal: gui::EndRun(); break;
        case EndWay::MainWindowClose: gui::EndWindow(&mainWindow, gui::AfterEnd::Keep); break;
        case EndWay::SheetClose: port.CloseSheet(); break;
        }
        ended = true;
    }

    testutil::PageDevice run;
    QWidget mainWindow;
    SystemDialogPort port;
    QPointer<MySystemDialog> sheet;
    bool ended = false;
    std::vector<std::string> afterEnd;
    std::size_t requestsAtEnd = 0;
    SheetState stateAtEnd;
    std::unique_ptr<WindowsMade> windowsMade;
};

struct Row {
    const char* what;
    const char* product;
    std::function<void(devicesim::DeviceProfile&)> profile;
    std::function<QString()> box;  // the text of the box the end comes in
    // What the person does, up to the box; returns once the box has come and gone.
    std::function<void(EndCase&)> open;
    // The box comes with a device's answer: the test waits for it.
    bool answered = false;
};

void TypeInto(NumberEdit* edit, const char* typed) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"account page, max users typed 59: the range message while typing", "R47T", devicesim::SetAccounts,
         [] { return LoadText(4043); },
         [](EndCase& c) { TypeInto(c.Show<AccountPropertyPage>(SheetPageId::Account)->MaxUsersEdit(), "59"); }},
        {"account page, max users typed 0 and Enter: the range message when done typing", "R47T",
         devicesim::SetAccounts, [] { return LoadText(4043); },
         [](EndCase& c) {
             NumberEdit* max = c.Show<AccountPropertyPage>(SheetPageId::Account)->MaxUsersEdit();
             TypeInto(max, "0");
             QTest::keyClick(max, Qt::Key_Return);
         }},
        {"account page, max users emptied, then a click on another page: 4042 from the leave refusal", "R47T",
         devicesim::SetAccounts, [] { return LoadText(4042); },
         [](EndCase& c) {
             TypeInto(c.Show<AccountPropertyPage>(SheetPageId::Account)->MaxUsersEdit(), "");
             c.ClickTreeItem(SheetPageId::OnlineUsers);
         }},
        {"account page reached through the tree with a maximum of 0: the filling message", "R47T",
         AccountsWithMaximum0, [] { return LoadText(4043); },
         [](EndCase& c) { c.ClickTreeItem(SheetPageId::Account); }},
        {"account page without accounts, EDYTUJ: 4046, then no selection is read", "R47T", NoAccounts,
         [] { return LoadText(4046); },
         [](EndCase& c) { c.Show<AccountPropertyPage>(SheetPageId::Account)->EditAccount(); }},
        {"account page without accounts, USUŃ: 4045, then no selection is read", "R47T", NoAccounts,
         [] { return LoadText(4045); },
         [](EndCase& c) { c.Show<AccountPropertyPage>(SheetPageId::Account)->DeleteAccount(); }},
        {"video server's peripheral page, ID 999 and ZASTOSUJ: the prompt inside Apply", "R47T", {},
         [] { return gui::IntegerRangePrompt(0, 255); },
         [](EndCase& c) {
             auto* page = c.Show<CPeripheralPage>(SheetPageId::Peripheral);
             // A model picked too, so an Apply that went on would have a block to store.
             auto* model = page->findChild<IndexedCombo*>(QStringLiteral("model1"));
             model->setCurrentIndex((model->currentIndex() + 1) % model->count());
             TypeInto(page->findChild<NumberEdit*>(QStringLiteral("id2")), "999");
             QTest::mouseClick(c.sheet->ApplyButton(), Qt::LeftButton);
         }},
        {"FTP page, port typed 70000: the range message while typing", "R47T", {}, [] { return LoadText(4054); },
         [](EndCase& c) {
             auto* page = c.Show<FTPPropertyPage>(SheetPageId::Ftp);
             TypeInto(page->findChild<NumberEdit*>(QStringLiteral("port")), "70000");
         }},
        {"a number field that refuses to be emptied, emptied and Enter: its empty message", "R47T", {},
         [] { return LoadText(4054); },
         [](EndCase& c) {
             auto* page = c.Show<FTPPropertyPage>(SheetPageId::Ftp);
             NumberEdit::Rules rules;
             rules.emptyMessage = 4054;
             auto* edit = new NumberEdit(rules, page);
             edit->Load(21);
             edit->show();
             QObject::connect(edit, &NumberEdit::ValueEdited, edit, [&c] {
                 if (c.ended)
                     c.afterEnd.push_back("the emptied field's ValueEdited");
             });
             TypeInto(edit, "");
             QTest::keyClick(edit, Qt::Key_Return);
         }},
        {"online users page, the refresh refused: 4029", "R47T", {}, [] { return LoadText(4029); },
         [](EndCase& c) {
             auto* page = c.Show<COnlineUserPage>(SheetPageId::OnlineUsers);
             c.run.device->SetRefusing(true);
             QTest::mouseClick(page->RefreshButton(), Qt::LeftButton);
         },
         true},
        {"time server page, the synchronisation refused: 4064", "R47T", devicesim::SetSntp,
         [] { return LoadText(4064); },
         [](EndCase& c) {
             auto* page = c.Show<CSNTPPage>(SheetPageId::Sntp);
             page->ZoneList()->setCurrentIndex(18);
             emit page->ZoneList()->activated(18);
             c.run.device->SetRefusing(true);
             QTest::mouseClick(page->SyncButton(), Qt::LeftButton);
         },
         true},
        {"RESTART refused: 4064", "R47T", {}, [] { return LoadText(4064); },
         [](EndCase& c) {
             c.run.device->SetRefusing(true);
             QTest::mouseClick(c.sheet->RestartButton(), Qt::LeftButton);
         },
         true},
        {"4-channel DVR's camera page, a double click beside the rows without a selection: 4046", "R43T", {},
         [] { return LoadText(4046); },
         [](EndCase& c) {
             auto* page = c.Show<CameraPage>(SheetPageId::Camera);
             QTreeWidget* rows = page->Table();
             rows->clearSelection();
             // Beside the rows: past the last one, or right of the last column.
             const QRect last = rows->visualItemRect(rows->topLevelItem(rows->topLevelItemCount() - 1));
             QPoint beside(last.left() + 4, last.bottom() + 4);
             if (!rows->viewport()->rect().contains(beside))
                 beside = QPoint(rows->header()->length() + 4, last.center().y());
             ASSERT_TRUE(rows->viewport()->rect().contains(beside));
             ASSERT_EQ(rows->itemAt(beside), nullptr);
             QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, beside);
         }},
    };
    return rows;
}

TEST(NestedLoopEndConfig, AnEndInsideAPagesBoxEndsTheSheetAndNothingFollows) {
    for (const Row& row : Rows()) {
        for (const EndWay way : {EndWay::Signal, EndWay::MainWindowClose, EndWay::SheetClose}) {
            SCOPED_TRACE(std::string(row.what) + ", ended by the " + Name(way));
            EndCase c(row.product, row.profile);
            ASSERT_TRUE(c.sheet);
            c.WatchEffects();
            QString seen;
            testutil::ModalWatchers watchers;
            watchers.Add<QMessageBox>([&](QMessageBox& box) {
                seen = box.text();
                c.End(way);
                return true;
            });
            row.open(c);
            if (row.answered) {
                ASSERT_TRUE(testutil::WaitUntil([&] {
                    QCoreApplication::processEvents();
                    return c.ended;
                }));
            }
            ASSERT_TRUE(c.ended) << "no box came";
            EXPECT_EQ(seen, row.box());
            // What the code after the box did to the sheet, before it could be deleted.
            c.NoteWhatWentOn();
            if (c.sheet) {
                EXPECT_TRUE(c.State() == c.stateAtEnd)
                    << "the ended sheet moved on: page " << c.State().active << " \"" << c.State().caption.toStdString()
                    << "\" at \"" << c.State().item.toStdString() << "\", was " << c.stateAtEnd.active << " \""
                    << c.stateAtEnd.caption.toStdString() << "\" at \"" << c.stateAtEnd.item.toStdString() << "\"";
            }

            // Let whatever was set going run out: deferred deletes, the worker, its answers.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(testutil::WaitUntil([&] {
                QCoreApplication::processEvents();
                return c.run.app.h_DeviceCommandWorker.Pending() == 0;
            }));
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            EXPECT_EQ(c.run.device->Requests().size(), c.requestsAtEnd) << "a request went out after the end";
            EXPECT_EQ(c.afterEnd, std::vector<std::string>{});
            EXPECT_EQ(gui::RunningLoops(), 0);
            if (way == EndWay::MainWindowClose) {
                ASSERT_TRUE(c.sheet);
                EXPECT_TRUE(gui::Ended(c.sheet));
            } else {
                EXPECT_TRUE(c.sheet.isNull()) << "the ended sheet is deleted once its loops have unwound";
            }
        }
    }
}

}  // namespace
}  // namespace config
