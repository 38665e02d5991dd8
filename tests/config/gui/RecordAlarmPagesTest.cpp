// The record paths page and the alarm list page: folders typed or browsed and
// the alarm sound chosen as a WAV file, taken by Apply; the alarm list read,
// played, deleted from and cleared over a temporary program folder with its
// "AlarmData.dat", recordings and the stand-in player.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "config/gui/AlarmDataPage.h"
#include "config/gui/AlarmDataPageTemplate.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/RecordPage.h"
#include "config/gui/RecordPageTemplate.h"
#include "config/gui/SheetRun.h"
#include "gui/StringText.h"
#include "recording/alarmlist/SystemConfig.h"
#include "session/AppData.h"
#include "support/FolderBrowser.h"
#include "support/TempFolder.h"
#include "support/WaitWithEvents.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

namespace config {
namespace {

namespace fs = std::filesystem;
using recording::AlarmDBItem;
using Bytes = std::vector<std::uint8_t>;

// Runs `work` on the modal dialog the next call opens.
template <class Dialog>
void OnModal(std::function<void(Dialog&)> work) {
    // The single-shot timer fires once the next modal loop runs, so OnModal must be called before
    // the click that opens the dialog. If the active modal widget is not a Dialog, the ASSERT ends
    // only this lambda, but the failure is still recorded.
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
    });
}

// Uses a temporary folder as the program path, with a "rec" subfolder for recordings, and attaches
// `list` to `app`. The destructor detaches it before the members are destroyed, so `app` never
// holds a pointer to a destroyed list.
class AlarmDataPageTest : public ::testing::Test {
protected:
    AlarmDataPageTest() {
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
        app.SetAlarmList(&list);
        fs::create_directories(folder.path() / "rec");
    }
    ~AlarmDataPageTest() override { app.SetAlarmList(nullptr); }

    // A record whose recording exists in the folder's "rec".
    AlarmDBItem Record(const std::string& name, const char* source, std::uint16_t second, std::uint32_t frames) {
        // Only the second and the frame count vary between records. Second 1 shows as "09:05:01"
        // in the time column.
        AlarmDBItem item;
        item.SetFileName((folder.path() / "rec" / name).string());
        item.SetSource(source);
        item.stTime = {2026, 3, 0, 7, 9, 5, second, 0};
        item.dwFrames = frames;
        // A small file is written at the recording path so that the page finds the recording
        // there.
        std::ofstream(item.FileName()) << "KFR";
        return item;
    }
    // Serializes with the same library the page reads with. Call it before Open, since the first
    // showing reads the file.
    void WriteList(const std::vector<AlarmDBItem>& items) {
        const Bytes bytes = recording::SerializeAlarmList(items);
        folder.Write(recording::kAlarmListFileName, std::string(bytes.begin(), bytes.end()));
    }
    Bytes FileBytes() const {
        const std::string s = folder.Read(recording::kAlarmListFileName);
        return Bytes(s.begin(), s.end());
    }
    void Open() {
        // The page is created only here, after the test has written or left out the list file.
        page = std::make_unique<AlarmDataPage>(app, set);
        page->show();  // its first showing reads the list
    }
    std::vector<QStringList> Rows() const {
        std::vector<QStringList> rows;
        for (int i = 0; i < page->List()->topLevelItemCount(); ++i) {
            QStringList texts;
            for (int c = 0; c < 4; ++c)
                texts << page->List()->topLevelItem(i)->text(c);
            rows.push_back(texts);
        }
        return rows;
    }
    // Returns -1 with nothing selected, otherwise the index of the first selected item.
    int Selected() const {
        const auto items = page->List()->selectedItems();
        return items.isEmpty() ? -1 : page->List()->indexOfTopLevelItem(items.front());
    }
    // Gives the centre of the row in viewport coordinates; it is valid only after show and for a
    // row in view.
    QPoint RowPoint(int row) const { return page->List()->visualItemRect(page->List()->topLevelItem(row)).center(); }
    void Click(int row) { QTest::mouseClick(page->List()->viewport(), Qt::LeftButton, {}, RowPoint(row)); }
    // As a mouse sends it: a click, then the second press as a double click, then its release.
    void DoubleClick(int row) {
        QWidget* view = page->List()->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, RowPoint(row));
        QTest::mouseDClick(view, Qt::LeftButton, {}, RowPoint(row));
        QTest::mouseRelease(view, Qt::LeftButton, {}, RowPoint(row));
    }
    QString PathText() const { return page->PathEdit()->toPlainText(); }
    QString PathOf(const AlarmDBItem& item) const { return QString::fromStdString(item.FileName()); }

    void InstallPlayer() const {
        // The player is copied from a folder beside the running test binary, found through
        // /proc/self/exe, into the program folder as "ravelle". There the page looks for it.
        const fs::path standIn = fs::canonical("/proc/self/exe").parent_path() / "player-standin" / "ravelle";
        fs::copy_file(standIn, folder.path() / "ravelle");
    }
    // The stand-in's lines, once it has written `count` of them.
    std::vector<std::string> PlayerLog(std::size_t count) const {
        std::vector<std::string> lines;
        // Rereads the whole log file on each poll, with events processed, until at least `count`
        // lines exist. The player runs as a separate process and writes later.
        testutil::WaitWithEvents([&] {
            lines.clear();
            std::ifstream in(folder.path() / "ravelle.log");
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines.size() >= count;
        });
        return lines;
    }

    testutil::TempFolder folder;
    session::AppData app;
    std::vector<std::string> reports;
    // Read failures reach the test through this callback as texts collected in `reports`.
    recording::SystemConfig list{folder.path(), [this](const std::string& text) { reports.push_back(text); }};
    ConfigWorkingSet set{app, DeviceFacts{"R47T", "1052"}};
    testutil::ConfigMessageCapture messages;
    std::unique_ptr<AlarmDataPage> page;
};

TEST_F(AlarmDataPageTest, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::ExpectTemplateGeometry(kAlarmDataPageTemplate, [&] { return std::make_unique<AlarmDataPage>(app, set); });
    WriteList({Record("a.kfr", "10.0.0.7", 1, 300)});
    Open();
    testutil::ExpectNothingCut(*page, "alarm-list-page");
}

TEST_F(AlarmDataPageTest, WithoutAListFileTheListIsEmptyAndAnEmptyFileIsMade) {
    Open();
    // Column headers and widths are checked in order: 40, 90, 130 and 100 pixels.
    const QStringList headers = {"NO.", "IP Address", "Time", "Frame"};
    const int widths[] = {40, 90, 130, 100};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(page->List()->headerItem()->text(c), headers[c]);
        EXPECT_EQ(page->List()->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(page->List()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(page->List()->topLevelItemCount(), 0);
    // Opening without a file writes a new one holding only the empty-list bytes, which Clear also
    // writes back later.
    EXPECT_EQ(FileBytes(), (Bytes{0x87, 0x99, 0x00, 0x00}));

    QTest::mouseClick(page->ClearButton(), Qt::LeftButton);
    // With an empty list, Clear and Play show no message, while Delete shows 4045.
    QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty());
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4045)});
}

TEST_F(AlarmDataPageTest, RowsShowTheRecordsAndAMovedRecordingIsNotFoundAndNotPlayed) {
    const auto a = Record("ALARM_MJPEG_a.kfr", "10.0.0.7", 1, 250);
    // 4000000000 fits a uint32 but exceeds the largest int32 (2147483647). The row must show the
    // full unsigned value.
    const auto b = Record("ALARM_MJPEG_b.kfr", "192.168.1.20", 2, 4000000000u);
    const auto c = Record("ALARM_MJPEG_c.kfr", "172.16.0.1", 59, 0);
    WriteList({a, b, c});
    InstallPlayer();
    Open();
    EXPECT_EQ(Rows(), (std::vector<QStringList>{{"1", "10.0.0.7", "2026.03.07 09:05:01", "250"},
                                                {"2", "192.168.1.20", "2026.03.07 09:05:02", "4000000000"},
                                                {"3", "172.16.0.1", "2026.03.07 09:05:59", "0"}}));
    // The first row is selected on opening and its path fills the path box.
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(PathText(), PathOf(a));

    fs::rename(b.FileName(), folder.path() / "moved.kfr");
    Click(1);
    // Once b's recording has been renamed away, selecting its row adds " (File not found)" to its
    // path.
    EXPECT_EQ(PathText(), PathOf(b) + " (File not found)");
    QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
    DoubleClick(1);
    EXPECT_EQ(PathText(), PathOf(b) + " (File not found)");

    // Only the recording that is there reaches the player.
    Click(2);
    EXPECT_EQ(PathText(), PathOf(c));
    QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
    // The log must hold exactly c's line. Had the earlier Play or double click on b started the
    // player, a second line would appear.
    EXPECT_EQ(PlayerLog(1), std::vector<std::string>{"args:1:" + c.FileName()});
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(AlarmDataPageTest, DeletingKeepsTheRowsAndClicksMatchingTheFile) {
    const auto a = Record("a.kfr", "10.0.0.1", 1, 1);
    const auto b = Record("b.kfr", "10.0.0.2", 2, 2);
    const auto c = Record("c.kfr", "10.0.0.3", 3, 3);
    const auto d = Record("d.kfr", "10.0.0.4", 4, 4);
    WriteList({a, b, c, d});
    Open();

    // Delete without a selection: nothing changes.
    page->List()->clearSelection();
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4086)});
    // With no selection, Delete shows 4086 and leaves the file byte for byte as written.
    EXPECT_EQ(FileBytes(), recording::SerializeAlarmList(std::vector{a, b, c, d}));

    // An alarm recording that ends while the page is open stays in the file and appears.
    list.AlarmDB_SetRecordFile((folder.path() / "rec" / "e.kfr").string());
    ASSERT_EQ(list.AlarmDB_AddRecord(5, "10.0.0.5"), recording::AlarmListResult::Ok);
    // The record added through the list object while the page is open is read back from the file.
    // This makes `file` the model that each later deletion must match.
    std::vector<AlarmDBItem> file = recording::ParseAlarmList(FileBytes()).items;
    ASSERT_EQ(file.size(), 5u);

    // Row 2 of five: exactly that record goes, row index 1 stays selected and shows the next one.
    Click(1);
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    // Deleting row 1 (b) renumbers the rows: the new row index 1 shows number "2" with c's data,
    // and the last row shows "4".
    file.erase(file.begin() + 1);
    EXPECT_EQ(FileBytes(), recording::SerializeAlarmList(file));
    ASSERT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Rows()[1], (QStringList{"2", "10.0.0.3", "2026.03.07 09:05:03", "3"}));
    EXPECT_EQ(Rows()[3][0], "4");
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(PathText(), PathOf(c));
    Click(2);
    EXPECT_EQ(PathText(), PathOf(d));

    // The last row, and the one before it, move the selection to row 0.
    for (const int row : {3, 1}) {
        Click(row);
        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        // From a, c, d, e: deleting row 3 (e) leaves a, c, d, and deleting row 1 (c) leaves a, d.
        // Both times the selection moves to row 0, showing a.
        file.erase(file.begin() + row);
        EXPECT_EQ(FileBytes(), recording::SerializeAlarmList(file)) << row;
        EXPECT_EQ(Selected(), 0) << row;
        EXPECT_EQ(PathText(), PathOf(a)) << row;
    }
    EXPECT_EQ(Rows().size(), 2u);

    // Clear asks nothing and leaves the head alone.
    QTest::mouseClick(page->ClearButton(), Qt::LeftButton);
    // Clear leaves the empty-list bytes, an empty view and an empty path box. Delete afterwards
    // gives 4045, the empty-list message, not 4086.
    EXPECT_EQ(FileBytes(), (Bytes{0x87, 0x99, 0x00, 0x00}));
    EXPECT_EQ(page->List()->topLevelItemCount(), 0);
    EXPECT_EQ(PathText(), "");
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{session::LoadText(4086), session::LoadText(4045)}));
}

TEST_F(AlarmDataPageTest, AFileThatIsNotAListIsMovedAsideReportedAndShownEmpty) {
    // The file is 320 bytes: a 4-byte head that differs from what the list writer produces,
    // followed by 316 filler bytes.
    const std::string wrongMagic = std::string("\x12\x34\x01\x00", 4) + std::string(316, 'x');
    folder.Write(recording::kAlarmListFileName, wrongMagic);
    Open();
    EXPECT_EQ(page->List()->topLevelItemCount(), 0);
    EXPECT_EQ(reports, std::vector<std::string>{recording::kAlarmListReadFailedText});
    // The bad file must be set aside once, with its content unchanged, while a fresh empty list
    // takes its name.
    const auto aside = folder.SetAside(recording::kAlarmListFileName);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(folder.Read(aside.front().filename().string()), wrongMagic);
    EXPECT_EQ(FileBytes(), (Bytes{0x87, 0x99, 0x00, 0x00}));
}

TEST_F(AlarmDataPageTest, PlayAndDoubleClickGiveThePlayerTheWholePathAndAMissingPlayerIsReported) {
    // A long name with spaces: one argument, not cut.
    const std::string name = "Alarm CH01 " + std::string(180, 'x') + ".kfr";
    const auto a = Record("a.kfr", "10.0.0.1", 1, 1);
    const auto longOne = Record(name, "10.0.0.2", 2, 2);
    // The path is over 200 characters and contains spaces, so it must reach the player as one
    // uncut argument.
    ASSERT_GT(longOne.FileName().size(), 200u);
    WriteList({a, longOne});
    Open();

    // No player is installed yet, so Play shows 4108 and the page stays open.
    QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{session::LoadText(4108)});
    EXPECT_TRUE(page->isVisible()) << "the client goes on";

    InstallPlayer();
    // The double click both selects row 1 and starts the player with its path. Play then adds a
    // second line, and no further message appears.
    DoubleClick(1);
    EXPECT_EQ(PathText(), PathOf(longOne));
    EXPECT_EQ(PlayerLog(1), std::vector<std::string>{"args:1:" + longOne.FileName()});
    QTest::mouseClick(page->PlayButton(), Qt::LeftButton);
    EXPECT_EQ(PlayerLog(2).back(), "args:1:" + longOne.FileName());
    EXPECT_EQ(messages.texts.size(), 1);
}

// ---- Record paths ---------------------------------------------------------

class RecordPageTest : public ::testing::Test {
protected:
    RecordPageTest() {
        // The settings' sound path differs from the prefill's, so a test can tell which source the
        // page shows.
        app.CSettingINI.m_strTriggerWavPath = (folder.path() / "alarm.wav").string();
        prefill.recordPath = (folder.path() / "video").string();
        prefill.snapshotPath = (folder.path() / "pictures").string();
        prefill.triggerWavPath = "set by the main window.wav";
    }
    void Open(const char* product) {
        // The old page is destroyed before the working set it was built on is replaced.
        page.reset();
        set = std::make_unique<ConfigWorkingSet>(app, DeviceFacts{product, "1052"});
        page = std::make_unique<RecordPage>(app, *set, prefill);
        page->show();
    }

    testutil::TempFolder folder;
    session::AppData app;
    SheetPrefill prefill;
    std::unique_ptr<ConfigWorkingSet> set;
    std::unique_ptr<RecordPage> page;
};

TEST_F(RecordPageTest, StandsWhereItsTemplatePutsItWithNothingCut) {
    // The geometry check builds its own page from `set`, so the set is made before Open.
    set = std::make_unique<ConfigWorkingSet>(app, DeviceFacts{"R47T", "1052"});
    testutil::ExpectTemplateGeometry(kRecordPageTemplate,
                                     [&] { return std::make_unique<RecordPage>(app, *set, prefill); });
    Open("R47T");
    testutil::ExpectNothingCut(*page, "record-paths-page");
}

// A path longer than its box shows from its start, where its folders are named.
TEST_F(RecordPageTest, LongPathsShowFromTheirStart) {
    const std::string folders = "/home/operator/quenlo/recordings/2026-12-11/front-door-and-garage";
    prefill.recordPath = folders + "/video";
    prefill.snapshotPath = folders + "/pictures";
    app.CSettingINI.m_strTriggerWavPath = folders + "/alarm.wav";
    Open("R47T");
    for (QLineEdit* edit : {page->RecordPathEdit(), page->SnapshotPathEdit(), page->AlarmSoundEdit()}) {
        // The text starts with the folders and is wider than the box. Cursor position 0 shows that
        // the box displays that start.
        EXPECT_EQ(edit->text().left(int(folders.size())).toStdString(), folders);
        EXPECT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width()) << "wider than its box";
        EXPECT_EQ(edit->cursorPosition(), 0);
    }
}

TEST_F(RecordPageTest, TheAlarmSoundRowNeedsALinkedDvrOrANonDvrFamily) {
    struct Case {
        const char* product;
        bool dvrEntry;
        bool soundRow;
    };
    const Case cases[] = {{"R41T", false, false}, {"R43T", true, true}, {"R47T", false, true},
                          {"G66M", false, true},  {"N51H", false, true}, {"N53H", false, true}};
    for (const Case& c : cases) {
        // Clearing the control-device list keeps one case's DVR entry out of the next case.
        app.C_ControlD.Clear();
        if (c.dvrEntry)
            app.C_ControlD.AddDevice(9600, 1, mainwindow::kTypeKlt316Dvr, mainwindow::kControlDeviceMaster);
        Open(c.product);
        EXPECT_TRUE(page->RecordPathEdit()->isVisible()) << c.product;
        EXPECT_TRUE(page->SnapshotPathEdit()->isVisible()) << c.product;
        for (QWidget* w : {static_cast<QWidget*>(page->AlarmSoundEdit()), static_cast<QWidget*>(page->AlarmSoundButton())})
            EXPECT_EQ(w->isVisible(), c.soundRow) << c.product;
        // The sound is the settings' again, over what the sheet was opened with.
        EXPECT_EQ(page->AlarmSoundEdit()->text().toStdString(), app.CSettingINI.m_strTriggerWavPath.Get());
    }
}

TEST_F(RecordPageTest, ATypedFolderIsKeptAndABrowserCancelKeepsTheText) {
    Open("R47T");
    EXPECT_EQ(page->RecordPathEdit()->text().toStdString(), prefill.recordPath);
    page->RecordPathEdit()->clear();
    QTest::keyClicks(page->RecordPathEdit(), "/typed/video");

    // Rejecting the browser keeps the typed record path.
    OnModal<session::CDlgGetPath>([](session::CDlgGetPath& browser) { browser.reject(); });
    QTest::mouseClick(page->RecordPathButton(), Qt::LeftButton);
    EXPECT_EQ(page->RecordPathEdit()->text(), "/typed/video");

    fs::create_directories(folder.path() / "Stick");
    OnModal<session::CDlgGetPath>([&](session::CDlgGetPath& browser) {
        // The snapshot browser opens at the snapshot box's text. Accepting the "Stick" folder
        // fills the box with that path plus a trailing "/".
        EXPECT_EQ(browser.GetPath(), prefill.snapshotPath) << "starts at the text";
        QTreeWidgetItem* stick = testutil::OpenFolderItem(browser, folder.path() / "Stick");
        ASSERT_NE(stick, nullptr);
        browser.Tree()->setCurrentItem(stick);
        browser.accept();
    });
    QTest::mouseClick(page->SnapshotPathButton(), Qt::LeftButton);
    const std::string stick = (folder.path() / "Stick").string() + "/";
    EXPECT_EQ(page->SnapshotPathEdit()->text().toStdString(), stick);

    SheetPageValues values;
    // ContributeSettings hands over what the boxes hold, typed or browsed.
    page->ContributeSettings(values);
    EXPECT_EQ(values.recordPath, "/typed/video");
    EXPECT_EQ(values.snapshotPath, stick);
}

TEST_F(RecordPageTest, TheAlarmSoundIsAWavFileChosenInTheFileDialog) {
    Open("G66M");
    // The sound box is read-only, so the file dialog is the only way to change it.
    EXPECT_TRUE(page->AlarmSoundEdit()->isReadOnly());
    const QString before = page->AlarmSoundEdit()->text();
    std::ofstream(folder.path() / "BELL.WAV") << "RIFF";

    OnModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    QTest::mouseClick(page->AlarmSoundButton(), Qt::LeftButton);
    EXPECT_EQ(page->AlarmSoundEdit()->text(), before);

    const QString bell = QString::fromStdString((folder.path() / "BELL.WAV").string());
    OnModal<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.nameFilters(), QStringList{"WAV files (*.wav)"});
        dialog.selectFile(bell);
        // Clicking Open goes through the dialog's "buttonBox" child; the ASSERT stops the lambda
        // if the dialog has none.
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    QTest::mouseClick(page->AlarmSoundButton(), Qt::LeftButton);
    EXPECT_EQ(page->AlarmSoundEdit()->text(), bell);
    SheetPageValues values;
    page->ContributeSettings(values);
    EXPECT_EQ(values.triggerWavPath, bell.toStdString());
}

// ---- In the sheet ---------------------------------------------------------

TEST(RecordAlarmPagesInSheet, ApplyTakesTheThreeSettingsAndMakesBothFolders) {
    testutil::TempFolder folder;
    // Runs once without opening the record page and once with an edit typed into it. The record
    // path is changed in the settings after Open to show that Apply writes the sheet's value over
    // it.
    for (const bool opened : {false, true}) {
        testutil::SheetRun run("R47T");
        const std::string tag = opened ? "opened" : "unopened";
        run.app.CSettingINI.m_strRecordPath = (folder.path() / tag / "video").string();
        run.app.CSettingINI.m_strSnapshotPath = (folder.path() / tag / "pictures").string();
        run.app.CSettingINI.m_strTriggerWavPath = "/sounds/alarm.wav";
        run.Open();
        // The alarm list page exists in the sheet even though it is never shown.
        EXPECT_NE(dynamic_cast<AlarmDataPage*>(run.sheet->PageFor(SheetPageId::AlarmData)), nullptr);
        std::string record = run.app.CSettingINI.m_strRecordPath.Get();
        if (opened) {
            auto* page = run.Show<RecordPage>(SheetPageId::RecordPaths);
            ASSERT_NE(page, nullptr);
            record = (folder.path() / tag / "typed").string();
            page->RecordPathEdit()->setText(QString::fromStdString(record));
        }
        run.app.CSettingINI.m_strRecordPath = "changed meanwhile";
        run.Apply();
        // Unopened, the record path returns to the value read at Open. Opened, it becomes the
        // typed path. In both runs, Apply creates the record and snapshot folders.
        EXPECT_EQ(run.app.CSettingINI.m_strRecordPath.Get(), record) << tag;
        EXPECT_EQ(run.app.CSettingINI.m_strSnapshotPath.Get(), (folder.path() / tag / "pictures").string()) << tag;
        EXPECT_EQ(run.app.CSettingINI.m_strTriggerWavPath.Get(), "/sounds/alarm.wav") << tag;
        EXPECT_TRUE(fs::is_directory(record)) << tag;
        EXPECT_TRUE(fs::is_directory(folder.path() / tag / "pictures")) << tag;
    }
}

}  // namespace
}  // namespace config
