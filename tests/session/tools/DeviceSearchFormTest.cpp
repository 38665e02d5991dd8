/*
 * These tests cover the device search form from start to finish. Search replies become result
 * rows, and selecting a row fills editable network fields. Selection, device type and credentials
 * are each checked and answer with a message number, 0 meaning accepted. The accepted fields and
 * credentials then build the change record, and the exchange outcome picks the message, whether
 * the address is offered, and whether the row takes the new settings. The calls must come in
 * order: AddReply, SelectRow, field edits, AcceptCredentials, then ChangeRequest or ApplyOutcome
 * and Choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "session/tools/DeviceSearch.h"

using namespace session;
using Stage = ExchangeOutcome::Stage;

namespace {

// The last IP byte is reused as the last MAC byte so each row can be told apart by either; type
// goes into typeOrStatus.
SearchRecord Reply(std::uint8_t type, std::uint8_t lastIpByte) {
    SearchRecord r;
    r.command = "AV_SEARCH";
    r.operation = 1;
    r.typeOrStatus = type;
    r.mac = {0x00, 0x0e, 0xa6, 0x00, 0x00, lastIpByte};
    r.ipAddress = {192, 168, 1, lastIpByte};
    r.subnetMask = {255, 255, 255, 0};
    r.gateway = {192, 168, 1, 1};
    r.dnsServer = {192, 168, 1, 1};
    r.webPort = 80;
    return r;
}

// Two devices: the video server answered first (row 1), the network DVR last (row 0).
DeviceSearchForm TwoDevices() {
    DeviceSearchForm form;
    form.AddReply(Reply(50, 10));
    form.AddReply(Reply(113, 20));
    return form;
}

}  // namespace

TEST(DeviceSearchFormTest, SelectingARowFillsTheFieldsFromItsNode) {
    DeviceSearchForm form = TwoDevices();
    // Row 0 maps to result 1, the reply added last (.20). SelectRow returns 0 on success and 4031
    // for row 2, past the two rows.
    EXPECT_EQ(form.SelectRow(0), 0u);
    EXPECT_EQ(form.SelectedResult(), 1);
    EXPECT_EQ(form.Fields().ipAddress, "192.168.1.20");
    EXPECT_EQ(form.SelectRow(1), 0u);
    EXPECT_EQ(form.SelectedResult(), 0);
    const DeviceNetworkFields& f = form.Fields();
    EXPECT_EQ(f.ipAddress, "192.168.1.10");
    // The MAC is written as lower-case hex pairs joined by colons: byte 10 becomes "0a".
    EXPECT_EQ(f.macAddress, "00:0e:a6:00:00:0a");
    EXPECT_EQ(f.subnetMask, "255.255.255.0");
    EXPECT_EQ(f.gateway, "192.168.1.1");
    EXPECT_EQ(f.dnsServer, "192.168.1.1");
    EXPECT_EQ(f.webPort, 80);
    EXPECT_EQ(form.SelectRow(2), 4031u);
}

TEST(DeviceSearchFormTest, ChangeNeedsASelectedDeviceOfATypeThatTakesIt) {
    DeviceSearchForm form = TwoDevices();
    // 4044 until a row is selected. After that, CheckTarget refuses the type-113 row and accepts
    // the type-50 row.
    EXPECT_EQ(form.CheckSelection(), 4044u);
    form.SelectRow(0);  // 4CH NETWORK DVR
    EXPECT_EQ(form.CheckSelection(), 0u);
    EXPECT_EQ(form.CheckTarget(), 4036u);
    form.SelectRow(1);  // Video Server
    EXPECT_EQ(form.CheckTarget(), 0u);
}

TEST(DeviceSearchFormTest, SearchingAgainNeedsANewSelection) {
    DeviceSearchForm form = TwoDevices();
    form.SelectRow(1);
    // Clearing drops the selection, and a new reply does not restore it; only SelectRow does.
    form.ClearResults();
    EXPECT_EQ(form.CheckSelection(), 4044u);
    form.AddReply(Reply(50, 30));
    EXPECT_EQ(form.CheckSelection(), 4044u);
    form.SelectRow(0);
    EXPECT_EQ(form.CheckSelection(), 0u);
}

TEST(DeviceSearchFormTest, CredentialsAreCheckedBeforeAnythingGoesOut) {
    struct Case {
        std::string user, password;
        unsigned message;
    };
    // Both fields accept up to 15 characters and refuse 16 or an empty value. The name is refused
    // with 4080 and the password with 4049. Choice().chosen is set only when the credentials are
    // accepted.
    const Case cases[] = {
        {"", "pw", 4080},
        {std::string(16, 'u'), "pw", 4080},
        {"admin", "", 4049},
        {"admin", std::string(16, 'p'), 4049},
        {std::string(15, 'u'), std::string(15, 'p'), 0},
        // Fifteen characters, not fifteen UTF-8 bytes: each is one byte in Windows-1250.
        {"\xC5\xBB\xC3\xB3\xC5\x82w" "abcdefghijk", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87" "gesla123", 0},
        {"\xC5\xBB\xC3\xB3\xC5\x82w" "abcdefghijkl", "pw", 4080},
        // A character the device cannot hold ("ł漢"): refused, nothing is sent.
        {"\xC5\x82\xE6\xBC\xA2", "pw", 9120},
        {"admin", "\xC5\x82\xE6\xBC\xA2", 9120},
    };
    for (const Case& c : cases) {
        DeviceSearchForm form = TwoDevices();
        form.SelectRow(1);
        // The address is edited so the unchanged-fields check does not refuse the change first.
        form.Fields().ipAddress = "192.168.1.11";
        EXPECT_EQ(form.AcceptCredentials(NetworkChange::SetIp, c.user, c.password), c.message)
            << c.user << "/" << c.password;
        EXPECT_EQ(form.Choice().chosen, c.message == 0);
    }
}

TEST(DeviceSearchFormTest, ChangeWithNothingChangedSendsNothingAndChoosesNothing) {
    DeviceSearchForm form = TwoDevices();
    form.SelectRow(1);
    // Unedited fields under SetIp give 4067 and choose nothing.
    EXPECT_EQ(form.AcceptCredentials(NetworkChange::SetIp, "admin", "admin"), 4067u);
    EXPECT_FALSE(form.Choice().chosen);
    // A reset has no such test.
    EXPECT_EQ(form.AcceptCredentials(NetworkChange::Reset, "admin", "admin"), 0u);
    EXPECT_TRUE(form.Choice().chosen);
}

TEST(DeviceSearchFormTest, AnyChangedFieldCountsAsAChange) {
    // Unary + turns each captureless lambda into a plain function pointer, so the list has a
    // single element type.
    for (auto edit : {+[](DeviceNetworkFields& f) { f.ipAddress = "192.168.1.99"; },
                      +[](DeviceNetworkFields& f) { f.subnetMask = "255.255.0.0"; },
                      +[](DeviceNetworkFields& f) { f.gateway = "192.168.1.254"; },
                      +[](DeviceNetworkFields& f) { f.dnsServer = "1.1.1.1"; },
                      +[](DeviceNetworkFields& f) { f.webPort = 81; }}) {
        DeviceSearchForm form = TwoDevices();
        form.SelectRow(1);
        edit(form.Fields());
        EXPECT_EQ(form.AcceptCredentials(NetworkChange::SetIp, "admin", "admin"), 0u);
    }
}

TEST(DeviceSearchFormTest, ChangeRequestUsesTheFieldsAndTheAcceptedCredentials) {
    DeviceSearchForm form = TwoDevices();
    form.SelectRow(1);
    form.Fields().ipAddress = "192.168.1.77";
    form.Fields().webPort = 8000;
    ASSERT_EQ(form.AcceptCredentials(NetworkChange::SetIp, "admin", "pw"), 0u);
    // The record takes its MAC from the selected row (.10, so 0x0a) and its address and port from
    // the edited fields.
    const SearchRecord r = form.ChangeRequest(NetworkChange::SetIp);
    EXPECT_EQ(r.command, "AV_SET_IP");
    EXPECT_EQ(r.mac, (MacBytes{0x00, 0x0e, 0xa6, 0x00, 0x00, 0x0a}));
    EXPECT_EQ(r.ipAddress, (Ipv4Bytes{192, 168, 1, 77}));
    EXPECT_EQ(r.webPort, 8000);
    EXPECT_EQ(r.userName, "admin");
    EXPECT_EQ(r.password, "pw");
}

// The device keeps its accounts in Windows-1250, one byte per character, as
// the login sends them: "Żaneta" goes out as AF 61 6E 65 74 61, "hasło" as
// 68 61 73 B3 6F, each zero-padded in its 16-byte field.
TEST(DeviceSearchFormTest, TheRecordCarriesTheCredentialsInWindows1250) {
    DeviceSearchForm form = TwoDevices();
    form.SelectRow(1);
    form.Fields().ipAddress = "192.168.1.77";
    ASSERT_EQ(form.AcceptCredentials(NetworkChange::SetIp, "\xC5\xBB" "aneta", "has\xC5\x82o"), 0u);
    const auto bytes = form.ChangeRequest(NetworkChange::SetIp).Encode();
    // Arrays of 16 are zero-filled past the given bytes, so the comparison also checks the
    // padding. The name field starts at offset 24, and the password follows at 40, right after the
    // name's 16 bytes.
    const std::array<std::uint8_t, 16> user = {0xAF, 'a', 'n', 'e', 't', 'a'};
    const std::array<std::uint8_t, 16> password = {'h', 'a', 's', 0xB3, 'o'};
    EXPECT_TRUE(std::equal(user.begin(), user.end(), bytes.begin() + 24));
    EXPECT_TRUE(std::equal(password.begin(), password.end(), bytes.begin() + 40));
}

TEST(DeviceSearchFormTest, AnswerStatusGivesTheMessage) {
    struct Case {
        NetworkChange kind;
        Stage stage;
        std::uint8_t status;
        unsigned message;
    };
    const auto set = NetworkChange::SetIp;
    const auto reset = NetworkChange::Reset;
    // Stages before an answer give the same message for both kinds: 4014 when no exchange took
    // place, 4064 for no answer, 4059 for a failed receive. An answered status 0 or 2 gives the
    // same message for both kinds, status 1 differs by kind, and any other status falls to a
    // per-kind message (3 and 255 under SetIp, 9 under Reset).
    const Case cases[] = {
        {set, Stage::Answered, 1, 4005},    {set, Stage::Answered, 0, 4081},
        {set, Stage::Answered, 2, 4102},    {set, Stage::Answered, 3, 4004},
        {set, Stage::Answered, 255, 4004},  {reset, Stage::Answered, 1, 4062},
        {reset, Stage::Answered, 0, 4081},  {reset, Stage::Answered, 2, 4102},
        {reset, Stage::Answered, 9, 4061},  {set, Stage::NoSocket, 0, 4014},
        {set, Stage::NoBind, 0, 4014},      {reset, Stage::WaitFailed, 0, 4014},
        {set, Stage::NoAnswer, 0, 4064},    {reset, Stage::NoAnswer, 0, 4064},
        {set, Stage::ReceiveFailed, 0, 4059},
    };
    for (const Case& c : cases) {
        ExchangeOutcome outcome{c.kind, c.stage, c.status};
        EXPECT_EQ(ExchangeMessage(outcome), c.message)
            << int(c.kind) << "/" << int(c.stage) << "/" << int(c.status);
    }
}

TEST(DeviceSearchFormTest, OutcomeDecidesWhetherTheAddressFieldIsOffered) {
    struct Case {
        NetworkChange kind;
        Stage stage;
        bool offered;
    };
    const auto set = NetworkChange::SetIp;
    const auto reset = NetworkChange::Reset;
    // The address is offered except when no socket could be made or bound, and after an answered
    // reset. The chosen web port comes from the fields in every case.
    const Case cases[] = {
        {set, Stage::NoSocket, false},      {set, Stage::NoBind, false},
        {set, Stage::WaitFailed, true},     {set, Stage::NoAnswer, true},
        {set, Stage::ReceiveFailed, true},  {set, Stage::Answered, true},
        {reset, Stage::NoSocket, false},    {reset, Stage::NoBind, false},
        {reset, Stage::WaitFailed, true},   {reset, Stage::NoAnswer, true},
        {reset, Stage::ReceiveFailed, true}, {reset, Stage::Answered, false},
    };
    for (const Case& c : cases) {
        DeviceSearchForm form = TwoDevices();
        form.SelectRow(1);
        form.Fields().ipAddress = "192.168.1.55";
        form.Fields().webPort = 8080;
        ASSERT_EQ(form.AcceptCredentials(c.kind, "admin", "admin"), 0u);
        form.ApplyOutcome({c.kind, c.stage, 1});
        const DeviceSearchChoice choice = form.Choice();
        EXPECT_TRUE(choice.chosen);
        EXPECT_EQ(choice.address, c.offered ? "192.168.1.55" : "") << int(c.kind) << "/" << int(c.stage);
        EXPECT_EQ(choice.webPort, 8080);
    }
}

TEST(DeviceSearchFormTest, OnlyAChangeTheDeviceConfirmedBecomesItsListedSettings) {
    for (const std::uint8_t status : {std::uint8_t{1}, std::uint8_t{0}}) {
        DeviceSearchForm form = TwoDevices();
        form.SelectRow(1);
        // A copy taken before the edit, to show the row's values are left alone when the device
        // answers status 0.
        const SearchResultNode before = *form.Results().Find(form.SelectedResult());
        form.Fields().ipAddress = "192.168.1.55";
        form.Fields().webPort = 8080;
        ASSERT_EQ(form.AcceptCredentials(NetworkChange::SetIp, "admin", "admin"), 0u);
        // ApplyOutcome reports whether the row took the new values; only status 1 updates the
        // address and port.
        const bool changed = form.ApplyOutcome({NetworkChange::SetIp, Stage::Answered, status});
        const SearchResultNode& node = *form.Results().Find(form.SelectedResult());
        EXPECT_EQ(changed, status == 1);
        EXPECT_EQ(node.ipAddress, status == 1 ? "192.168.1.55" : before.ipAddress);
        EXPECT_EQ(node.webPort, status == 1 ? 8080u : before.webPort);
    }
}

TEST(DeviceSearchFormTest, OkChoosesTheSelectedDeviceOnly) {
    DeviceSearchForm none = TwoDevices();
    // With no row selected, ChooseSelected leaves Choice unchosen.
    none.ChooseSelected();
    EXPECT_FALSE(none.Choice().chosen);

    DeviceSearchForm form = TwoDevices();
    form.SelectRow(0);
    form.ChooseSelected();
    EXPECT_TRUE(form.Choice().chosen);
    EXPECT_EQ(form.Choice().address, "192.168.1.20");
    EXPECT_EQ(form.Choice().webPort, 80);
}
