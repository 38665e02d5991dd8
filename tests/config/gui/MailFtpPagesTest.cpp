// The mail and FTP pages, offscreen over a simulated device's blocks: what
// they show, what typing does, and that untouched pages change no block.

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "config/PageDevice.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/FTPPropertyPage.h"
#include "config/gui/FtpPageTemplate.h"
#include "config/gui/LimitedTextEdit.h"
#include "config/gui/MailAccountDialog.h"
#include "config/gui/MailAccountDialogTemplate.h"
#include "config/gui/MailPageTemplate.h"
#include "config/gui/MailPropertyPage.h"
#include "config/gui/NumberEdit.h"
#include "gui/StringText.h"
#include "simulator/PageSettings.h"
#include "support/TemplateClickCheck.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

namespace config {
namespace {

using session::LoadText;

// Copies block 4 from the profile, sets its byte 4 to the given value and puts the block back. The
// simulated device then starts with that authentication value.
void SetAuth(devicesim::DeviceProfile& profile, std::uint8_t auth) {
    devicesim::Bytes block = profile.Block(4);
    block[4] = auth;
    profile.blocks[4] = block;
}

TEST(MailPropertyPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    // SetMailRecipients prepares the profile with stored recipients before the device opens.
    testutil::PageDevice device("R41T", "1052", devicesim::SetMailRecipients);
    auto set = device.OpenSet();
    testutil::ExpectTemplateGeometry(kMailPageTemplate, [&] { return std::make_unique<MailPropertyPage>(*set); });
    MailPropertyPage page(*set);
    page.show();
    testutil::ExpectNothingCut(page, "mail-page");
}

TEST(MailPropertyPage, SenderTypingStopsAtTheDevicesLimit) {
    // Firmware 1026 stops the sender field at 15 characters and 1027 at 42. Typing 50 letters
    // shows the cut for each.
    for (const auto& [firmware, limit] : {std::pair{"1026", 15}, std::pair{"1027", 42}}) {
        testutil::PageDevice device("R41T", firmware);
        auto set = device.OpenSet();
        MailPropertyPage page(*set);
        page.show();
        page.SenderEdit()->clear();
        QTest::keyClicks(page.SenderEdit(), QString(50, 'a'));
        EXPECT_EQ(page.SenderEdit()->text().size(), limit) << firmware;
    }
}

TEST(MailPropertyPage, AuthenticationRadiosFollowTheStoredValue) {
    struct Case {
        std::uint8_t auth;
        bool yes, no, editsEnabled;
    };
    // Stored 0 checks No and disables the user field. Stored 2 checks Yes. Stored 1 checks neither
    // radio yet leaves the fields enabled.
    for (const Case c : {Case{0, false, true, false}, Case{2, true, false, true}, Case{1, false, false, true}}) {
        testutil::PageDevice device("R47T", "1007", [&](auto& p) { SetAuth(p, c.auth); });
        auto set = device.OpenSet();
        MailPropertyPage page(*set);
        page.show();
        EXPECT_EQ(page.AuthYes()->isChecked(), c.yes) << int(c.auth);
        EXPECT_EQ(page.AuthNo()->isChecked(), c.no) << int(c.auth);
        EXPECT_EQ(page.UserEdit()->isEnabled(), c.editsEnabled) << int(c.auth);
        // Pulling the untouched controls and writing them back must leave block 4 unmarked, even
        // for the value 1 that neither radio shows.
        page.PullControls();
        WriteMailChanges(page.Values(), *set);
        EXPECT_FALSE(set->Changed(4)) << int(c.auth);
    }
}

TEST(MailPropertyPage, RecipientListAddsDeletesAndEdits) {
    testutil::PageDevice device("R41T", "1052", devicesim::SetMailRecipients);
    auto set = device.OpenSet();
    MailPropertyPage page(*set);
    testutil::ConfigMessageCapture messages;
    std::vector<std::pair<QString, QString>> asked;
    std::optional<QString> answer;
    // The runner stands in for the account dialog. It records each prompt and prefilled address,
    // and it returns whatever answer holds at that moment.
    page.SetAccountDialogRunner([&](const QString& prompt, const QString& address) {
        asked.emplace_back(prompt, address);
        return answer;
    });
    page.show();
    QTreeWidget* list = page.Recipients();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "john@x.pl");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "x");

    // Delete and Edit with nothing selected each raise their own message (4088, then 4089) and
    // never call the runner.
    page.DeleteRecipient();
    page.EditRecipient();
    EXPECT_EQ(messages.texts, (QStringList{LoadText(4088), LoadText(4089)}));

    answer = QString();  // OK with nothing typed adds nothing
    page.AddRecipient();
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // The same address is added twice and both adds are taken. The list grows to four rows.
    answer = "a@b.pl";
    page.AddRecipient();
    page.AddRecipient();
    EXPECT_EQ(list->topLevelItemCount(), 4);
    // The runner was asked three times, counting the empty answer. The first ask used prompt 8329,
    // the add prompt.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, LoadText(8329));
    // With four rows an add raises text 4041 without asking the runner.
    page.AddRecipient();
    EXPECT_EQ(messages.texts.back(), LoadText(4041));
    EXPECT_EQ(asked.size(), 3u);

    // The edit and delete below act on row 0.
    list->topLevelItem(0)->setSelected(true);
    answer = QString();  // an edit that ends empty keeps the row
    page.EditRecipient();
    // Editing asks with prompt 8330, prefilled with the row's address. An empty answer leaves the
    // row's text unchanged.
    EXPECT_EQ(asked.back(), (std::pair{LoadText(8330), QString("john@x.pl")}));
    EXPECT_EQ(list->topLevelItem(0)->text(0), "john@x.pl");
    // Deleting row 0 leaves three rows and marks the recipients as changed.
    page.DeleteRecipient();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_TRUE(page.Values().recipientsChanged);
}

TEST(MailAccountDialog, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::ExpectTemplateGeometry(kMailAccountDialogTemplate,
                                     [] { return std::make_unique<MailAccountDialog>(LoadText(8330), QString()); });
    for (const int prompt : {8329, 8330}) {
        MailAccountDialog dialog(LoadText(prompt), QString());
        dialog.show();
        testutil::ExpectNothingCut(dialog, "mail-account-dialog");
        testutil::ExpectClicksAtTheirPlaces(dialog, kMailAccountDialogTemplate, "mail-account-dialog");
    }
}

TEST(MailAccountDialog, TakesAtMost63Characters) {
    MailAccountDialog dialog(LoadText(8329), QString());
    EXPECT_EQ(dialog.windowTitle(), "Edycja kont email");
    // The first 40 characters form an address, and the OK button is enabled.
    QTest::keyClicks(dialog.AddressEdit(), QString(10, 'l') + "@" + QString(29, 'd'));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // Typing 40 more letters stops the address at 63 characters.
    QTest::keyClicks(dialog.AddressEdit(), QString(40, 'd'));
    EXPECT_EQ(dialog.Address().size(), 63);
}

TEST(MailPropertyPage, AnAddressWhoseStoredFormMissesItsSlotIsRefused) {
    testutil::PageDevice device("R41T", "1052", devicesim::SetMailRecipients);
    auto set = device.OpenSet();
    MailPropertyPage page(*set);
    testutil::ConfigMessageCapture messages;
    const QString tooLong = QString(10, 'l') + "@" + QString(29, 'd');  // "llllllllll <...>": 53 bytes
    page.SetAccountDialogRunner([&](const QString&, const QString&) { return std::optional<QString>(tooLong); });
    page.show();
    // The 40-character address fits the dialog, but its stored form misses its slot. Add then
    // raises 4002 and the edit of row 1 raises 4022.
    page.AddRecipient();
    page.Recipients()->topLevelItem(1)->setSelected(true);
    page.EditRecipient();
    // Neither refused answer changes the list or marks it changed.
    EXPECT_EQ(messages.texts, (QStringList{LoadText(4002), LoadText(4022)}));
    EXPECT_EQ(page.Values().Addresses(), (std::vector<std::string>{"john@x.pl", "x"}));
    EXPECT_FALSE(page.Values().recipientsChanged);
}

// The template places controls with ids 1275, 1278, 1276, 1277 and 1284. The page keeps each of
// them hidden and disabled, and the test finds each one by its template id property.
TEST(FTPPropertyPage, StandsWhereItsTemplatePutsItWithNothingCutAndTheSiteListNeverShows) {
    testutil::PageDevice device("R47T", "1007");
    auto set = device.OpenSet();
    testutil::ExpectTemplateGeometry(kFtpPageTemplate, [&] { return std::make_unique<FTPPropertyPage>(*set); });
    FTPPropertyPage page(*set);
    page.show();
    testutil::ExpectNothingCut(page, "ftp-page");
    // When several children carry the same id, the last one found is checked.
    for (const int id : {1275, 1278, 1276, 1277, 1284}) {
        QWidget* unused = nullptr;
        for (QWidget* child : page.findChildren<QWidget*>())
            if (child->property(gui::kTemplateIdProperty).toInt() == id)
                unused = child;
        ASSERT_NE(unused, nullptr) << id;
        EXPECT_FALSE(unused->isVisible()) << id;
        EXPECT_FALSE(unused->isEnabled()) << id;
    }
}

TEST(FTPPropertyPage, PortOutsideItsRangeFallsBackTo21AndAnEmptyPortKeepsThePage) {
    // Without a firmware string the device uses the profile's own default.
    testutil::PageDevice device("R41T");
    auto set = device.OpenSet();
    FTPPropertyPage page(*set);
    testutil::ConfigMessageCapture messages;
    page.show();
    NumberEdit* port = page.PortEdit();
    struct Case {
        const char* typed;
        const char* shown;
        bool message;
    };
    // Port 0 and port 65536 fall back to 21 with text 4054. Port 65535 is kept with no message.
    for (const Case c : {Case{"0", "21", true}, Case{"65535", "65535", false}, Case{"65536", "21", true}}) {
        messages.texts.clear();
        port->clear();
        QTest::keyClicks(port, c.typed);
        // No focus change happens offscreen, so editingFinished is emitted by hand to run the
        // range check.
        emit port->editingFinished();
        EXPECT_EQ(port->text(), c.shown) << c.typed;
        EXPECT_EQ(messages.texts, c.message ? QStringList{LoadText(4054)} : QStringList{}) << c.typed;
    }
    messages.texts.clear();
    // An emptied port raises no message when editing finishes. ConfirmLeave then refuses to leave
    // the page and raises 4090.
    port->clear();
    QTest::keyClick(port, Qt::Key_Backspace);
    emit port->editingFinished();
    EXPECT_FALSE(page.ConfirmLeave());
    EXPECT_EQ(messages.texts, QStringList{LoadText(4090)});
}

TEST(FTPPropertyPage, LongStoredServerShowsEmptyAndBothPagesUntouchedChangeNothing) {
    // SetLongFtpServer stores a server name longer than the field takes.
    testutil::PageDevice device("R47T", "1007", devicesim::SetLongFtpServer);
    auto set = device.OpenSet();
    FTPPropertyPage ftp(*set);
    MailPropertyPage mail(*set);
    ftp.show();
    mail.show();
    // The too-long server shows empty, while the user field still shows its stored value.
    EXPECT_EQ(ftp.ServerEdit()->text(), "");
    EXPECT_FALSE(ftp.UserEdit()->text().isEmpty());
    // Both untouched pages are pulled and written back.
    ftp.PullControls();
    mail.PullControls();
    WriteFtpChanges(ftp.Values(), *set);
    WriteMailChanges(mail.Values(), *set);
    // No option from 0 up to kOptionAll may be marked changed, not even the one whose server field
    // showed empty.
    for (std::uint8_t option = 0; option < session::kOptionAll; ++option)
        EXPECT_FALSE(set->Changed(option)) << int(option);
}

}  // namespace
}  // namespace config
