// The tool box page offscreen: what it shows by family and firmware, its
// send routine, the event-log fetch from the button with its cancel, and the
// viewers' filters and clear.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "config/PageDevice.h"
#include "config/gui/DeviceLogDialog.h"
#include "config/gui/ToolBoxPageTemplate.h"
#include "config/gui/ToolBoxPropertyPage.h"
#include "config/gui/DeviceLogDialogTemplates.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "support/ChildWidget.h"
#include "support/ModalWatchers.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

namespace config {
namespace {

using testutil::Child;

// Keeps the fetched records instead of opening a viewer. An empty shown means nothing was
// delivered.
class CapturingToolBox : public ToolBoxPropertyPage {
public:
    using ToolBoxPropertyPage::ToolBoxPropertyPage;
    std::optional<std::vector<DeviceLogRecord>> shown;

protected:
    // Records arrive by value and are moved in.
    void ShowLog(std::vector<DeviceLogRecord> records) override { shown = std::move(records); }
};

// Replaces the clear question with a fixed answer, false unless a test sets it.
class AnsweredServerLog : public ServerLogDialog {
public:
    using ServerLogDialog::ServerLogDialog;
    bool answer = false;

protected:
    bool ConfirmClear() override { return answer; }
};

// The dialog's own question, answered by a test.
class AskingServerLog : public ServerLogDialog {
public:
    using ServerLogDialog::ServerLogDialog;
    // Calls the base class's real question, so a test can answer the box it puts up.
    bool Ask() { return ServerLogDialog::ConfirmClear(); }
};

// Record i gets type 0x1 when i is a multiple of 3, else 0x4. For 6 records, indices 0 and 3 are
// 0x1 and the other four are 0x4.
std::vector<devicesim::Bytes> PowerOnLog(int records) {
    std::vector<devicesim::Bytes> log;
    for (int i = 0; i < records; ++i)
        log.push_back(devicesim::LogRecord(i % 3 ? 0x4 : 0x1, i, 0x02));
    return log;
}

TEST(ToolBoxPage, WhatItShowsByFamilyAndFirmware) {
    testutil::PageDevice old("R47T", "1006");
    old.app.sz_MACAddress = "0012A5C0FFEE";
    old.app.by_TurboRepeatStep = 31;
    auto oldSet = old.OpenSet();
    ToolBoxPropertyPage oldPage(old.app, *oldSet, old.timing);
    oldPage.show();
    EXPECT_TRUE(Child<QPushButton>(oldPage, "events")->isHidden());
    EXPECT_TRUE(Child<QLineEdit>(oldPage, "channel1")->isHidden());
    EXPECT_EQ(Child<QLabel>(oldPage, "version")->text(), "1.0.0.6");
    EXPECT_EQ(Child<QLabel>(oldPage, "mac")->text(), "00:12:A5:C0:FF:EE");
    // A turbo step of 31 matches no entry, so the combo shows −1 and the page contributes no
    // turboIndex.
    EXPECT_EQ(Child<QComboBox>(oldPage, "turbo")->currentIndex(), -1);
    SheetPageValues values;
    oldPage.ContributeValues(values);
    EXPECT_FALSE(values.turboIndex);

    // On a G66M with firmware 1010, the description is hidden and the events button is shown.
    testutil::PageDevice g66m("G66M", "1010");
    auto set = g66m.OpenSet();
    ToolBoxPropertyPage page(g66m.app, *set, g66m.timing);
    page.show();
    EXPECT_TRUE(Child<QLineEdit>(page, "description")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(page, "events")->isHidden());
    EXPECT_EQ(Child<QPushButton>(page, "events")->text(), QString::fromUtf8("Pamięć serwera"));
}

TEST(ToolBoxPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::PageDevice device("G66M", "1010");
    device.app.sz_MACAddress = "0012A5C0FFEE";
    auto set = device.OpenSet();
    testutil::ExpectTemplateGeometry(kToolBoxPageTemplate, [&] {
        return std::make_unique<ToolBoxPropertyPage>(device.app, *set, device.timing);
    });
    ToolBoxPropertyPage page(device.app, *set, device.timing);
    page.show();
    testutil::ExpectNothingCut(page, "toolbox-page");
    // A click at the button's template place lands on it.
    const QRect place = gui::TemplateUnits(kToolBoxPageTemplate).Rect(kToolBoxPageTemplate.Find(1068)->rect);
    EXPECT_EQ(page.childAt(place.center()), Child<QPushButton>(page, "events"));
}

TEST(ToolBoxPage, ADescriptionGoesIntoBlock7) {
    testutil::PageDevice run("R47T", "1010");
    const auto before = run.DeviceBlock(7);
    auto set = run.OpenSet();
    ToolBoxPropertyPage page(run.app, *set, run.timing);
    page.show();
    auto* description = Child<QLineEdit>(page, "description");
    description->clear();
    QTest::keyClicks(description, "KAM1");
    ApplyRoutines routines;
    page.PullControls();
    page.AddSendRoutines(routines);
    // An empty fourth argument and a reporter that discards every message.
    ApplyContext context(run.app, *set, run.timing, {}, [](unsigned, const std::string&) {});
    // The ToolBox routine is picked out of the array by its enum index and must return 1.
    EXPECT_EQ(routines[static_cast<std::size_t>(ApplyRoutine::ToolBox)](context), 1);
    const auto stores = run.Stores();
    ASSERT_EQ(stores.size(), 1u);
    // Block 7 is stored under Option SYSTEM. Its 16 bytes from offset 20 are zeroed, then "KAM1"
    // is written at the start of them, and every other byte keeps its value. The app's device name
    // follows.
    EXPECT_EQ(stores[0].Param("Option"), "SYSTEM");
    auto expected = before;
    std::fill(expected.begin() + 20, expected.begin() + 36, 0);
    std::copy_n("KAM1", 4, expected.begin() + 20);
    EXPECT_EQ(run.DeviceBlock(7), expected);
    EXPECT_EQ(run.app.str_DeviceName.Get(), "KAM1");
}

TEST(ToolBoxPage, TheButtonFetchesAndCancels) {
    testutil::PageDevice run("R47T", "1010", [](devicesim::DeviceProfile& p) { p.log = PowerOnLog(45); });
    auto set = run.OpenSet();
    CapturingToolBox page(run.app, *set, run.timing);
    page.show();
    auto* button = Child<QPushButton>(page, "events");
    // The click starts the fetch and relabels the button while it runs. All 45 records arrive, and
    // then the label is restored.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "Anuluj");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Fetching(); }, 10000));
    ASSERT_TRUE(page.shown);
    EXPECT_EQ(page.shown->size(), 45u);
    EXPECT_EQ(button->text(), QString::fromUtf8("Pamięć serwera"));

    page.shown.reset();
    // The second /Getlog.cgi request gets no answer, so the fetch hangs. Once both requests are
    // seen, a second click cancels it.
    run.device->AddFaultOnRequest("/Getlog.cgi", 2, devicesim::Fault::Silence());
    run.device->ClearRequests();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(run.device->WaitForRequests(2, std::chrono::seconds(5)));
    QTest::mouseClick(button, Qt::LeftButton);
    // Cancelling takes effect at once. Even 50 ms later, nothing is delivered.
    EXPECT_FALSE(page.Fetching());
    EXPECT_EQ(button->text(), QString::fromUtf8("Pamięć serwera"));
    QTest::qWait(50);
    EXPECT_FALSE(page.shown);
}

// An emptied most-records box holds no number: the button asks for one with
// the data exchange's prompt (a real box, its own loop running) and fetches
// with the last number the box held.
TEST(ToolBoxPage, AnEmptiedMostRecordsBoxIsAskedForAndKeepsItsLastNumber) {
    struct Case {
        const char* typed;  // before the box is emptied; none: the page's 300
        std::size_t fetched;
    };
    // The log holds 45 records. So the page's default of 300, and a last number of 5000, both
    // fetch 45, while 20 fetches 20.
    for (const Case c : {Case{nullptr, 45}, Case{"20", 20}, Case{"5000", 45}}) {
        testutil::PageDevice run("R47T", "1010", [](devicesim::DeviceProfile& p) { p.log = PowerOnLog(45); });
        auto set = run.OpenSet();
        CapturingToolBox page(run.app, *set, run.timing);
        page.show();
        auto* box = Child<QLineEdit>(page, "maxEvents");
        if (c.typed) {
            box->selectAll();
            QTest::keyClicks(box, c.typed);
        }
        // Emptying the box leaves the page with no valid number when the button is pressed.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        ASSERT_TRUE(box->text().isEmpty());

        testutil::ModalWatchers watchers;
        QStringList prompts;
        bool fetchingMeanwhile = true;
        // Answers the prompt with OK, and records its text and whether the fetch had already
        // started.
        watchers.Add<QMessageBox>([&](QMessageBox& prompt) {
            prompts << prompt.text();
            fetchingMeanwhile = page.Fetching();
            prompt.button(QMessageBox::Ok)->click();
            return true;
        });
        QTest::mouseClick(Child<QPushButton>(page, "events"), Qt::LeftButton);
        EXPECT_EQ(prompts, QStringList{"Please enter an integer."}) << c.typed;
        EXPECT_FALSE(fetchingMeanwhile) << "the fetch waits for the answer";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Fetching(); }, 10000));
        ASSERT_TRUE(page.shown) << (c.typed ? c.typed : "300");
        EXPECT_EQ(page.shown->size(), c.fetched) << (c.typed ? c.typed : "300");
        EXPECT_TRUE(box->text().isEmpty()) << "the box is left as the person made it";
    }
}

// The prompt runs its own loop: the page may go away in it (the sheet closed
// under it), the fetch the press was to cancel may end in it, or a signal may
// end the run.
TEST(ToolBoxPage, WhatTheMostRecordsPromptsLoopBringsIsHeeded) {
    testutil::PageDevice run("R47T", "1010", [](devicesim::DeviceProfile& p) { p.log = PowerOnLog(45); });
    auto set = run.OpenSet();
    {
        // Allocated on the heap so the watcher can delete it in the prompt's loop. The QPointer
        // turns null once it is gone.
        auto* page = new CapturingToolBox(run.app, *set, run.timing);
        page->show();
        Child<QLineEdit>(*page, "maxEvents")->clear();
        QPointer<CapturingToolBox> gone(page);
        testutil::ModalWatchers watchers;
        watchers.Add<QMessageBox>([&](QMessageBox&) {
            delete page;
            return true;
        });
        page->OnServerEvents();
        EXPECT_FALSE(gone);
        QTest::qWait(50);
        // A page deleted during its prompt sends no /Getlog.cgi request.
        EXPECT_TRUE(run.Targets("/Getlog.cgi").empty()) << "no fetch for a page that went away";
    }
    {
        CapturingToolBox page(run.app, *set, run.timing);
        page.show();
        // The first press starts a fetch. The box is then emptied, so the second press, which
        // would cancel, prompts first.
        page.OnServerEvents();
        ASSERT_TRUE(page.Fetching());
        Child<QLineEdit>(page, "maxEvents")->clear();
        testutil::ModalWatchers watchers;
        watchers.Add<QMessageBox>([&](QMessageBox& prompt) {
            // The watcher declines while the fetch runs, so the prompt is answered only after the
            // fetch has ended inside its loop.
            if (page.Fetching())
                return false;  // answered once the fetch has ended
            prompt.button(QMessageBox::Ok)->click();
            return true;
        });
        page.OnServerEvents();  // "Anuluj"
        // The fetch finished during the prompt and delivered its 45 records.
        ASSERT_TRUE(page.shown);
        EXPECT_EQ(page.shown->size(), 45u);
        page.shown.reset();
        const auto requests = run.Targets("/Getlog.cgi").size();
        QTest::qWait(50);
        EXPECT_FALSE(page.Fetching()) << "the ended fetch is neither cancelled again nor started anew";
        EXPECT_EQ(run.Targets("/Getlog.cgi").size(), requests);
        EXPECT_EQ(Child<QPushButton>(page, "events")->text(), QString::fromUtf8("Pamięć serwera"));
    }
    {
        // A signal ends the run while the prompt stands: the prompt closes, and no fetch follows.
        CapturingToolBox page(run.app, *set, run.timing);
        page.show();
        Child<QLineEdit>(page, "maxEvents")->clear();
        testutil::ModalWatchers watchers;
        watchers.Add<QMessageBox>([&](QMessageBox& prompt) {
            // The run is ended while the prompt stands, and the prompt is then rejected.
            gui::EndRun();
            prompt.reject();
            return true;
        });
        const auto requests = run.Targets("/Getlog.cgi").size();
        page.OnServerEvents();
        // Fetching is read before the run-ending state is reset. The reset keeps the ending from
        // reaching later tests.
        const bool fetching = page.Fetching();
        gui::ResetRunEnding();
        EXPECT_FALSE(fetching);
        QTest::qWait(50);
        EXPECT_EQ(run.Targets("/Getlog.cgi").size(), requests);
    }
}

TEST(LogViewers, StandWhereTheirTemplatesPutThemWithNothingCut) {
    testutil::ExpectTemplateGeometry(kDvrLogDialogTemplate,
                                     [] { return std::make_unique<DvrLogDialog>(std::vector<DeviceLogRecord>{}); });
    session::AppData app;
    testutil::ExpectTemplateGeometry(kServerLogDialogTemplate, [&] {
        return std::make_unique<ServerLogDialog>(app, std::vector<DeviceLogRecord>{});
    });
    DvrLogDialog dvr({});
    ServerLogDialog server(app, {});
    const std::tuple<QDialog*, const gui::DialogTemplate*, const char*> viewers[] = {
        {&dvr, &kDvrLogDialogTemplate, "dvr-log-dialog"}, {&server, &kServerLogDialogTemplate, "server-log-dialog"}};
    // Each viewer is shown, checked for clipped controls, and clicked at every template place.
    for (const auto& [dialog, table, name] : viewers) {
        dialog->show();
        testutil::ExpectNothingCut(*dialog, name);
        testutil::ExpectClicksAtTheirPlaces(*dialog, *table, name);
    }
}

// Every event and time whole, the time column beside the events without scrolling.
TEST(LogViewers, ShowEveryTextWholeAndTheTimeWithinTheList) {
    std::vector<DeviceLogRecord> records;
    for (int i = 0; i < 40; ++i) {
        // 40 records that alternate between two types, each carrying a long operator name to
        // stress the column widths. Each is parsed from its first 32 bytes.
        const auto bytes = devicesim::LogRecord(i % 2 ? 0x100 : 0x10, i, 3, "operator1234567");
        records.push_back(DeviceLogRecord::Parse(std::span<const std::uint8_t, 32>(bytes.data(), 32)));
    }
    session::AppData app;
    DvrLogDialog dvr(records);
    ServerLogDialog server(app, records);
    for (DeviceLogDialog* dialog : {static_cast<DeviceLogDialog*>(&dvr), static_cast<DeviceLogDialog*>(&server)}) {
        dialog->show();
        const QTreeWidget& list = *dialog->List();
        ASSERT_GT(list.topLevelItemCount(), 0);
        // Every cut cell that is found becomes a failure of its own.
        for (const std::string& fault : testutil::CellsCut(list))
            ADD_FAILURE() << fault;
        const QHeaderView& header = *list.header();
        // Column 2 ends within the viewport, so it is seen without horizontal scrolling.
        EXPECT_LE(header.sectionPosition(2) + header.sectionSize(2), list.viewport()->width());
    }
    testutil::ExpectNothingCut(dvr, "dvr-log-dialog-rows");
    testutil::ExpectNothingCut(server, "server-log-dialog-rows");
}

TEST(LogViewers, FiltersRenumberAndClearAsksFirst) {
    std::vector<DeviceLogRecord> records;
    for (const auto& bytes : PowerOnLog(6))
        records.push_back(DeviceLogRecord::Parse(std::span<const std::uint8_t, 32>(bytes.data(), 32)));
    DvrLogDialog dvr(records);
    EXPECT_EQ(dvr.List()->topLevelItemCount(), 6);
    // Hides the two 0x1 records, leaving 4 of 6. Numbering restarts at " 1", with its leading
    // space.
    Child<QCheckBox>(dvr, "1442")->click();  // "ZASILANIE"
    ASSERT_EQ(dvr.List()->topLevelItemCount(), 4);
    EXPECT_EQ(dvr.List()->topLevelItem(0)->text(0), " 1");
    EXPECT_EQ(dvr.List()->topLevelItem(0)->text(1), "HDD FULL");

    testutil::PageDevice run("R47T", "1010", [](devicesim::DeviceProfile& p) { p.log = PowerOnLog(6); });
    AnsweredServerLog server(run.app, records);
    EXPECT_EQ(server.List()->topLevelItem(1)->text(1), "ALARM (2)");
    server.show();
    // answer is false, so no clear request is sent.
    server.OnClearHistory();
    QTest::qWait(50);
    EXPECT_TRUE(run.Targets("/ClearLog.cgi").empty());
    server.answer = true;
    // The accepted clear sends the cookie, closes the dialog and empties the simulator's log.
    server.OnClearHistory();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.isVisible(); }, 10000));
    EXPECT_EQ(run.Targets("/ClearLog.cgi"), std::vector<std::string>{"/ClearLog.cgi?Cookie=5A17C0DE"});
    EXPECT_TRUE(run.device->Profile().log.empty());

    // The question itself: 4117 with the stop icon, Yes and No.
    AskingServerLog asking(run.app, records);
    testutil::ModalWatchers watchers;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    watchers.Add<QMessageBox>([&](QMessageBox& box) {
        icon = box.icon();
        text = box.text();
        // Pressing Yes makes Ask return true. The box must carry the Critical icon and text 4117.
        box.button(QMessageBox::Yes)->click();
        return true;
    });
    EXPECT_TRUE(asking.Ask());
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(text, session::LoadText(4117));
}

}  // namespace
}  // namespace config
