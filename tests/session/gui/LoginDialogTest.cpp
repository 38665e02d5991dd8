// The login dialog offscreen: fields, keys, skins, the login against the
// simulated device, and the buttons that lead to the other tools.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/ProgramFolder.h"
#include "session/AppData.h"
#include "session/login/LoginExchange.h"
#include "session/login/LoginWorker.h"
#include "support/FolderBrowser.h"
#include "support/TempFolder.h"
#include "session/gui/ConnectingPopup.h"
#include "session/gui/ConnectingPopupTemplate.h"
#include "session/gui/DeviceSearchDialog.h"
#include "session/tools/SearchTestDevices.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"
#include "support/TypeText.h"
#include "session/gui/LoginDialog.h"
#include "gui/StringText.h"
#include "gui/VtxButton.h"
#include "simulator/DeviceSimulator.h"
#include "support/WaitWithEvents.h"

namespace fs = std::filesystem;
using namespace session;
using namespace std::chrono_literals;
using devicesim::DeviceProfile;
using devicesim::DeviceSimulator;
using devicesim::Fault;

namespace {

// The dialog with the operator's answers and the other windows stood in by the test.
class TestLoginDialog : public LoginDialog {
public:
    using LoginDialog::LoginDialog;

    // Each message the dialog would have shown, in order.
    QStringList messages;
    // The address book's answer. The empty optional means nothing was chosen.
    std::optional<IPRecord> addressBookChoice;
    // Returned by RunDeviceSearch whenever runSearch is empty.
    DeviceSearchChoice searchChoice;
    std::function<DeviceSearchChoice(QWidget*)> runSearch;  // the real search, driven by the test
    // The empty optional stands for no folder chosen.
    std::optional<fs::path> copyDestination;
    bool browseForCopy = false;  // the real folder browser chooses the destination
    // Each source and destination the copy program would have been started with; nothing is
    // copied.
    std::vector<std::pair<fs::path, fs::path>> copies;
    // Counts how many times the upgrade dialog would have opened.
    int upgradeRuns = 0;

protected:
    void ShowMessageText(const QString& text) override { messages << text; }
    std::optional<IPRecord> RunAddressBook() override { return addressBookChoice; }
    // When runSearch is set, it wins over searchChoice and receives this dialog as the parent of
    // the search.
    DeviceSearchChoice RunDeviceSearch() override { return runSearch ? runSearch(this) : searchChoice; }
    std::optional<fs::path> ChooseCopyDestination() override {
        // The base class's folder browser opens only when browseForCopy is set.
        return browseForCopy ? LoginDialog::ChooseCopyDestination() : copyDestination;
    }
    void RunCopyProgram(const fs::path& source, const fs::path& destination) override {
        copies.emplace_back(source, destination);
    }
    void RunUpgradeDialog() override { ++upgradeRuns; }
};

class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty list of shipped folders limits the skin lookup to the program folder. TearDown
        // restores the default with nullopt.
        platform::SetShippedFolders(std::vector<std::filesystem::path>{});  // skins from the program folder alone
        // The simulator must be running before its port goes into the settings.
        ASSERT_TRUE(device.Start());
        // The program path ends in "/". The copy test expects that slash in the copy source.
        app.CSettingINI.m_strAppPath = folder.path().string() + "/";
        app.CSettingINI.m_strServerName = "127.0.0.1";
        app.CSettingINI.m_strUserName = "tovik";
        app.CSettingINI.m_wWebPort = device.Port();
        // Every test starts logged out. Refusal cases check that the result stays that way.
        app.w_LoginResult = kLoginNotLoggedIn;
        timing.connectTimeout = 1000ms;
        // Tests that hold the login reply raise the command timeout, so the held reply is not
        // timed out first.
        timing.commandTimeout = 3000ms;
        // Fast animation periods let tests that count bar steps or pop-up dots finish quickly.
        timing.loginAnimatePeriod = 20ms;
        timing.connectingDotPeriod = 20ms;
    }
    void TearDown() override {
        // The shared login object is destroyed between tests. The pop-up test reads it through
        // g_lpLogin.
        DestroyLoginObject();
        platform::SetShippedFolders(std::nullopt);
    }

    // The dialog is built with this test's timing and fields filled from app's settings. It is
    // returned only once its window is exposed, so focus checks and screenshots have a real
    // window.
    std::unique_ptr<TestLoginDialog> Open() {
        auto dialog = std::make_unique<TestLoginDialog>(app);
        dialog->SetTiming(timing);
        dialog->PrefillFromSettings();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // A missing child is reported with its name, but null is still returned to the caller.
    static QLineEdit* Edit(QWidget& dialog, const char* name) {
        auto* edit = dialog.findChild<QLineEdit*>(name);
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    // Buttons are found by "button" followed by their id, so 8444 looks up "button8444".
    static CVtxButton* Button(QWidget& dialog, unsigned id) {
        auto* button = dialog.findChild<CVtxButton*>(QStringLiteral("button%1").arg(id));
        EXPECT_NE(button, nullptr) << id;
        return button;
    }
    // The field is cleared first, so the typed text replaces whatever was pre-filled.
    static void Type(QWidget& dialog, const char* edit, const QString& text) {
        Edit(dialog, edit)->clear();
        testutil::TypeText(Edit(dialog, edit), text);
    }
    // Keeps a screenshot in the test's folder (and where QUENLO_TEST_SCREENSHOTS points, for a person to look at).
    void SaveScreenshot(QWidget& dialog, const QString& name) {
        const QImage image = dialog.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString((folder.path() / name.toStdString()).string())));
        // The extra copy is made only when the variable is set and not empty. Its save result is
        // not checked.
        if (const char* keep = std::getenv("QUENLO_TEST_SCREENSHOTS"); keep && *keep)
            image.save(QString::fromUtf8(keep) + "/" + name);
    }

    testutil::TempFolder folder;
    DeviceSimulator device;
    AppData app;
    platform::Timing timing;
};

constexpr unsigned kAddressButton = 8440, kSearchButton = 8441, kPlayerButton = 8442, kCopyButton = 8443,
                   kConnectButton = 8444, kCancelButton = 8445, kUpgradeButton = 8527;

}  // namespace

// ---- Connect ------------------------------------------------------------------

TEST_F(LoginDialogTest, StartUpRunsTheDialogUntilTheDeviceAcceptsTheLogin) {
    // Start-up's own call: a fresh dialog, pre-filled from the settings.
    QTimer::singleShot(0, [this] {
        // RunLoginDialog builds and runs its own modal dialog. A zero-delay timer is the way to
        // reach that dialog from inside its event loop.
        auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The timing is set here because RunLoginDialog builds the dialog itself.
        dialog->SetTiming(timing);
        EXPECT_EQ(Edit(*dialog, "serverEdit")->text(), "127.0.0.1");
        EXPECT_EQ(Edit(*dialog, "userEdit")->text(), "tovik");
        EXPECT_EQ(Edit(*dialog, "passwordEdit")->text(), "");
        EXPECT_EQ(Edit(*dialog, "portEdit")->text(), QString::number(device.Port()));
        QTest::keyClicks(Edit(*dialog, "passwordEdit"), "tovik");
        QTest::mouseClick(Button(*dialog, kConnectButton), Qt::LeftButton);
    });
    // If the login never ends, whatever modal window is left is closed after 10 s. RunLoginDialog
    // then returns and the expectations fail instead of the test hanging.
    QTimer::singleShot(10000, [] {
        if (auto* w = QApplication::activeModalWidget())
            w->close();
    });
    // On success the session cookie from the simulator and the typed password are stored in app.
    EXPECT_EQ(RunLoginDialog(app), LoginDialog::kLoggedIn);
    EXPECT_EQ(app.w_LoginResult.load(), kLoginLoggedIn);
    EXPECT_EQ(app.SessionCookie.Get(), "5A17C0DE");
    EXPECT_EQ(app.CSettingINI.m_strPassword.Get(), "tovik");
}

// An empty user name or password, or one with a character the device cannot
// hold ("ł漢": no account can hold it), is refused with its message before
// anything is sent, on connect, on Enter and on the firmware upgrade.
TEST_F(LoginDialogTest, UnusableUserOrPasswordGivesItsMessageAndSendsNothing) {
    struct Case {
        const char* name;
        QString user, password;
        std::function<void(QWidget&)> act;
        unsigned message;
    };
    // click(id) builds an action that presses button id, so each case carries its own trigger.
    const auto click = [](unsigned id) { return [id](QWidget& d) { QTest::mouseClick(Button(d, id), Qt::LeftButton); }; };
    const auto enter = [](QWidget& d) { QTest::keyClick(Edit(d, "passwordEdit"), Qt::Key_Return); };
    const QString unholdable = QString::fromUtf8("\xC5\x82\xE6\xBC\xA2");
    const Case cases[] = {
        {"connect without password", "tovik", "", click(kConnectButton), 4081},
        {"connect without user", "", "tovik", click(kConnectButton), 4081},
        {"Enter without password", "tovik", "", enter, 4081},
        {"upgrade without password", "tovik", "", click(kUpgradeButton), 4081},
        {"connect, user the device cannot hold", unholdable, "tovik", click(kConnectButton), 9120},
        {"Enter, password the device cannot hold", "tovik", unholdable, enter, 9120},
        {"upgrade, password the device cannot hold", "tovik", unholdable, click(kUpgradeButton), 9120},
    };
    // Each case gets a fresh dialog, so messages and state never carry over between cases.
    for (const auto& c : cases) {
        auto dialog = Open();
        Type(*dialog, "userEdit", c.user);
        Type(*dialog, "passwordEdit", c.password);
        c.act(*dialog);
        // A short wait gives anything sent asynchronously time to reach the simulator before the
        // checks.
        QTest::qWait(100);
        EXPECT_EQ(dialog->messages, QStringList{LoadText(c.message)}) << c.name;
        EXPECT_FALSE(dialog->Animating()) << c.name;
        EXPECT_TRUE(dialog->FailureText().isEmpty()) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_TRUE(device.RequestsFor("/Login.cgi").empty()) << c.name;
        EXPECT_TRUE(device.Requests().empty()) << c.name;
    }
}

TEST_F(LoginDialogTest, EnterInThePasswordFieldConnectsWhileTheProgressBarMoves) {
    // The login's answer waits until the bar has moved.
    auto held = std::make_shared<devicesim::ReplyGate>();
    // The gate holds back the /Login.cgi reply until held->Open().
    device.AddFault("/Login.cgi", Fault::HeldBy(held));
    // A long command timeout keeps the held login from timing out while the bar is checked.
    timing.commandTimeout = 10000ms;
    auto dialog = Open();
    QSignalSpy steps(dialog.get(), &LoginDialog::animateStepShown);
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QTest::keyClicks(Edit(*dialog, "passwordEdit"), "tovik");
    QTest::keyClick(Edit(*dialog, "passwordEdit"), Qt::Key_Return);

    // Steps are numbered from 1. At least three must appear while the reply is held.
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return steps.count() >= 3; }));
    EXPECT_TRUE(dialog->Animating());
    EXPECT_EQ(steps[0][0].toInt(), 1);
    EXPECT_EQ(steps[1][0].toInt(), 2);
    SaveScreenshot(*dialog, "login-connecting.png");
    held->Open();
    // Opening the gate lets the login answer, and the dialog finishes as logged in.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(dialog->result(), LoginDialog::kLoggedIn);
}

TEST_F(LoginDialogTest, TheFieldToTypeFirstHasTheFocus) {
    auto dialog = Open();
    dialog->activateWindow();
    EXPECT_EQ(dialog->focusWidget(), Edit(*dialog, "passwordEdit"));  // the stored user is there already

    // With no stored user name, the focus goes to the user field instead.
    app.CSettingINI.m_strUserName = "";
    auto fresh = Open();
    EXPECT_EQ(fresh->focusWidget(), Edit(*fresh, "userEdit"));
}

TEST_F(LoginDialogTest, ARefusedLoginShowsItsTextAndTheDialogWaits) {
    struct Case {
        const char* name;
        std::function<void(DeviceSimulator&)> setUp;
        QString password;
        QString text;
    };
    const Case cases[] = {
        {"unknown product", [](DeviceSimulator& d) { d.UpdateProfile([](DeviceProfile& p) { p.productId = "X99Z"; }); },
         "tovik", "No support this device"},
        {"too many users", [](DeviceSimulator& d) { d.UpdateProfile([](DeviceProfile& p) { p.tooManyUsers = true; }); },
         "tovik", "Too many user"},
        {"wrong password", [](DeviceSimulator&) {}, "wrong", "Login procedure failed"},
    };
    for (const auto& c : cases) {
        // A fresh simulator per case keeps one case's profile change out of the next. The settings
        // port is switched to it.
        DeviceSimulator fresh;
        ASSERT_TRUE(fresh.Start());
        c.setUp(fresh);
        app.CSettingINI.m_wWebPort = fresh.Port();
        auto dialog = Open();
        QTest::keyClicks(Edit(*dialog, "passwordEdit"), c.password);
        QTest::mouseClick(Button(*dialog, kConnectButton), Qt::LeftButton);
        // The refusal text is set when the answer arrives, so the test waits for it.
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return dialog->FailureText() == c.text; }, 5000));
        EXPECT_FALSE(dialog->Animating()) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_EQ(app.w_LoginResult.load(), kLoginNotLoggedIn) << c.name;
    }
}

TEST_F(LoginDialogTest, ASecondPressAbandonsTheFirstAttempt) {
    // The first login request gets no reply, so that attempt stays pending.
    device.AddFault("/Login.cgi", Fault::Silence());
    timing.commandTimeout = 10000ms;
    auto dialog = Open();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QTest::keyClicks(Edit(*dialog, "passwordEdit"), "tovik");
    QTest::mouseClick(Button(*dialog, kConnectButton), Qt::LeftButton);
    // The second press comes only after the simulator holds the first request, so there is an
    // attempt to abandon.
    ASSERT_TRUE(device.WaitForRequests(1, 10000ms));
    QTest::mouseClick(Button(*dialog, kConnectButton), Qt::LeftButton);
    // The second request is expected to be answered well within 3 s, long before the 10 s timeout
    // of the first.
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(dialog->result(), LoginDialog::kLoggedIn);
    EXPECT_EQ(device.RequestsFor("/Login.cgi").size(), 2u);
}

TEST_F(LoginDialogTest, EscapeAndTheCancelButtonEndWithTwo) {
    auto dialog = Open();
    // Escape in any field ends the dialog with kCancelled.
    QTest::keyClick(Edit(*dialog, "userEdit"), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), LoginDialog::kCancelled);
    dialog = Open();
    QTest::mouseClick(Button(*dialog, kCancelButton), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), LoginDialog::kCancelled);
    EXPECT_FALSE(dialog->isVisible());
}

// ---- The port field -------------------------------------------------------------

TEST_F(LoginDialogTest, PortFieldKeepsDigitsWithinOneTo9999) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Letters are dropped ("12a3" → "123"), a fifth digit is refused ("99999" → "9999"), "0"
    // stays, and letters between digits are dropped ("x8y0" → "80").
    const Case cases[] = {{"12a3", "123"}, {"99999", "9999"}, {"0", "0"}, {"x8y0", "80"}};
    auto dialog = Open();
    QLineEdit* port = Edit(*dialog, "portEdit");
    // The field never empties (a text without digits keeps the last number),
    // so each entry types over the whole of it.
    auto typeOver = [port](const QString& text) {
        // Selecting all first makes the typed text replace the whole field.
        port->selectAll();
        QTest::keyClicks(port, text);
    };
    for (const auto& c : cases) {
        typeOver(c.typed);
        EXPECT_EQ(port->text(), c.shown) << c.typed;
        // The caret stays at the end after the text is filtered.
        EXPECT_EQ(port->cursorPosition(), port->text().size()) << c.typed;
    }
    typeOver("80");
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(port->text(), "8");
    QTest::keyClick(port, Qt::Key_Backspace);  // nothing left to read: the last number stays
    EXPECT_EQ(port->text(), "8");
}

// ---- Skins --------------------------------------------------------------------------

namespace {

// Writes every login picture the dialog reads, in a colour of its own, with
// the folder and file names in another letter case than the dialog asks for.
void WriteSkin(const fs::path& program) {
    const fs::path folder = program / "bmp" / "Login";
    fs::create_directories(folder);
    // Each picture is one solid colour, so a screenshot pixel tells which picture was drawn there.
    // The ASSERT here returns only from this lambda.
    auto save = [&](const std::string& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "BMP")) << name;
    };
    // The spacer fills the background. Its colour is sampled at (150, 260).
    save("SPACER.BMP", {8, 8}, QColor(240, 240, 200));
    for (const char* piece : {"left_top", "right_top", "top_middle1", "top_middle2", "left_middle", "right_middle",
                              "left_down", "right_down", "down_middle"})
        save(std::string(piece) + ".bmp", {8, 8}, QColor(60, 90, 60));
    save("running.bmp", {24, 10}, QColor(200, 0, 0));
    for (int d = 0; d <= 9; ++d)
        save("login_" + std::to_string(d) + ".bmp", {10, 20}, QColor(d * 20, 100, 255 - d * 20));
    // Yellow marks the point picture between version numbers.
    save("login_point.bmp", {10, 20}, QColor(255, 255, 0));
    // Seven buttons times three states make 21 pictures, each 34 by 34.
    for (const char* button : {"address", "search", "player", "download", "copy", "enter", "cancel"})
        for (const char* state : {"", "_over", "_down"})
            save(std::string(button) + state + ".bmp", {34, 34}, QColor(0, 128, 128));
    for (const char* label : {"name", "password", "ip", "port"})
        save(std::string(label) + ".bmp", {28, 28}, QColor(128, 0, 128));
}

}  // namespace

TEST_F(LoginDialogTest, WithoutSkinPicturesEveryButtonIsThereAsACaptionedButton) {
    auto dialog = Open();
    const auto buttons = dialog->findChildren<CVtxButton*>();
    // The dialog has 11 CVtxButtons, and every one is visible and captioned when no skin pictures
    // exist.
    ASSERT_EQ(buttons.size(), 11);
    for (CVtxButton* b : buttons) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->HasPictures());
        EXPECT_EQ(b->text(), b->toolTip());
    }
    EXPECT_EQ(Button(*dialog, kUpgradeButton)->geometry(), QRect(230, 50, 34, 34));
    EXPECT_EQ(Button(*dialog, kCancelButton)->text(), "Anuluj");
    EXPECT_EQ(Edit(*dialog, "portEdit")->geometry(), QRect(93, 208, 100, 28));

    QTest::keyClicks(Edit(*dialog, "passwordEdit"), "wrong");
    QTest::mouseClick(Button(*dialog, kConnectButton), Qt::LeftButton);
    // A refused login is shown first, so its text is part of the screenshot.
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return dialog->FailureText() == QString("Login procedure failed"); }, 5000));
    SaveScreenshot(*dialog, "login-without-skin.png");
    const QImage shot = dialog->grab().toImage();
    // The dialog is 304 by 341. Without pictures, the background and the top band fall back to
    // these colours.
    EXPECT_EQ(shot.size(), QSize(304, 341));
    EXPECT_EQ(shot.pixelColor(150, 260), QColor(221, 221, 221));  // the background
    EXPECT_EQ(shot.pixelColor(100, 5), QColor(157, 216, 244));    // the top band
}

TEST_F(LoginDialogTest, SkinPicturesAreFoundInAnyLetterCaseAndDrawnInPlace) {
    WriteSkin(folder.path());
    // The version is drawn from the digit and point pictures.
    app.str_APVersion = "1.0.5.3";
    auto dialog = Open();
    for (CVtxButton* b : dialog->findChildren<CVtxButton*>())
        EXPECT_TRUE(b->HasPictures()) << b->objectName().toStdString();
    SaveScreenshot(*dialog, "login-with-skin.png");
    const QImage shot = dialog->grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 260), QColor(240, 240, 200));  // spacer
    EXPECT_EQ(shot.pixelColor(100, 5), QColor(60, 90, 60));       // top_middle1
    EXPECT_EQ(shot.pixelColor(40, 60), QColor(0, 128, 128));      // the address button
    // The version "1.0.5.3": digit and point pictures from x 182 in steps of 10.
    const int expected[] = {1, -1, 0, -1, 5, -1, 3};
    for (int i = 0; i < 7; ++i) {
        const QColor colour = expected[i] < 0 ? QColor(255, 255, 0)
                                              : QColor(expected[i] * 20, 100, 255 - expected[i] * 20);
        // Each picture is 10 wide and is sampled at its middle. For example, i = 4 is digit 5 at x
        // 227, expected as (100, 100, 155).
        EXPECT_EQ(shot.pixelColor(182 + 10 * i + 5, 23), colour) << i;
    }
}

TEST_F(LoginDialogTest, TheProgressPictureMovesByHalfItsWidthThroughEighteenSteps) {
    WriteSkin(folder.path());
    // The login gets no reply, so the bar keeps moving for as long as the test needs.
    device.AddFault("/Login.cgi", Fault::Silence());
    timing.commandTimeout = 10000ms;
    auto dialog = Open();
    QSignalSpy steps(dialog.get(), &LoginDialog::animateStepShown);
    QTest::keyClicks(Edit(*dialog, "passwordEdit"), "tovik");
    QTest::mouseClick(Button(*dialog, kConnectButton), Qt::LeftButton);
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return steps.count() >= 20; }));
    // Steps run 1 to 17 and then wrap to 0, as (i + 1) % 18. At i = 17 the step is 0, and at i =
    // 18 it is 1 again.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(steps[i][0].toInt(), (i + 1) % 18) << i;

    // running.bmp is 24 wide: the bar is 18 x 12 = 216 wide from x 74; the picture at 74 + step x 12.
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return steps.last()[0].toInt() == 5; }));
    const QImage shot = dialog->grab().toImage();
    const int step = steps.last()[0].toInt();
    const QColor red(200, 0, 0);
    // At step 5 the picture starts at 74 + 60 = 134, so x 135 is red.
    EXPECT_EQ(shot.pixelColor(74 + step * 12 + 1, 250), red);
    // The bar's last pixel, x 289, is red only from step 16 on. At that step the 24-wide picture
    // starts at 74 + 192 = 266 and covers up to 289. At step 15 it ends at 277, leaving the band
    // colour.
    EXPECT_EQ(shot.pixelColor(74 + 216 - 1, 250), step >= 16 ? red : QColor(157, 216, 244));
    dialog->reject();
}

// ---- The tools ----------------------------------------------------------------------------

TEST_F(LoginDialogTest, AddressBookEntryFillsUserServerAndPortButNotThePassword) {
    auto dialog = Open();
    Type(*dialog, "passwordEdit", "secret");
    QTest::mouseClick(Button(*dialog, kAddressButton), Qt::LeftButton);  // nothing chosen
    EXPECT_EQ(Edit(*dialog, "userEdit")->text(), "tovik");

    // A stored port of 65535 exceeds the field's range and shows as 9999. The password field is
    // left as typed.
    dialog->addressBookChoice = IPRecord{"anna", "cam.example", "hall", 65535};
    QTest::mouseClick(Button(*dialog, kAddressButton), Qt::LeftButton);
    EXPECT_EQ(Edit(*dialog, "userEdit")->text(), "anna");
    EXPECT_EQ(Edit(*dialog, "serverEdit")->text(), "cam.example");
    EXPECT_EQ(Edit(*dialog, "portEdit")->text(), "9999");
    EXPECT_EQ(Edit(*dialog, "passwordEdit")->text(), "secret");
}

TEST_F(LoginDialogTest, ChosenSearchedDeviceGoesIntoTheFieldsAndTheSettings) {
    auto dialog = Open();
    QTest::mouseClick(Button(*dialog, kSearchButton), Qt::LeftButton);  // closed without a choice
    EXPECT_EQ(Edit(*dialog, "serverEdit")->text(), "127.0.0.1");

    // A choice marked chosen fills the fields and writes the server and port into the settings.
    dialog->searchChoice = DeviceSearchChoice{true, "192.168.1.20", 8080};
    QTest::mouseClick(Button(*dialog, kSearchButton), Qt::LeftButton);
    EXPECT_EQ(Edit(*dialog, "serverEdit")->text(), "192.168.1.20");
    EXPECT_EQ(Edit(*dialog, "portEdit")->text(), "8080");
    EXPECT_EQ(app.CSettingINI.m_strServerName.Get(), "192.168.1.20");
    EXPECT_EQ(app.CSettingINI.m_wWebPort.load(), 8080);
}

// A search can end with a device taken as chosen but no address to offer:
// a change whose reply port could not be opened (nothing was sent), or a
// reset the device carried out. After "SZUKAJ PONOWNIE" and OK with no row
// selected, the login dialog's server and port and the settings stay as they were.
TEST_F(LoginDialogTest, ASearchThatOffersNoAddressLeavesTheServerAsItWas) {
    struct Case {
        const char* name;
        const char* button;       // the exchange pressed on the selected row
        bool holdReplyPort;       // the exchange cannot open its reply port
        QString message;
    };
    const Case cases[] = {
        {"change, reply port taken", "apply", true, LoadText(4014)},
        {"reset carried out", "setDefaults", false, LoadText(4062)},
    };
    for (const auto& c : cases) {
        // Each case has its own responder and reply port, so a port held in one case cannot affect
        // the next.
        const std::uint16_t replyPort = searchtest::FreeUdpPort();
        devicesim::SearchResponder responder({"127.0.0.1", 0, replyPort});
        responder.AddDevice(searchtest::Device(50, 10));
        ASSERT_TRUE(responder.Start());
        DeviceSearchOptions options;
        // These are the same loopback endpoints that the search dialog tests set field by field.
        options.endpoints = {"127.0.0.1", responder.Port(), 0, replyPort, "127.0.0.1"};
        options.timing = timing;
        options.timing.searchReplyWait = 1000ms;
        options.timing.resetAnswerWait = 10000ms;
        options.timing.searchAnimationPeriod = 20ms;

        auto dialog = Open();
        QStringList searchMessages;
        dialog->runSearch = [&](QWidget* parent) {
            DeviceSearchDialog search(parent, options);
            search.SetMessageSink([&](const QString& text) { searchMessages << text; });
            search.SetCredentialsSource([] { return std::optional<SearchCredentials>({"admin", "admin"}); });
            auto* ok = search.findChild<QPushButton*>("ok");
            const auto searched = [&] { return QTest::qWaitFor([&] { return ok->isEnabled(); }, 20000); };
            // The timer fires inside search.exec(), so every wait below pumps the search dialog's
            // events.
            QTimer::singleShot(0, &search, [&] {
                auto* list = search.findChild<QTreeWidget*>("deviceList");
                EXPECT_TRUE(searched() && list->topLevelItemCount() == 1) << c.name;
                list->setCurrentItem(list->topLevelItem(0));
                search.findChild<QLineEdit*>("webPort")->setText("8080");
                {
                    // The reply port is held only inside this block, so the later search can
                    // listen again.
                    std::optional<searchtest::HeldPort> taken;
                    if (c.holdReplyPort) {
                        // In the change case, holding the search's reply port keeps the change
                        // from opening its listener.
                        EXPECT_EQ(taken.emplace(replyPort).Port(), replyPort) << c.name;
                    }
                    QTest::mouseClick(search.findChild<QPushButton*>(c.button), Qt::LeftButton);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !searchMessages.isEmpty() && ok->isEnabled(); }, 20000));
                }
                // Searching again clears the selection, so OK is then pressed with no row
                // selected.
                QTest::mouseClick(search.findChild<QPushButton*>("searchAgain"), Qt::LeftButton);
                EXPECT_TRUE(searched()) << c.name;
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            search.exec();
            return search.Choice();
        };
        QTest::mouseClick(Button(*dialog, kSearchButton), Qt::LeftButton);  // returns when the search has closed
        // Only the exchange reports a message; neither search adds one.
        EXPECT_EQ(searchMessages, QStringList{c.message}) << c.name;
        // The choice counts as chosen, yet the fields and settings keep the fixture's server and
        // port.
        EXPECT_EQ(Edit(*dialog, "serverEdit")->text().toStdString(), "127.0.0.1") << c.name;
        EXPECT_EQ(Edit(*dialog, "portEdit")->text().toStdString(), std::to_string(device.Port())) << c.name;
        EXPECT_EQ(app.CSettingINI.m_strServerName.Get(), "127.0.0.1") << c.name;
        EXPECT_EQ(app.CSettingINI.m_wWebPort.load(), device.Port()) << c.name;
    }
}

TEST_F(LoginDialogTest, PlayerStartsWithTheNewestRecordingOrReportsThatItCannot) {
    auto dialog = Open();
    // With no player program or recording, a message is shown.
    QTest::mouseClick(Button(*dialog, kPlayerButton), Qt::LeftButton);
    EXPECT_EQ(dialog->messages, QStringList{LoadText(4098)});

    // A script named "ravelle" in the program folder stands for the player. It writes its
    // arguments to args.part and renames that file, so args.txt appears only when it is complete.
    folder.Write("ravelle", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.part\"\n"
                            "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args.txt\"\n");
    // Owner permissions include execute, which is all the script needs.
    fs::permissions(folder.path() / "ravelle", fs::perms::owner_all);
    fs::create_directories(folder.path() / "Records");
    folder.Write("Records/Alarm CH02.kfr", "recording");
    app.CSettingINI.m_strRecordPath = (folder.path() / "Records").string();
    QTest::mouseClick(Button(*dialog, kPlayerButton), Qt::LeftButton);
    // This time nothing is reported, because the player starts.
    EXPECT_EQ(dialog->messages.size(), 1);
    EXPECT_TRUE(testutil::WaitWithEvents([&] { return fs::exists(folder.path() / "args.txt"); }, 5000));
    // The player gets one argument: the full path of the recording in the record folder.
    EXPECT_EQ(folder.Read("args.txt"), (folder.path() / "Records").string() + "/Alarm CH02.kfr\n");
}

TEST_F(LoginDialogTest, CopyButtonMakesTheSkinFolderAndCopiesFromTheProgramFolder) {
    auto dialog = Open();
    QTest::mouseClick(Button(*dialog, kCopyButton), Qt::LeftButton);  // no folder chosen
    EXPECT_TRUE(dialog->copies.empty());

    dialog->copyDestination = folder.path() / "stick";
    QTest::mouseClick(Button(*dialog, kCopyButton), Qt::LeftButton);
    // The dialog creates the BMP folder itself, because RunCopyProgram here only records its
    // arguments.
    EXPECT_TRUE(fs::is_directory(folder.path() / "stick" / "BMP"));
    ASSERT_EQ(dialog->copies.size(), 1u);
    // The source is the program path with the trailing slash set in SetUp.
    EXPECT_EQ(dialog->copies[0].first.string(), folder.path().string() + "/");
    EXPECT_EQ(dialog->copies[0].second, folder.path() / "stick");
}

TEST_F(LoginDialogTest, CopyDestinationIsTheFolderChosenInTheBrowser) {
    fs::create_directories(folder.path() / "Stick");
    auto dialog = Open();
    dialog->browseForCopy = true;
    // The folder browser is modal, so a zero-delay timer reaches it from inside its own loop.
    QTimer::singleShot(0, [&] {
        auto* browser = qobject_cast<CDlgGetPath*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        QTreeWidgetItem* stick = testutil::OpenFolderItem(*browser, folder.path() / "Stick");
        ASSERT_NE(stick, nullptr);
        browser->Tree()->setCurrentItem(stick);
        browser->accept();
    });
    QTest::mouseClick(Button(*dialog, kCopyButton), Qt::LeftButton);
    ASSERT_EQ(dialog->copies.size(), 1u);
    // A destination picked in the browser carries a trailing slash, unlike copyDestination in the
    // previous test.
    EXPECT_EQ(dialog->copies[0].second.string(), (folder.path() / "Stick").string() + "/");
    EXPECT_TRUE(fs::is_directory(folder.path() / "Stick" / "BMP"));
}

TEST_F(LoginDialogTest, UpgradeLogsInThroughThePopupThenChecksLevelFamilyAndVersion) {
    struct Case {
        const char* name;
        std::function<void(DeviceProfile&)> profile;
        QString password;
        QStringList messages;
        int upgrades;
    };
    const Case cases[] = {
        {"administrator on a current DVR", [](DeviceProfile&) {}, "tovik", {}, 1},
        {"user level 20", [](DeviceProfile& p) { p.userLevel = 20; }, "tovik",
         {"Only administrator could use upgrade firmware function"}, 0},
        {"DVR firmware 1030", [](DeviceProfile& p) { p.firmwareVersion = "1030"; }, "tovik",
         {"Device doesn't support network upgrade FW"}, 0},
        {"video server with old firmware", [](DeviceProfile& p) {
             p.productId = "R47T";
             p.firmwareVersion = "1001";
         },
         "tovik", {}, 1},
        {"unknown product", [](DeviceProfile& p) { p.productId = "X99Z"; }, "tovik",
         {"Device doesn't support network upgrade FW"}, 0},
        {"wrong password", [](DeviceProfile&) {}, "wrong", {LoadText(4040)}, 0},
    };
    for (const auto& c : cases) {
        DeviceSimulator fresh;
        ASSERT_TRUE(fresh.Start());
        fresh.UpdateProfile(c.profile);
        app.CSettingINI.m_wWebPort = fresh.Port();
        // The user level is cleared per case so that a level from an earlier login is not read.
        app.w_UserLevel = 0;
        auto dialog = Open();
        QTest::keyClicks(Edit(*dialog, "passwordEdit"), c.password);
        QTest::mouseClick(Button(*dialog, kUpgradeButton), Qt::LeftButton);  // returns when the pop-up has ended
        // Messages can arrive after the click returns. The test waits for the expected count, and
        // the 50 ms wait below catches any extra message.
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return dialog->messages.size() == c.messages.size(); }));
        QTest::qWait(50);
        EXPECT_EQ(dialog->messages, c.messages) << c.name;
        EXPECT_EQ(dialog->upgradeRuns, c.upgrades) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        // Logging in for an upgrade never marks the application logged in.
        EXPECT_EQ(app.w_LoginResult.load(), kLoginNotLoggedIn) << c.name;
    }
}

// ---- The connecting pop-up -----------------------------------------------------------

TEST_F(LoginDialogTest, PopupStandsWhereItsTemplatePutsItWithNothingCut) {
    auto dialog = Open();
    testutil::ExpectTemplateGeometry(kConnectingPopupTemplate,
                                     [&] { return std::make_unique<ConnectingPopup>(nullptr, dialog.get()); });
    ConnectingPopup popup(nullptr, dialog.get());
    // A longer text with non-ASCII letters checks that nothing is clipped.
    popup.SetText(QString::fromUtf8("Połącz 127.0.0.1 ...."));
    testutil::ExpectNothingCut(popup, "connecting-popup");
    testutil::ExpectClicksAtTheirPlaces(popup, kConnectingPopupTemplate, "connecting-popup");
}

TEST_F(LoginDialogTest, PopupShowsConnectThenMovingDotsUntilTheWorkerEnds) {
    for (const bool accept : {true, false}) {
        DeviceSimulator fresh;
        ASSERT_TRUE(fresh.Start());
        // The login's answer waits until the dots have moved a few times.
        auto held = std::make_shared<devicesim::ReplyGate>();
        fresh.AddFault("/Login.cgi", Fault::HeldBy(held));
        app.CSettingINI.m_wWebPort = fresh.Port();
        timing.commandTimeout = 10000ms;
        auto dialog = Open();
        QTest::keyClicks(Edit(*dialog, "passwordEdit"), accept ? "tovik" : "wrong");

        ConnectingPopup popup(nullptr, dialog.get());
        QStringList texts;
        // The gate opens at the sixth text, which is the first text plus five dot texts.
        QObject::connect(&popup, &ConnectingPopup::textShown, [&](const QString& t) {
            texts << t;
            if (texts.size() == 6)
                held->Open();
        });
        popup.SetText("Connect 127.0.0.1");
        // After 10 s the pop-up is rejected, so a login that never ends cannot hang the test.
        QTimer::singleShot(10000, &popup, &QDialog::reject);
        const int result = popup.exec();
        EXPECT_EQ(result, accept ? kLoginWorkerSucceeded : kLoginWorkerFailed);

        ASSERT_GE(texts.size(), 6);
        EXPECT_EQ(texts[0], "Connect 127.0.0.1");
        const QStringList dots{" .", " ..", " ...", " ...."};
        for (int i = 1; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], "Połącz 127.0.0.1" + dots[(i - 1) % 4]) << i;
        const int shown = texts.size();
        QTest::qWait(100);
        // No text is added after the worker ends.
        EXPECT_EQ(texts.size(), shown);  // the dots stopped with the end
        EXPECT_TRUE(testutil::WaitWithEvents([&] { return dialog->messages == (accept ? QStringList() : QStringList{LoadText(4040)}); }));
    }
}

TEST_F(LoginDialogTest, EscapeDismissesThePopupAndStopsItsWorker) {
    device.AddFault("/Login.cgi", Fault::Silence());
    timing.commandTimeout = 10000ms;
    auto dialog = Open();
    QTest::keyClicks(Edit(*dialog, "passwordEdit"), "tovik");
    int result = 0;
    {
        ConnectingPopup popup(nullptr, dialog.get());
        // Escape is sent 200 ms into exec, while the silenced login is still pending.
        QTimer::singleShot(200, [&popup] { QTest::keyClick(&popup, Qt::Key_Escape); });
        result = popup.exec();
    }
    // The pop-up is destroyed at the end of the block, before these checks.
    EXPECT_EQ(result, ConnectingPopup::kDismissed);
    ASSERT_NE(g_lpLogin, nullptr);
    EXPECT_FALSE(g_lpLogin->Running());
    QTest::qWait(50);
    // Dismissing the pop-up shows no failure message.
    EXPECT_TRUE(dialog->messages.isEmpty());
}
