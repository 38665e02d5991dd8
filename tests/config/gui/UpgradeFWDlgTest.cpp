// The firmware upgrade dialog offscreen against the simulated device: the
// path each device takes, the sources, the version shown, cancel, and the
// road from the login dialog's upgrade button.
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/firmware/UploadDevice.h"
#include "config/gui/UpgradeFWDlg.h"
#include "config/gui/UpgradeFWDlgTemplate.h"
#include "session/gui/LoginDialog.h"
#include "session/login/LoginExchange.h"
#include "session/login/LoginWorker.h"
#include "support/ChildWidget.h"
#include "support/TempFolder.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

namespace {

using namespace config;
using namespace firmwaretest;
using devicesim::Fault;
using Bytes = std::vector<std::uint8_t>;

// Replaces the message box and both file choosers. Tests then read the message ids in the order
// shown, see the folder each chooser started in, and decide what the chooser answers.
class TestUpgradeDialog : public CUpgradeFWDlg {
public:
    using CUpgradeFWDlg::CUpgradeFWDlg;

    std::vector<unsigned> messages;
    // An empty optional stands for a cancelled chooser.
    std::optional<std::string> imageChoice;
    std::optional<std::string> folderChoice;
    // One entry per chooser opened, for images and component folders alike.
    std::vector<std::string> browseStarts;

protected:
    void ShowMessageId(unsigned id) override { messages.push_back(id); }
    std::optional<std::string> ChooseImageFile(const std::string& start) override {
        browseStarts.push_back(start);
        return imageChoice;
    }
    std::optional<std::string> ChooseComponentFolder(const std::string& start) override {
        browseStarts.push_back(start);
        return folderChoice;
    }
};

// UploadDevice brings up the simulated device; tests check started before going on. The upgrade
// paths point at a fresh temporary folder. The image path keeps a trailing '/' because the dialog
// appends "KERNEL.BIN" to it directly. The DVR path has none and is shown as it stands.
struct DialogRun : UploadDevice {
    DialogRun(const std::string& product, const std::string& firmware) : UploadDevice(product, firmware) {
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
        app.CSettingINI.m_strUpgradeFWPath = folder.path().string() + "/";
        app.CSettingINI.m_strUpgradeDvrFWPath = folder.path().string();
    }

    // Expectations, not assertions, so a dialog that never learns the version is still returned
    // and the test fails later. FastTiming keeps the dialog's waits short.
    std::unique_ptr<TestUpgradeDialog> Open() {
        auto dialog = std::make_unique<TestUpgradeDialog>(app, FastTiming());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Initialised(); }, 5000));
        return dialog;
    }
    // Finds a button by its object name.
    static QPushButton* Button(QWidget& dialog, const char* name) {
        return testutil::Child<QPushButton>(dialog, name);
    }
    // Clicks Upgrade and waits for the dialog to end; false when it stays.
    static bool UpgradeToTheEnd(TestUpgradeDialog& dialog) {
        // Gives the upload and the dialog's close 10 s.
        QTest::mouseClick(Button(dialog, "upgrade"), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000);
    }

    // Shows the dialog and waits until it knows the device's version.
    static bool ShowAndWait(TestUpgradeDialog& dialog) {
        dialog.show();
        return QTest::qWaitFor([&] { return dialog.Initialised(); }, 5000);
    }

    // Constructed before the constructor body runs, so the settings can already use its path.
    testutil::TempFolder folder;
};

// A DVR with one component file, whose upload waits long before its bytes.
struct SlowDvrUpload : DialogRun {
    // R41T takes the component-folder path, so a BOOT.BIN in the folder is enough to start an
    // upload.
    SlowDvrUpload() : DialogRun("R41T", "1070") { WriteFile(folder.path() / "BOOT.BIN", Pattern(1000, 1)); }
    static platform::Timing Timing() {
        platform::Timing timing = FastTiming();
        // A 20 s pause before the firmware bytes, longer than the tests wait. The upload is
        // therefore still pending when Cancel is pressed or the source is removed.
        timing.firmwareRequestPause = std::chrono::milliseconds(20000);
        return timing;
    }
};

TEST(UpgradeFWDlgTest, StandsWhereItsTemplatePutsItWithNothingCut) {
    DialogRun run("R47T", "1013");
    ASSERT_TRUE(run.started);
    // The geometry check calls Open for each dialog it needs.
    testutil::ExpectTemplateGeometry(kUpgradeFWDlgTemplate, [&] { return run.Open(); });
    auto dialog = run.Open();
    testutil::ExpectNothingCut(*dialog, "firmware-dialog");
    testutil::ExpectClicksAtTheirPlaces(*dialog, kUpgradeFWDlgTemplate, "firmware-dialog");
}

// A path longer than its box shows from its start, where its folders are named.
TEST(UpgradeFWDlgTest, ALongPathShowsFromItsStart) {
    DialogRun run("R47T", "1013");
    ASSERT_TRUE(run.started);
    const std::string folder = "/home/operator/quenlo/firmware/2026-12-11/video-server-R47T/";
    run.app.CSettingINI.m_strUpgradeFWPath = folder;
    auto dialog = run.Open();
    auto* path = testutil::Child<QLineEdit>(*dialog, "filePath");
    // The proposed image is the setting with "KERNEL.BIN" appended. The text is wider than the
    // box, and cursor position 0 keeps its start in view.
    EXPECT_EQ(path->text().toStdString(), folder + "KERNEL.BIN");
    EXPECT_GT(path->fontMetrics().horizontalAdvance(path->text()), path->width()) << "wider than its box";
    EXPECT_EQ(path->cursorPosition(), 0);
}

// For each product and firmware, checks which upload path is taken and which cancel request an
// idle Cancel sends. R47T takes the older path at 1012 and the newer one at 1013 and 101.
TEST(UpgradeFWDlgTest, EachDeviceTakesItsPathAndCancelsWithItsRequest) {
    struct Case {
        const char* product;
        const char* firmware;
        const char* uploadPath;   // the path the upload took
        const char* cancelTarget; // what Cancel with nothing running sends
    };
    const Case cases[] = {
        {"R41T", "1069", "/UpgradeFW.cgi", "/UpgradeFW.cgi?Upgrade=Cancel&Cookie=5A17C0DE"},
        {"R42T", "1070", "/UpgradeFW2.cgi", "/CancelUPFW.cgi?Cookie=5A17C0DE"},
        {"R43T", "107", "/UpgradeFW2.cgi", "/CancelUPFW.cgi?Cookie=5A17C0DE"},
        {"R47T", "1012", "/UpgradeFW.cgi", "/UpgradeFW.cgi?Upgrade=Cancel&Cookie=5A17C0DE"},
        {"R47T", "1013", "/UpgradeFW2.cgi", "/CancelUPFW.cgi?Cookie=5A17C0DE"},
        {"R47T", "101", "/UpgradeFW2.cgi", "/CancelUPFW.cgi?Cookie=5A17C0DE"},
        {"G66M", "2000", "/UpgradeFW.cgi", "/UpgradeFW.cgi?Upgrade=Cancel&Cookie=5A17C0DE"},
        {"N53H", "2000", "/UpgradeFW.cgi", "/UpgradeFW.cgi?Upgrade=Cancel&Cookie=5A17C0DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.firmware);
        DialogRun run(c.product, c.firmware);
        ASSERT_TRUE(run.started);
        // Both a component file and an image are written, so each device finds its source. Either
        // way exactly one 1000-byte item arrives, and success is reported with
        // kFirmwareWritingFlash and result 0.
        WriteFile(run.folder.path() / "BOOT.BIN", Pattern(1000, 1));
        WriteFile(run.folder.path() / "KERNEL.BIN", Image({{1, 1000}}));
        auto dialog = run.Open();
        ASSERT_TRUE(DialogRun::UpgradeToTheEnd(*dialog));
        EXPECT_EQ(dialog->messages, std::vector<unsigned>{kFirmwareWritingFlash});
        EXPECT_EQ(dialog->result(), 0);
        const auto items = run.receiver->Items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].path, c.uploadPath);
        EXPECT_EQ(items[0].bytes.size(), 1000u);

        // A fresh dialog with no upload running: Cancel must send exactly one cancel request and
        // close with result 0.
        run.device->ClearRequests();
        auto idle = run.Open();
        QTest::mouseClick(DialogRun::Button(*idle, "cancel"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !idle->isVisible(); }, 5000));
        // The part of the target before '?' is the path RequestsFor filters on.
        const auto cancels = run.device->RequestsFor(std::string(c.cancelTarget).substr(0, std::string(c.cancelTarget).find('?')));
        ASSERT_EQ(cancels.size(), 1u);
        EXPECT_EQ(cancels[0].target, c.cancelTarget);
        EXPECT_EQ(idle->result(), 0);
    }
}

// At 1069, R41T shows the version unchanged. Its file path is the DVR setting, which is also where
// browsing starts.
TEST(UpgradeFWDlgTest, ComponentFolderLoadsTheFilesFoundOrRefusesAnEmptyOne) {
    DialogRun run("R41T", "1069");
    ASSERT_TRUE(run.started);
    const auto components = run.folder.path() / "dvr";
    std::filesystem::create_directory(components);
    auto dialog = run.Open();
    EXPECT_EQ(dialog->Version(), "1069");
    EXPECT_EQ(dialog->FilePath().toStdString(), run.folder.path().string());

    // Nothing of the table in the folder: 4111 and nothing sent.
    WriteFile(components / "README.TXT", Pattern(5, 1));
    // The dialog removes the trailing separator, both in its field and in the saved setting.
    dialog->folderChoice = components.string() + "/";  // one trailing separator goes
    QTest::mouseClick(DialogRun::Button(*dialog, "browse"), Qt::LeftButton);
    EXPECT_EQ(dialog->browseStarts, std::vector<std::string>{run.folder.path().string()});
    EXPECT_EQ(dialog->FilePath().toStdString(), components.string());
    EXPECT_EQ(run.app.CSettingINI.m_strUpgradeDvrFWPath.Get(), components.string());
    // No file of the table is in the folder, so kFirmwareFolderEmpty is shown. No video request is
    // sent, and the dialog stays open.
    QTest::mouseClick(DialogRun::Button(*dialog, "upgrade"), Qt::LeftButton);
    EXPECT_EQ(dialog->messages, std::vector<unsigned>{kFirmwareFolderEmpty});
    EXPECT_TRUE(run.device->RequestsFor("/Getvideo.cgi").empty());
    EXPECT_TRUE(dialog->isVisible());

    // Only "boot.bin": one item, Type 1.
    WriteFile(components / "boot.bin", Pattern(1200, 2));
    ASSERT_TRUE(DialogRun::UpgradeToTheEnd(*dialog));
    const auto items = run.receiver->Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, "1");
    EXPECT_EQ(items[0].bytes, Text(Pattern(1200, 2)));
}

// An empty image and one cut short by a byte both give kFirmwareReadFailed, leave the dialog open,
// and send no request of any kind.
TEST(UpgradeFWDlgTest, DamagedImagesShow4057AndSendNothing) {
    DialogRun run("G66M", "1010");
    ASSERT_TRUE(run.started);
    Bytes truncated = Image({{0, 10}, {1, 20}});
    truncated.pop_back();
    for (const Bytes& image : {Bytes{}, truncated}) {
        WriteFile(run.folder.path() / "KERNEL.BIN", image);
        auto dialog = run.Open();
        QTest::mouseClick(DialogRun::Button(*dialog, "upgrade"), Qt::LeftButton);
        EXPECT_EQ(dialog->messages, std::vector<unsigned>{kFirmwareReadFailed}) << image.size();
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_TRUE(run.device->Requests().empty());

    // A record of length 0 counts: it names the records after it, and sends nothing itself.
    WriteFile(run.folder.path() / "KERNEL.BIN", Image({{0, 0}, {7, 950}}));
    // Of the two records, only the 950-byte one is sent. It goes as "BOOT" with reboot set.
    auto dialog = run.Open();
    ASSERT_TRUE(DialogRun::UpgradeToTheEnd(*dialog));
    const auto items = run.receiver->Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, "BOOT");
    EXPECT_TRUE(items[0].reboot);
}

TEST(UpgradeFWDlgTest, VersionAndProposedImageFollowTheSettingAndTheDevice) {
    DialogRun run("R47T", "1013");
    ASSERT_TRUE(run.started);
    run.app.CSettingINI.m_strUpgradeFWPath = "UnKnown";
    auto dialog = run.Open();
    EXPECT_EQ(dialog->Version(), "1.0.1.3");
    EXPECT_EQ(dialog->FilePath(), "UnKnownKERNEL.BIN");
    QTest::mouseClick(DialogRun::Button(*dialog, "upgrade"), Qt::LeftButton);
    EXPECT_EQ(dialog->messages, std::vector<unsigned>{kFirmwareOpenFailed});

    // Browsing starts in the system's default folder; the choice's folder becomes the setting.
    const auto chosen = run.folder.path() / "new" / "fw.BIN";
    dialog->imageChoice = chosen.string();
    QTest::mouseClick(DialogRun::Button(*dialog, "browse"), Qt::LeftButton);
    EXPECT_EQ(dialog->browseStarts, std::vector<std::string>{""});
    EXPECT_EQ(dialog->FilePath().toStdString(), chosen.string());
    // The setting becomes the chosen file's folder, with a trailing '/'.
    EXPECT_EQ(run.app.CSettingINI.m_strUpgradeFWPath.Get(), (run.folder.path() / "new").string() + "/");
    dialog->imageChoice.reset();  // cancelled: nothing changes
    QTest::mouseClick(DialogRun::Button(*dialog, "browse"), Qt::LeftButton);
    EXPECT_EQ(dialog->FilePath().toStdString(), chosen.string());
}

// A version request that is cut inside its header, or answered with status 500, leaves the version
// and path empty and Upgrade disabled.
TEST(UpgradeFWDlgTest, FailedVersionRequestLeavesEmptyFieldsAndUpgradeDisabled) {
    for (const Fault& fault : {Fault::CloseInsideHeader(), Fault::Status(500)}) {
        SCOPED_TRACE(fault.name);
        DialogRun run("R41T", "1070");
        ASSERT_TRUE(run.started);
        run.device->AddFault("/GetVersion.cgi", fault);
        auto dialog = run.Open();
        EXPECT_EQ(dialog->Version(), "");
        EXPECT_EQ(dialog->FilePath(), "");
        EXPECT_FALSE(DialogRun::Button(*dialog, "upgrade")->isEnabled());
    }
}

// Pressing Upgrade shows the bar. The test waits until the upload request and one keep-alive are
// seen, and Return is ignored while the upload runs.
TEST(UpgradeFWDlgTest, CancelMidUploadStopsItThenSendsTheCancelRequest) {
    SlowDvrUpload run;
    ASSERT_TRUE(run.started);
    TestUpgradeDialog dialog(run.app, SlowDvrUpload::Timing());
    ASSERT_TRUE(DialogRun::ShowAndWait(dialog));
    auto* progress = testutil::Child<QProgressBar>(dialog, "progress");
    EXPECT_FALSE(progress->isVisible());
    QTest::mouseClick(DialogRun::Button(dialog, "upgrade"), Qt::LeftButton);
    EXPECT_TRUE(progress->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.device->RequestsFor("/UpgradeFW2.cgi").empty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.receiver->KeepAlivesOpened() == 1; }, 5000));
    QTest::keyClick(&dialog, Qt::Key_Return);  // Enter does nothing while the upload runs
    EXPECT_TRUE(dialog.isVisible());

    // Cancel stops the upload at once: the bar is hidden and Uploading is false before the dialog
    // closes. The four requests end with the cancel, no upload byte arrives, and no message is
    // shown.
    QTest::mouseClick(DialogRun::Button(dialog, "cancel"), Qt::LeftButton);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(dialog.Uploading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.result(), 0);
    const auto requests = run.device->Requests();
    ASSERT_EQ(requests.size(), 4u);  // version, keep-alive, upload, cancel
    EXPECT_EQ(requests.back().path, "/CancelUPFW.cgi");
    EXPECT_EQ(run.receiver->UploadBytes(), 0u);
    EXPECT_TRUE(dialog.messages.empty());
}

// A second Upgrade press during an upload stops it and reloads the source. With BOOT.BIN gone, the
// dialog reports the empty folder and leaves the bar hidden at 0.
TEST(UpgradeFWDlgTest, ASecondUpgradeWhoseSourceFailsLeavesNoBarShown) {
    SlowDvrUpload run;
    ASSERT_TRUE(run.started);
    TestUpgradeDialog dialog(run.app, SlowDvrUpload::Timing());
    ASSERT_TRUE(DialogRun::ShowAndWait(dialog));
    auto* progress = testutil::Child<QProgressBar>(dialog, "progress");
    dialog.OnFwdlgUpgrade();
    ASSERT_TRUE(progress->isVisible());
    // The folder is emptied; the second press stops the upload and finds nothing to load.
    std::filesystem::remove(run.folder.path() / "BOOT.BIN");
    dialog.OnFwdlgUpgrade();
    EXPECT_EQ(dialog.messages, std::vector<unsigned>{kFirmwareFolderEmpty});
    EXPECT_FALSE(dialog.Uploading());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->value(), 0);
}

TEST(UpgradeFWDlgTest, LoginDialogButtonRunsTheUpgrade) {
    DialogRun run("R42T", "1070");
    ASSERT_TRUE(run.started);
    run.app.CSettingINI.m_strUserName = "tovik";
    run.app.w_LoginResult = session::kLoginNotLoggedIn;
    const auto components = run.folder.path() / "fw";
    std::filesystem::create_directory(components);
    WriteFile(components / "KERNEL8.BIN", Pattern(3000, 1));
    WriteFile(components / "HTML.BIN", Pattern(100, 2));
    run.receiver->SetVersionAfterReboot("1071");
    std::vector<unsigned> upgradeMessages;
    // -1 until the upgrade callback has run to its end. A timeout inside it returns early, leaving
    // -1, and the outer 15 s wait then fails.
    int upgradeResult = -1;
    {
        // The login dialog's button: log in through its pop-up, choose the
        // folder, upload, 4048, the upgrade dialog closes.
        session::LoginDialog login(run.app);
        // Runs in place of the real upgrade dialog. It picks the folder, uploads, and copies the
        // messages and result out before the dialog is destroyed.
        login.SetUpgradeDialog([&](session::LoginDialog& owner) {
            TestUpgradeDialog upgrade(owner.App(), FastTiming());
            upgrade.folderChoice = components.string();
            upgrade.show();
            if (!QTest::qWaitFor([&] { return upgrade.Initialised(); }, 5000))
                return;
            QTest::mouseClick(testutil::Child<QPushButton>(upgrade, "browse"), Qt::LeftButton);
            QTest::mouseClick(testutil::Child<QPushButton>(upgrade, "upgrade"), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return !upgrade.isVisible(); }, 10000))
                return;
            upgradeMessages = upgrade.messages;
            upgradeResult = upgrade.result();
        });
        login.SetTiming(FastTiming());
        login.PrefillFromSettings();
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        QTest::keyClicks(testutil::Child<QLineEdit>(login, "passwordEdit"), "tovik");
        // The login dialog's upgrade button, named as the dialog names it.
        QTest::mouseClick(testutil::Child<QWidget>(login, "button8527"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return upgradeResult != -1; }, 15000));
        EXPECT_EQ(upgradeMessages, std::vector<unsigned>{kFirmwareWritingFlash});
        EXPECT_EQ(upgradeResult, 0);
    }
    // The login dialog's scope has ended before the login object is destroyed.
    session::DestroyLoginObject();
    const auto items = run.receiver->Items();
    // KERNEL8.BIN and HTML.BIN arrive as types "0" and "5", the second with reboot set. The device
    // then reports 1071, the version set for after the reboot.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, "0");
    EXPECT_EQ(items[1].type, "5");
    EXPECT_TRUE(items[1].reboot);
    EXPECT_EQ(run.device->Profile().firmwareVersion, "1071");  // the device came back with it
    std::string setting;
    // The chosen folder is saved to Setting.ini in the app path.
    ASSERT_TRUE(platform::ReadWholeFile(run.folder.path() / "Setting.ini", setting));
    EXPECT_NE(setting.find(components.string()), std::string::npos);
}

}  // namespace
