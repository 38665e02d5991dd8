// The account and online-users pages, offscreen over a simulated device.

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "config/PageDevice.h"
#include "config/gui/AccountPageTemplate.h"
#include "config/gui/AccountPropertyPage.h"
#include "config/gui/COnlineUserPage.h"
#include "config/gui/OnlineUserPageTemplate.h"
#include "config/gui/ConfigMessageCapture.h"
#include "config/gui/LimitedTextEdit.h"
#include "config/gui/NumberEdit.h"
#include "gui/StringText.h"
#include "simulator/PageSettings.h"
#include "support/TemplateLayoutCheck.h"
#include "support/TemplateTableCheck.h"

namespace config {
namespace {

using session::LoadText;

// A stored maximum above five is shown as 5, and 0 is shown as 3. Either correction raises message
// 4043 once when the page is shown; stored 4 and 1 are shown as they are, silently.
TEST(AccountPropertyPage, FillingTheMaximumRunsItsRuleWithItsMessage) {
    struct Case {
        std::uint8_t stored;
        const char* shown;
        bool message;
    };
    for (const Case c : {Case{97, "5", true}, Case{0, "3", true}, Case{4, "4", false}, Case{1, "1", false}}) {
        testutil::PageDevice device("R47T", "1007", [&](auto& p) {
            devicesim::SetAccounts(p);
            // The case's stored maximum goes into the simulated profile at blocks[2][2], before
            // the set is opened.
            p.blocks[2][2] = c.stored;
        });
        auto set = device.OpenSet();
        AccountPropertyPage page(*set, device.app);
        testutil::ConfigMessageCapture messages;
        page.show();
        EXPECT_EQ(page.MaxUsersEdit()->text(), c.shown) << int(c.stored);
        EXPECT_EQ(messages.texts, c.message ? QStringList{LoadText(4043)} : QStringList{}) << int(c.stored);
        EXPECT_EQ(page.Values().maxUsers.Current(), QString(c.shown).toInt());
        // Now an account can be added below the maximum.
        page.AddAccount();
        // The two accounts from SetAccounts already exist, so AddAccount opens the edit group only
        // when the maximum is above 2: for shown 3, 4 and 5, but not for 1.
        EXPECT_EQ(page.EditGroupOpen(), QString(c.shown).toInt() > 2) << int(c.stored);
    }
}

TEST(AccountPropertyPage, MaximumIsHeldToOneToFive) {
    testutil::PageDevice device("R47T", "1007", [](auto& p) {
        devicesim::SetAccounts(p);
        p.blocks[2][2] = 2;
    });
    auto set = device.OpenSet();
    AccountPropertyPage page(*set, device.app);
    testutil::ConfigMessageCapture messages;
    page.show();
    NumberEdit* max = page.MaxUsersEdit();
    EXPECT_EQ(max->text(), "2");
    EXPECT_TRUE(messages.texts.isEmpty());
    ASSERT_EQ(page.List()->topLevelItemCount(), 2);

    max->clear();
    // Typing 9 is cut to 5 at once, with no editingFinished needed, and it raises the first 4043.
    QTest::keyClicks(max, "9");
    EXPECT_EQ(max->text(), "5");
    max->clear();
    QTest::keyClicks(max, "0");
    // A 0 stays until editing finishes; then it becomes 3 and raises the second 4043. The stored
    // values follow the corrected 3.
    emit max->editingFinished();
    EXPECT_EQ(max->text(), "3");
    EXPECT_EQ(messages.texts, (QStringList{LoadText(4043), LoadText(4043)}));
    EXPECT_EQ(page.Values().maxUsers.Current(), 3);

    max->clear();
    // An empty maximum blocks leaving the page and shows message 4042.
    QTest::keyClick(max, Qt::Key_Backspace);
    EXPECT_FALSE(page.ConfirmLeave());
    EXPECT_EQ(messages.texts.back(), LoadText(4042));
}

TEST(AccountPropertyPage, StandsWhereItsTemplatePutsItWithNothingCut) {
    testutil::PageDevice device("R41T", "1052", devicesim::SetAccounts);
    auto set = device.OpenSet();
    // The geometry check builds its own pages from the factory. The page below is separate, opened
    // with its edit group so that the group's widgets are checked for clipped text too.
    testutil::ExpectTemplateGeometry(kAccountPageTemplate,
                                     [&] { return std::make_unique<AccountPropertyPage>(*set, device.app); });
    AccountPropertyPage page(*set, device.app);
    page.show();
    page.AddAccount();  // the edit group shows too
    ASSERT_TRUE(page.EditGroupOpen());
    testutil::ExpectNothingCut(page, "account-page");
    // A click at "DODAJ"'s template place lands on it.
    const QRect place = gui::TemplateUnits(kAccountPageTemplate).Rect(kAccountPageTemplate.Find(1285)->rect);
    EXPECT_EQ(page.childAt(place.center()), page.findChild<QPushButton*>(QStringLiteral("add")));
}

TEST(AccountPropertyPage, EditGroupAddsAnAccountWithoutBlanksAndWaitsForTheSheet) {
    testutil::PageDevice device("R41T", "1052", devicesim::SetAccounts);
    auto set = device.OpenSet();
    AccountPropertyPage page(*set, device.app);
    testutil::ConfigMessageCapture messages;
    // EditingChanged should fire true when the group opens and false when the save closes it,
    // which is exactly two emissions.
    QSignalSpy editing(&page, &AccountPropertyPage::EditingChanged);
    page.show();
    EXPECT_FALSE(page.NameEdit()->isVisible());

    page.AddAccount();
    EXPECT_TRUE(page.EditGroupOpen());
    EXPECT_TRUE(page.NameEdit()->isVisible());
    // A new account starts with no activity and no level chosen, from the full lists.
    EXPECT_EQ(page.ActivityList()->currentIndex(), -1);
    EXPECT_EQ(page.ActivityList()->count(), 6);
    EXPECT_EQ(page.LevelList()->currentIndex(), -1);
    EXPECT_EQ(page.LevelList()->count(), 4);
    QTest::keyClicks(page.NameEdit(), "a b");
    // Spaces are dropped from the name as it is typed: "a b" becomes "ab".
    EXPECT_EQ(page.NameEdit()->text(), "ab");
    QTest::keyClicks(page.NameEdit(), QString(20, 'c'));
    // The name stops at 15 characters, so only 13 of the 20 typed "c" characters are kept after
    // "ab".
    EXPECT_EQ(page.NameEdit()->text().size(), 15);
    QTest::keyClicks(page.PasswordEdit(), "p w");
    page.LevelList()->setCurrentIndex(2);
    page.ActivityList()->setCurrentIndex(2);
    page.SaveAccount();
    EXPECT_FALSE(page.EditGroupOpen());
    ASSERT_EQ(page.List()->topLevelItemCount(), 3);
    EXPECT_EQ(page.List()->topLevelItem(2)->text(1), LoadText(3012));
    // The password drops spaces too: "p w" is stored as "pw".
    EXPECT_EQ(page.Values().accounts[2].password, "pw");
    ASSERT_EQ(editing.count(), 2);
    EXPECT_EQ(editing[0][0].toBool(), true);
    EXPECT_EQ(editing[1][0].toBool(), false);

    page.DeleteAccount();
    page.EditAccount();
    // With nothing selected, delete shows 4086 and edit shows 4087, and neither opens the group.
    EXPECT_EQ(messages.texts, (QStringList{LoadText(4086), LoadText(4087)}));
    page.List()->topLevelItem(1)->setSelected(true);
    page.DeleteAccount();
    // Deleting the selected row 1 ends in message 4069. The following EditAccount loads "TOVIK"
    // and disables the list while the group is open.
    EXPECT_EQ(messages.texts.back(), LoadText(4069));
    page.EditAccount();
    EXPECT_FALSE(page.List()->isEnabled());
    EXPECT_EQ(page.NameEdit()->text(), "TOVIK");
    EXPECT_TRUE(page.ConfirmLeave());  // leaving closes the group
    EXPECT_FALSE(page.EditGroupOpen());
    EXPECT_TRUE(page.List()->isEnabled());
}

// A delete leaves no account selected: a second press asks for a choice
// instead of deleting the account that moved up into the row.
TEST(AccountPropertyPage, ASecondDeleteAsksForAChoice) {
    testutil::PageDevice device("R41T", "1052", devicesim::SetAccounts);
    auto set = device.OpenSet();
    AccountPropertyPage page(*set, device.app);
    testutil::ConfigMessageCapture messages;
    page.show();
    for (const char* name : {"ala", "ola"}) {
        page.AddAccount();
        QTest::keyClicks(page.NameEdit(), name);
        QTest::keyClicks(page.PasswordEdit(), "pw");
        page.LevelList()->setCurrentIndex(2);
        page.ActivityList()->setCurrentIndex(2);
        page.SaveAccount();
    }
    // The two accounts already there plus "ala" and "ola" make four rows.
    ASSERT_EQ(page.List()->topLevelItemCount(), 4);
    page.List()->topLevelItem(2)->setSelected(true);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("delete")), Qt::LeftButton);
    ASSERT_EQ(page.List()->topLevelItemCount(), 3);
    // After "ala" is deleted from row 2, "ola" moves up into that row but is left unselected.
    EXPECT_TRUE(page.List()->selectedItems().isEmpty());
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("delete")), Qt::LeftButton);
    // The second press only asks for a choice, so "ola" and all three accounts survive.
    EXPECT_EQ(messages.texts, QStringList{LoadText(4086)});
    ASSERT_EQ(page.List()->topLevelItemCount(), 3);
    EXPECT_EQ(page.List()->topLevelItem(2)->text(0), "ola");
    EXPECT_EQ(page.Values().accounts.size(), 3u);
}

TEST(COnlineUserPage, StandsWhereItsTemplatePutsItWithEveryHeadingWhole) {
    testutil::PageDevice device("R41T", "1052", [](auto& p) { p.multiChannel = 1; });
    auto set = device.OpenSet();
    testutil::ExpectTemplateGeometry(kOnlineUserPageTemplate,
                                     [&] { return std::make_unique<COnlineUserPage>(*set, device.app); });
    COnlineUserPage page(*set, device.app);
    page.show();
    // "Rozdzielczość" needs more than its given 60 pixels; "Adres IP" keeps its 80.
    EXPECT_GT(page.List()->header()->sectionSize(3), 60);
    EXPECT_EQ(page.List()->header()->sectionSize(1), 80);
    testutil::ExpectNothingCut(page, "online-users-page");
    // The command worker is stopped while the page and the device still exist, before both go out
    // of scope.
    device.app.h_DeviceCommandWorker.Stop();
}

// The values show whole ("SUPERVISOR", not "SUPER…"), in every family's columns.
TEST(COnlineUserPage, EveryValueShowsWhole) {
    for (const std::pair<const char*, int>& family : {std::pair{"R41T", 1}, std::pair{"R41T", 0}, std::pair{"R47T", 0}}) {
        const auto [product, multiChannel] = family;
        SCOPED_TRACE(std::string(product) + (multiChannel ? " multi-channel" : ""));
        testutil::PageDevice device(product, "1052", [&family](auto& p) {
            p.multiChannel = family.second;
            // The first user's 15-character name, like "SUPERVISOR" in the heading comment, is the
            // widest value a column must show without cutting.
            devicesim::SetOnlineUsers(p, {{"supervisor12345", {192, 168, 100, 200}, 30, 3, 0, 1},
                                          {"ola", {10, 0, 0, 8}, 20, 0, 1, 1},
                                          {"ewa", {10, 0, 0, 9}, 10, 12, 2, 0}});
        });
        auto set = device.OpenSet();
        COnlineUserPage page(*set, device.app);
        page.show();
        ASSERT_EQ(page.List()->topLevelItemCount(), 3);
        // Row 0's third column shows text 3011 for the first user's settings.
        EXPECT_EQ(page.List()->topLevelItem(0)->text(2), LoadText(3011));
        // CellsCut returns one fault text for each clipped cell. Each is reported as a failure, so
        // the loop goes on through the other families.
        for (const std::string& fault : testutil::CellsCut(*page.List()))
            ADD_FAILURE() << fault;
        // Multi-channel devices are compared against their own reference image, other families
        // against the wide one.
        testutil::ExpectNothingCut(page, multiChannel ? "online-users-page-rows" : "online-users-page-rows-wide");
        device.app.h_DeviceCommandWorker.Stop();
    }
}

TEST(COnlineUserPage, RefreshShowsTheDevicesNewListAndKeepsTheRowsWhenRefused) {
    testutil::PageDevice device("R41T", "1052", [](auto& p) {
        p.multiChannel = 1;
        // The entry with an empty name is not listed, so three entries give two rows.
        devicesim::SetOnlineUsers(p, {{"ala", {10, 0, 0, 7}, 30, 3, 0, 0}, {"", {}, 0, 0, 0, 0},
                                      {"ola", {10, 0, 0, 8}, 10, 0, 1, 2}});
    });
    auto set = device.OpenSet();
    COnlineUserPage page(*set, device.app);
    page.SetTiming(device.timing);
    testutil::ConfigMessageCapture messages;
    page.show();
    QTreeWidget* list = page.List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->columnCount(), 6);
    // Column 5 shows the number that comes after the address and its first number: 3 is shown
    // padded as " 3", and 0 is shown as "DVR".
    EXPECT_EQ(list->topLevelItem(0)->text(5), " 3");
    EXPECT_EQ(list->topLevelItem(1)->text(5), "DVR");

    // A refused refresh (HTTP 500 from GetSysCfg.cgi) still emits Refreshed. It shows message 4029
    // and keeps the two rows it had.
    device.device->AddFault("/GetSysCfg.cgi", devicesim::Fault::Status(500));
    QSignalSpy refreshed(&page, &COnlineUserPage::Refreshed);
    page.RefreshButton()->click();
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_EQ(messages.texts, QStringList{LoadText(4029)});
    EXPECT_EQ(list->topLevelItemCount(), 2);

    device.device->UpdateProfile(
        [](auto& p) { devicesim::SetOnlineUsers(p, {{"ewa", {10, 0, 0, 9}, 20, 1, 2, 0}}); });
    page.RefreshButton()->click();
    ASSERT_TRUE(refreshed.wait(5000));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "ewa");
    const auto requests = device.device->RequestsFor("/GetSysCfg.cgi");
    // The refresh asks GetSysCfg.cgi with Option ONLINE and Size 240.
    EXPECT_EQ(requests.back().Param("Option"), "ONLINE");
    EXPECT_EQ(requests.back().Param("Size"), "240");
    device.app.h_DeviceCommandWorker.Stop();
}

}  // namespace
}  // namespace config
