// The search dialog offscreen, against the simulator's search responder on 127.0.0.1.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "session/gui/ConfirmAuthorityDialog.h"
#include "session/gui/DeviceSearchDialog.h"
#include "session/tools/SearchTestDevices.h"

using namespace session;
using namespace std::chrono_literals;
using searchtest::Device;
using searchtest::FreeUdpPort;

namespace {

class DeviceSearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A free UDP port is taken before anything starts so that the responder and the dialog
        // share one reply port. The responder sends its answers to it, and the dialog listens on
        // it through replyPort.
        const std::uint16_t replyPort = FreeUdpPort();
        // The responder listens on loopback on a port it picks itself (0). That port is known only
        // after Start, so Open copies it into broadcastPort before the dialog is built.
        responder_ = std::make_unique<devicesim::SearchResponder>(
            devicesim::SearchResponderOptions{"127.0.0.1", 0, replyPort});
        options_.endpoints.broadcastAddress = "127.0.0.1";
        options_.endpoints.sourcePort = 0;
        options_.endpoints.replyPort = replyPort;
        options_.endpoints.localAddress = "127.0.0.1";
        // Waits that end early on an answer are long enough for a responder on a
        // loaded machine; a search still ends 2 s after its last reply.
        options_.timing.searchDuration = 10000ms;
        options_.timing.searchReplyWait = 2000ms;
        options_.timing.setIpAnswerWait = 10000ms;
        options_.timing.resetAnswerWait = 10000ms;
        // A 20 ms animation period makes the searching title change quickly, so the test that
        // waits for that title does not stall.
        options_.timing.searchAnimationPeriod = 20ms;
    }

    // Starts the responder and opens the dialog on it; messages and the
    // credentials question are answered by the test.
    void Open() {
        // Open must come after every AddDevice call and every options_ change. The dialog begins
        // searching on its own with the options it is given; no test clicks anything to start the
        // first search.
        ASSERT_TRUE(responder_->Start());
        options_.endpoints.broadcastPort = responder_->Port();
        dialog_ = std::make_unique<DeviceSearchDialog>(nullptr, options_);
        // Messages are collected, not shown, so each test can compare the exact texts and their
        // order.
        dialog_->SetMessageSink([this](const QString& text) { messages_ << text; });
        // Each call counts as one credentials question. Returning the empty optional, after
        // credentials_.reset(), stands for the operator cancelling the question.
        dialog_->SetCredentialsSource([this]() -> std::optional<SearchCredentials> {
            ++credentialQuestions_;
            return credentials_;
        });
        dialog_->show();
    }

    // Children are found by objectName. Qt's findChild gives null when no child has that name.
    template <class T>
    T* Find(const char* name) const {
        return dialog_->findChild<T*>(QString::fromLatin1(name));
    }
    QTreeWidget* List() const { return Find<QTreeWidget>("deviceList"); }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }

    // OK stays disabled for the whole search, as the test of a running search checks. Its enabled
    // state therefore marks the end of a search, and 20 s is more than the 10 s searchDuration.
    bool WaitSearchStopped() {
        return QTest::qWaitFor([this] { return Button("ok")->isEnabled(); }, 20000);
    }
    // Changing the current item is what fills the address fields and enables them, as the first
    // test shows.
    void SelectRow(int row) { List()->setCurrentItem(List()->topLevelItem(row)); }
    // The texts are gathered in column order across every column. The row must exist.
    QStringList RowTexts(int row) const {
        QStringList texts;
        for (int c = 0; c < List()->columnCount(); ++c)
            texts << List()->topLevelItem(row)->text(c);
        return texts;
    }

    std::unique_ptr<devicesim::SearchResponder> responder_;
    DeviceSearchOptions options_;
    std::unique_ptr<DeviceSearchDialog> dialog_;
    QStringList messages_;
    // These credentials are accepted by the responder's devices. Tests replace them, or reset them
    // to stand for a cancelled question.
    std::optional<SearchCredentials> credentials_ = SearchCredentials{"admin", "admin"};
    int credentialQuestions_ = 0;
};

}  // namespace

TEST_F(DeviceSearchDialogTest, ListsTheDevicesAndReturnsTheChosenRowsAddressAndPort) {
    // The expectations below show the second argument of Device in the address's last byte (.10,
    // .20), in the MAC's last byte (0x0a, 0x14) and in the web port (8010, 8020).
    responder_->AddDevice(Device(50, 10));
    responder_->AddDevice(Device(113, 20));
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Wyszukiwanie_zatrzymane"));

    QTreeWidget* list = List();
    const QStringList headers = {"ADRES IP", "ADRES MAC", "PORT", "URZĄDZENIE", "UŻYWANY"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(list->headerItem()->text(c), headers[c]);
    // The device added second is expected in row 0, and the first one in row 1.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(0), (QStringList{"192.168.1.20", "00:0e:a6:01:02:14", "8020", "4CH NETWORK DVR", ""}));
    EXPECT_EQ(RowTexts(1), (QStringList{"192.168.1.10", "00:0e:a6:01:02:0a", "8010", "Video Server", ""}));
    // With no row selected, the address fields stay disabled.
    EXPECT_FALSE(Edit("ipAddress")->isEnabled());

    SelectRow(1);
    EXPECT_EQ(Edit("ipAddress")->text(), "192.168.1.10");
    EXPECT_EQ(Edit("macAddress")->text(), "00:0e:a6:01:02:0a");
    EXPECT_EQ(Edit("subnetMask")->text(), "255.255.255.0");
    EXPECT_EQ(Edit("gateway")->text(), "192.168.1.1");
    EXPECT_EQ(Edit("dnsServer")->text(), "192.168.1.1");
    EXPECT_EQ(Edit("webPort")->text(), "8010");
    EXPECT_TRUE(Edit("ipAddress")->isEnabled());
    // The MAC is shown but can never be edited.
    EXPECT_TRUE(Edit("macAddress")->isReadOnly());

    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    const DeviceSearchChoice choice = dialog_->Choice();
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.address, "192.168.1.10");
    EXPECT_EQ(choice.webPort, 8010);
    // Choosing a row and pressing OK reports nothing.
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(DeviceSearchDialogTest, WhileSearchingNothingCanReadTheListOrEndTheDialog) {
    // A 10 s reply wait keeps the search running through every check in this test.
    options_.timing.searchReplyWait = 10000ms;
    Open();
    // The searching title is animated with dots. Its first form shows that the search is under way
    // before the controls are checked.
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog_->windowTitle().startsWith(" Wyszukiwanie ."); }, 5000));
    for (const char* name : {"searchAgain", "apply", "setDefaults", "ok"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(Edit("ipAddress")->isEnabled());
    // Neither Escape nor close() can end the dialog while a search runs.
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    dialog_->close();
    EXPECT_TRUE(dialog_->isVisible());

    // Going away ends the search at once.
    const auto start = std::chrono::steady_clock::now();
    // Destroying the dialog must stop the search at once rather than sit out the reply wait.
    dialog_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "far within the 10 s reply wait";
}

TEST_F(DeviceSearchDialogTest, WithNobodyAnsweringOkChoosesNothing) {
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    // Apply with no row reports that a row must be chosen and sends nothing.
    QTest::mouseClick(Button("apply"), Qt::LeftButton);
    EXPECT_EQ(messages_, QStringList{"Nalezy wybrać coś z listy"});
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    // OK is accepted with an empty list, but the choice is not marked chosen.
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->Choice().chosen);
}

// A search that cannot listen for replies (here: its reply port is taken)
// says so, and only OK is left: nothing was found to list, change or reset.
TEST_F(DeviceSearchDialogTest, ASearchThatCannotListenLeavesOnlyOk) {
    // HeldPort keeps the port bound while the test runs, so the dialog cannot open its reply
    // listener.
    searchtest::HeldPort taken;
    options_.endpoints.replyPort = taken.Port();
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    EXPECT_EQ(messages_, QStringList{"Błąd zestawiania połączenia,zamknij okno i spróbój ponownie"});
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Wyszukiwanie_zatrzymane"));
    for (const char* name : {"searchAgain", "apply", "setDefaults"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(Edit("ipAddress")->isEnabled());
    // The responder received no request at all, because the search gave up before sending.
    EXPECT_TRUE(responder_->Requests().empty());
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->Choice().chosen);
}

TEST_F(DeviceSearchDialogTest, ChangedAddressIsSentAndOffered) {
    responder_->AddDevice(Device(87, 10));
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    SelectRow(0);
    Edit("ipAddress")->setText("192.168.1.77");
    Edit("webPort")->setText("8080");
    QTest::mouseClick(Button("apply"), Qt::LeftButton);
    // The change is answered asynchronously. Its outcome comes back as one message.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages_.isEmpty(); }, 20000));
    EXPECT_EQ(messages_, QStringList{"Dane zachowane prawidłowo"});
    // The responder's stored device now holds the new address, so the request reached it with
    // those bytes.
    EXPECT_EQ(responder_->Devices()[0].ipAddress, (std::array<std::uint8_t, 4>{192, 168, 1, 77}));
    // OK is enabled again only after the change exchange is over.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Button("ok")->isEnabled(); }, 10000));
    // The row shows the device as it now is.
    EXPECT_EQ(RowTexts(0)[0], "192.168.1.77");
    EXPECT_EQ(RowTexts(0)[2], "8080");

    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    const DeviceSearchChoice choice = dialog_->Choice();
    EXPECT_TRUE(choice.chosen);
    EXPECT_EQ(choice.address, "192.168.1.77");
    EXPECT_EQ(choice.webPort, 8080);
}

TEST_F(DeviceSearchDialogTest, ChangeIsRefusedBeforeAnythingIsSent) {
    responder_->AddDevice(Device(50, 10));
    responder_->AddDevice(Device(113, 20));
    Open();
    ASSERT_TRUE(WaitSearchStopped());

    SelectRow(0);  // the network DVR takes no change: no credentials asked
    QTest::mouseClick(Button("setDefaults"), Qt::LeftButton);
    EXPECT_EQ(messages_, QStringList{"Błąd modyfikacji ustawień sieciowych"});
    EXPECT_EQ(credentialQuestions_, 0);

    SelectRow(1);
    messages_.clear();
    credentials_.reset();  // the operator cancels
    QTest::mouseClick(Button("apply"), Qt::LeftButton);
    // A cancelled credentials question ends the change silently, with no message.
    EXPECT_TRUE(messages_.isEmpty());

    credentials_ = SearchCredentials{"admin", "admin"};  // nothing edited
    QTest::mouseClick(Button("apply"), Qt::LeftButton);
    // Credentials are asked first. With no field edited, the change is then refused.
    EXPECT_EQ(messages_, QStringList{"Ustawienia sieci nie zostały zmienione"});

    messages_.clear();
    // 10000 lies just past the 0–9999 range named in the message. OK checks the port first and
    // keeps the dialog open.
    Edit("webPort")->setText("10000");
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    EXPECT_EQ(messages_, QStringList{"Please enter an integer between 0 and 9999."});
    EXPECT_TRUE(dialog_->isVisible());

    QTest::qWait(50);
    EXPECT_EQ(responder_->Requests().size(), 1u);  // the search only
    EXPECT_FALSE(dialog_->Choice().chosen);
}

// The device keeps its accounts in Windows-1250: the typed credentials go out
// in that form, and a text with a character it lacks is refused unsent.
TEST_F(DeviceSearchDialogTest, CredentialsGoOutInTheDevicesCodePage) {
    devicesim::SearchDevice device = Device(50, 10);
    device.userName = "\xAF" "aneta";  // "Żaneta"
    device.password = "has\xB3o";      // "hasło"
    responder_->AddDevice(device);
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    SelectRow(0);

    credentials_ = SearchCredentials{"\xC5\x82\xE6\xBC\xA2", "has\xC5\x82o"};  // "ł漢"
    // Credentials with characters outside Windows-1250 are refused before any request leaves, and
    // the dialog stays usable.
    QTest::mouseClick(Button("setDefaults"), Qt::LeftButton);
    EXPECT_EQ(messages_, QStringList{"Wpisany tekst zawiera znak spoza strony kodowej Windows-1250: nie można go "
                                     "zapisać ani wysłać do urządzenia."});
    QTest::qWait(50);
    EXPECT_EQ(responder_->Requests().size(), 1u);  // the search only
    EXPECT_TRUE(Button("ok")->isEnabled());

    messages_.clear();
    credentials_ = SearchCredentials{"\xC5\xBB" "aneta", "has\xC5\x82o"};
    QTest::mouseClick(Button("setDefaults"), Qt::LeftButton);
    // The reset's answer arrives asynchronously, so the test waits for its message.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages_.isEmpty(); }, 20000));
    EXPECT_EQ(messages_, QStringList{"Reset został wykonany prawidłowo.Proces zostanie zakończony za kilka minut"});
    const auto requests = responder_->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The reset request is 76 bytes long. The user name takes bytes 24–39 and the password bytes
    // 40–55, each a 16-byte field.
    ASSERT_EQ(requests[1].size(), 76u);
    const std::vector<std::uint8_t> user(requests[1].begin() + 24, requests[1].begin() + 40);
    const std::vector<std::uint8_t> password(requests[1].begin() + 40, requests[1].begin() + 56);
    // The six-character name encodes to six single bytes and is padded with ten zero bytes to fill
    // its field.
    EXPECT_EQ(user, (std::vector<std::uint8_t>{0xAF, 'a', 'n', 'e', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(password, (std::vector<std::uint8_t>{'h', 'a', 's', 0xB3, 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DeviceSearchDialogTest, ResetAnsweredOrNotDecidesTheOfferedAddress) {
    options_.timing.resetAnswerWait = 3000ms;  // waited out once, below
    responder_->AddDevice(Device(50, 10));
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    SelectRow(0);
    // The first reset is answered. The choice is then marked chosen with an empty address, so no
    // address is offered.
    QTest::mouseClick(Button("setDefaults"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Button("ok")->isEnabled(); }, 20000));
    EXPECT_EQ(messages_, QStringList{"Reset został wykonany prawidłowo.Proces zostanie zakończony za kilka minut"});
    EXPECT_TRUE(dialog_->Choice().chosen);
    EXPECT_EQ(dialog_->Choice().address, "");

    messages_.clear();
    // With changes left unanswered, the reset sits out the 3 s resetAnswerWait and reports a
    // timeout. The choice then keeps the device's address.
    responder_->SetAnswerChanges(false);
    QTest::mouseClick(Button("setDefaults"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages_.isEmpty(); }, 20000));
    EXPECT_EQ(messages_, QStringList{"Minał czas wysyłania komendy"});
    EXPECT_EQ(dialog_->Choice().address, "192.168.1.10");
}

TEST_F(DeviceSearchDialogTest, SearchingAgainEmptiesTheListAndTheSelection) {
    responder_->AddDevice(Device(50, 10));
    Open();
    ASSERT_TRUE(WaitSearchStopped());
    SelectRow(0);
    // Searching again empties the list at once and disables OK until the new search ends.
    QTest::mouseClick(Button("searchAgain"), Qt::LeftButton);
    EXPECT_FALSE(Button("ok")->isEnabled());
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    ASSERT_TRUE(WaitSearchStopped());
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    // The row from the new search is not selected, so apply again asks for a selection.
    QTest::mouseClick(Button("apply"), Qt::LeftButton);
    EXPECT_EQ(messages_, QStringList{"Nalezy wybrać coś z listy"});
    // Only the two search requests reached the responder; apply sent nothing.
    EXPECT_EQ(responder_->Requests().size(), 2u);
}

TEST(ConfirmAuthorityDialogTest, TakesAtMostFifteenCharactersAndHidesThePassword) {
    ConfirmAuthorityDialog confirm;
    EXPECT_EQ(confirm.windowTitle(), "Confirm Authority");
    auto* user = confirm.findChild<QLineEdit*>("userName");
    auto* password = confirm.findChild<QLineEdit*>("password");
    ASSERT_TRUE(user && password);
    EXPECT_TRUE(user->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Eighteen characters are typed, and the user field keeps only the first fifteen.
    QTest::keyClicks(user, "administrator_long");
    QTest::keyClicks(password, "secret");
    EXPECT_EQ(confirm.UserName(), "administrator_l");
    EXPECT_EQ(confirm.Password(), "secret");
}
