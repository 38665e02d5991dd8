/*
 * Tests the login and device-information exchanges. Pure tests cover the reply item parser
 * (FindReplyItem, ReplyValue, ReplyNumber), the functions that apply a login or device-info reply
 * to AppData, and the choice of current control device; their inputs are plain strings.
 * DeviceExchangeTest instead runs RunLoginRequest and RunDeviceInfoExchange over HTTP against a
 * simulated device whose port the fixture copies into the settings. UseDevice replaces the
 * simulator's profile with one for a product, firmware and capability word. LogIn then clears the
 * control-device list and capability word, logs in, and clears the recorded requests, so each case
 * inspects only the requests of the exchange under test.
 */
#include "session/login/LoginExchange.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "fakes/RecordingUiPort.h"
#include "session/AppData.h"
#include "simulator/DeviceSimulator.h"

namespace {

using mainwindow::ControlDeviceEntry;
using session::AppData;

// The flag words the list stores for its entries: the role bit combined with the valid bit.
constexpr std::uint16_t kMaster = mainwindow::kControlDeviceMaster | mainwindow::kControlDeviceValid;
constexpr std::uint16_t kSlave = mainwindow::kControlDeviceSlave | mainwindow::kControlDeviceValid;

// Only the first m_byCount entries of the snapshot are in use; the entries after them are ignored.
std::vector<ControlDeviceEntry> ListedDevices(const AppData& app) {
    const auto state = app.C_ControlD.Snapshot();
    return {state.entries.begin(), state.entries.begin() + state.m_byCount};
}

// ---- Reply items ------------------------------------------------------------

TEST(ReplyItemTest, ValuesAreCutToTheirFieldsAndNeedTheirSemicolon) {
    struct Case {
        const char* name;
        std::string reply;
        const char* key;
        std::optional<std::string> value;
    };
    // A key must match whole and be followed by "=": "BX=5" is skipped when looking for B. An item
    // needs its closing semicolon. The zero-byte case builds its string with an explicit length of
    // 9, so the zero and the B item after it stay in the string.
    const Case cases[] = {
        {"plain item", "A=1;B=22;", "B", "22"},
        {"first occurrence wins", "B=1;B=2;", "B", "1"},
        {"key must be followed by =", "BX=5;B=6;", "B", "6"},
        {"case-sensitive", "b=1;", "B", std::nullopt},
        {"no semicolon after the key", "A=1;B=22", "B", std::nullopt},
        {"empty value", "B=;", "B", ""},
        {"value up to the first semicolon", "B=x=y;z;", "B", "x=y"},
        {"text ends at its first zero byte", std::string("A=1;\0B=2;", 9), "B", std::nullopt},
        {"long value cut to 255", "B=" + std::string(400, 'v') + ";", "B", std::string(255, 'v')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::ReplyValue(c.reply, c.key), c.value) << c.name;
}

TEST(ReplyItemTest, SearchFromAPositionMovesToTheSemicolon) {
    const std::string reply = "MID=1;MTYPE=2;MID=3;MTYPE=4;";
    // Each hit gives the value and the position of its closing semicolon. Searching again from
    // that position finds the next occurrence, and a start past the end finds nothing rather than
    // reading out of range.
    auto first = session::FindReplyItem(reply, "MID");
    ASSERT_TRUE(first);
    auto second = session::FindReplyItem(reply, "MID", first->end);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value, "3");
    EXPECT_EQ(reply[second->end], ';');
    EXPECT_FALSE(session::FindReplyItem(reply, "MID", second->end));
    EXPECT_FALSE(session::FindReplyItem(reply, "MID", reply.size() + 5));
}

TEST(ReplyItemTest, NumbersReadAsDecimalWithSignAndLimits) {
    // Leading blanks and a sign are accepted and text after the digits is ignored; no digits reads
    // as 0. Out-of-range values clamp to the int limits, so eleven nines gives INT_MAX.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"-1", -1},      {"30", 30},          {" 12", 12},          {"+7", 7},
        {"12abc", 12},   {"abc", 0},          {"", 0},              {"-", 0},
        {"99999999999", INT_MAX},             {"-99999999999", INT_MIN},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(session::ReplyNumber(text), number) << text;
}

// ---- Login reply ------------------------------------------------------------

TEST(LoginReplyTest, ReadsTheDeviceIdentityIntoAppDataAndSettings) {
    AppData app;
    // From MAC 0012A5C0FFEE, the last two bytes, FF and EE, go into m_wLastMAC1 and m_wLastMAC2.
    const auto outcome = session::ApplyLoginReply(
        app, "Session-ID=5A17C0DE;Firmware-Version=1052;Product-ID=R41T;MAC-Address=0012A5C0FFEE;Host-Name=DVR;",
        {});
    EXPECT_EQ(outcome, session::LoginReplyOutcome::Accepted);
    EXPECT_EQ(app.SessionCookie.Get(), "5A17C0DE");
    EXPECT_EQ(app.str_FWVersion.Get(), "1052");
    EXPECT_EQ(app.str_ProductID.Get(), "R41T");
    EXPECT_EQ(app.sz_MACAddress.Get(), "0012A5C0FFEE");
    EXPECT_EQ(app.CSettingINI.m_wLastMAC1, 0xFF);
    EXPECT_EQ(app.CSettingINI.m_wLastMAC2, 0xEE);
    EXPECT_EQ(app.str_HostName.Get(), "DVR");
}

TEST(LoginReplyTest, AMacThatIsNotTwelveHexDigitsLeavesTheStoredMacAlone) {
    struct Case {
        const char* value;
        const char* text;
    };
    // Eleven digits, fourteen digits, non-hex digits, and empty. The text is kept, cut to 12
    // characters in the fourteen-digit case, but the stored bytes never change.
    const Case cases[] = {
        {"0012A5C0FFE", "0012A5C0FFE"},
        {"0012A5C0FFEE77", "0012A5C0FFEE"},
        {"0012A5C0FFZZ", "0012A5C0FFZZ"},
        {"", ""},
    };
    for (const auto& c : cases) {
        AppData app;
        app.CSettingINI.m_wLastMAC1 = 0x12;
        app.CSettingINI.m_wLastMAC2 = 0x34;
        session::ApplyLoginReply(app, std::string("Session-ID=1;MAC-Address=") + c.value + ";", {});
        EXPECT_EQ(app.sz_MACAddress.Get(), c.text) << c.value;
        EXPECT_EQ(app.CSettingINI.m_wLastMAC1, 0x12) << c.value;
        EXPECT_EQ(app.CSettingINI.m_wLastMAC2, 0x34) << c.value;
    }
}

TEST(LoginReplyTest, WithoutSessionIdNothingIsTaken) {
    // The Session-ID item is missing, spelled in another case, or has no semicolon. In each case
    // nothing is taken, not even the items before it.
    for (const char* reply : {"Firmware-Version=1052;Product-ID=R41T;", "Session-Id=5A17;Product-ID=R41T;",
                              "Firmware-Version=1052;Session-ID=77"}) {
        AppData app;
        app.SessionCookie = "old";
        app.str_FWVersion = "1000";
        EXPECT_EQ(session::ApplyLoginReply(app, reply, {}), session::LoginReplyOutcome::NoSessionId) << reply;
        EXPECT_EQ(app.SessionCookie.Get(), "old") << reply;
        EXPECT_EQ(app.str_FWVersion.Get(), "1000") << reply;
    }
}

TEST(LoginReplyTest, CookieIsCutTo63AndOtherValuesTo255) {
    AppData app;
    // The cookie is cut to 63 characters and other values to 255.
    session::ApplyLoginReply(app, "Session-ID=" + std::string(100, 'c') + ";Host-Name=" + std::string(300, 'h') + ";",
                             {});
    EXPECT_EQ(app.SessionCookie.Get(), std::string(63, 'c'));
    EXPECT_EQ(app.str_HostName.Get(), std::string(255, 'h'));
}

TEST(LoginReplyTest, ProductCheckAcceptsTheEightKnownCodesAndAnAbsentOne) {
    struct Case {
        const char* reply;
        session::LoginReplyOutcome outcome;
    };
    // With checkProduct set, a missing product is accepted. A shortened code, a lower-case code or
    // an unknown code is refused.
    const Case cases[] = {
        {"Session-ID=1;Product-ID=R41T;Host-Name=H;", session::LoginReplyOutcome::Accepted},
        {"Session-ID=1;Product-ID=G66M;Host-Name=H;", session::LoginReplyOutcome::Accepted},
        {"Session-ID=1;Product-ID=N53H;Host-Name=H;", session::LoginReplyOutcome::Accepted},
        {"Session-ID=1;Host-Name=H;", session::LoginReplyOutcome::Accepted},
        {"Session-ID=1;Product-ID=R41;Host-Name=H;", session::LoginReplyOutcome::UnsupportedProduct},
        {"Session-ID=1;Product-ID=r41t;Host-Name=H;", session::LoginReplyOutcome::UnsupportedProduct},
        {"Session-ID=1;Product-ID=X99X;Host-Name=H;", session::LoginReplyOutcome::UnsupportedProduct},
    };
    for (const auto& c : cases) {
        AppData app;
        EXPECT_EQ(session::ApplyLoginReply(app, c.reply, {.checkProduct = true}), c.outcome) << c.reply;
        // A refused product stops before the host name.
        EXPECT_EQ(app.str_HostName.Get(), c.outcome == session::LoginReplyOutcome::Accepted ? "H" : "") << c.reply;
    }
}

TEST(LoginReplyTest, TheWorkerKeepsTheMacOnlyAsText) {
    AppData app;
    // With storeMacInSettings off, the settings keep 255, the value a fresh AppData holds.
    session::ApplyLoginReply(app, "Session-ID=1;MAC-Address=0012A5C0FFEE;", {.storeMacInSettings = false});
    EXPECT_EQ(app.sz_MACAddress.Get(), "0012A5C0FFEE");
    EXPECT_EQ(app.CSettingINI.m_wLastMAC1, 255);
    EXPECT_EQ(app.CSettingINI.m_wLastMAC2, 255);
}

// ---- Device-information reply ----------------------------------------------

TEST(DeviceInfoReplyTest, SessionFactsAndTheirAbsence) {
    AppData app;
    app.dw_LifeTime = 5;
    app.by_MultiChannel = 1;
    // This reply has neither LIFETIME nor MULTICH, so the two are treated differently when absent.
    session::ApplyDeviceInfoReply(app, "VIDEOMODE=1;USERLEVEL=20;Boot-Version=B1;2041-Version=C2;FPGA-Version=F3;");
    EXPECT_EQ(app.dw_LifeTime, 5) << "an absent LIFETIME keeps the previous value";
    EXPECT_EQ(app.by_MultiChannel, 0) << "an absent MULTICH reads as 0";
    EXPECT_EQ(app.by_VideoMode, 1);
    EXPECT_EQ(app.w_UserLevel, 20);
    EXPECT_EQ(app.str_BootVersion.Get(), "B1");
    EXPECT_EQ(app.str_2041Version.Get(), "C2");
    EXPECT_EQ(app.str_FPGAVersion.Get(), "F3");

    // Both items present, with LIFETIME negative.
    session::ApplyDeviceInfoReply(app, "LIFETIME=-1;MULTICH=1;");
    EXPECT_EQ(app.dw_LifeTime, -1);
    EXPECT_EQ(app.by_MultiChannel, 1);
}

TEST(DeviceInfoReplyTest, CurrentControlDeviceByProductAndChannel) {
    struct Case {
        const char* product;
        std::uint8_t multiChannel;
        std::uint8_t channel;
        int expectedRow;  // row of the list; 0 is a slave, so 0 means nothing was made current
    };
    // Row 0 is the slave and rows 1 to 3 are masters at addresses 1 to 3. R41T with MULTICH 1 and
    // channel 2 selects row 3; R47T follows its channel, 1 or 2; the other known products select
    // row 1. An unknown product, or channel 9 with MULTICH 1, leaves the current row at 0.
    const Case cases[] = {
        {"R41T", 1, 2, 3}, {"R41T", 0, 2, 1}, {"R42T", 0, 0, 1}, {"N51H", 0, 2, 1}, {"G66M", 0, 5, 1},
        {"R47T", 0, 1, 1}, {"R47T", 0, 2, 2}, {"X99X", 0, 1, 0}, {"R41T", 1, 9, 0},
    };
    for (const auto& c : cases) {
        AppData app;
        app.str_ProductID = c.product;
        app.by_MultiChannel = c.multiChannel;
        app.CSettingINI.m_bySelectedChannel = c.channel;
        // The slave goes in first so that row 0 can never be a valid choice.
        app.C_ControlD.AddDevice(2400, 9, 8, mainwindow::kControlDeviceSlave);
        for (std::uint8_t address = 1; address <= 3; ++address)
            app.C_ControlD.AddDevice(2400, address, 8, mainwindow::kControlDeviceMaster);
        session::ChooseCurrentControlDevice(app);
        EXPECT_EQ(app.C_ControlD.Snapshot().m_byCurrent, c.expectedRow)
            << c.product << " multi " << int(c.multiChannel) << " channel " << int(c.channel);
    }
}

// ---- Against the simulated device -------------------------------------------

class DeviceExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Start());
        app.SetUiPort(&ui);
        app.CSettingINI.m_strServerName = "127.0.0.1";
        app.CSettingINI.m_wWebPort = device.Port();
        options.timing.connectTimeout = std::chrono::milliseconds(2000);
        options.timing.commandTimeout = std::chrono::milliseconds(2000);
        options.timing.sysCfgQueryTimeout = std::chrono::milliseconds(2000);
    }

    // Replaces the whole profile, so nothing carries over from an earlier case's device.
    void UseDevice(const std::string& product, const std::string& firmware, std::uint32_t capability = 0) {
        device.UpdateProfile([&](devicesim::DeviceProfile& profile) {
            profile = devicesim::DeviceProfile::ForProduct(product);
            profile.firmwareVersion = firmware;
            profile.SetCapability(capability);
        });
    }

    // A fresh application state logged in to the device as it now is.
    void LogIn() {
        // The exchanges add to the list and capability word, so each login starts them from empty.
        app.C_ControlD.Clear();
        app.dw_DeviceCapability = 0;
        ASSERT_EQ(session::RunLoginRequest(app, options), session::kLoginLoggedIn);
        device.ClearRequests();
    }

    fakes::RecordingUiPort ui;
    AppData app;
    devicesim::DeviceSimulator device;
    session::ExchangeOptions options;
};

TEST_F(DeviceExchangeTest, LoginSendsTheAccountAndMarksTheResult) {
    ASSERT_EQ(session::RunLoginRequest(app, options), session::kLoginLoggedIn);
    EXPECT_EQ(app.w_UserLevel, 30);
    EXPECT_EQ(app.SessionCookie.Get(), "5A17C0DE");
    EXPECT_EQ(app.str_ProductID.Get(), "R41T");
    const auto requests = device.RequestsFor("/Login.cgi");
    ASSERT_EQ(requests.size(), 1u);
    // The account comes from the settings AppData starts with.
    EXPECT_EQ(requests[0].target, "/Login.cgi?Username=tovik&Password=tovik");
}

TEST_F(DeviceExchangeTest, LoginResultForEachKindOfRefusal) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
        std::uint16_t result;
    };
    // In this order: the refusal for too many users must not linger into the
    // next attempt, whose device is not there at all.
    const Case cases[] = {
        {"too many users", [&] { device.UpdateProfile([](auto& p) { p.tooManyUsers = true; }); },
         [&] { device.UpdateProfile([](auto& p) { p.tooManyUsers = false; }); }, session::kLoginTooManyUsers},
        {"device not there", [&] { device.SetRefusing(true); }, [&] { device.SetRefusing(false); },
         session::kLoginNotLoggedIn},
        {"wrong password", [&] { app.CSettingINI.m_strPassword = "wrong"; },
         [&] { app.CSettingINI.m_strPassword = "tovik"; }, session::kLoginNotLoggedIn},
        {"no Session-ID", [&] { device.SetReply("/Login.cgi", devicesim::Reply::Ok("Firmware-Version=1052;")); },
         [] {}, session::kLoginNotLoggedIn},
    };
    // Each case is arranged, run and then restored, and the stored w_LoginResult must match the
    // value returned.
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_EQ(session::RunLoginRequest(app, options), c.result) << c.name;
        EXPECT_EQ(app.w_LoginResult, c.result) << c.name;
        c.restore();
    }
}

// No account can hold a text with a character Windows-1250 lacks: the login
// is refused before anything is sent, whoever asks for it.
TEST_F(DeviceExchangeTest, ALoginTextWithoutADeviceFormIsNeverSent) {
    const std::string unholdable = "\xC5\x82\xE6\xBC\xA2";  // "ł漢"
    // The unholdable text is tried in the user name and then in the password.
    for (const bool inUser : {true, false}) {
        app.CSettingINI.m_strUserName = inUser ? unholdable : "tovik";
        app.CSettingINI.m_strPassword = inUser ? "tovik" : unholdable;
        app.SessionCookie = "OLD";
        EXPECT_EQ(session::RunLoginRequest(app, options), session::kLoginNotLoggedIn) << inUser;
        // A refused login also clears the old cookie.
        EXPECT_EQ(app.SessionCookie.Get(), "") << inUser;
    }
    // Called directly, the sender also refuses: result and status are both 0, and the device has
    // recorded no request during the whole test.
    const session::LoginReply reply = session::SendLoginRequest(app, "tovik", unholdable, options);
    EXPECT_EQ(reply.result, 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(device.Requests().empty());
}

TEST_F(DeviceExchangeTest, GateTableDecidesTheCapabilityQueryAndTheNewHeader) {
    struct Case {
        const char* product;
        const char* firmware;
        bool inf;
        bool newHeader;
    };
    // Reading the rows: R41T runs the INF query from firmware 1035 and asks for the new header
    // from 1046. R47T never queries and asks for the new header from 1006. "10a" on R41T gets
    // both.
    const Case cases[] = {
        {"R41T", "1034", false, false}, {"R41T", "1035", true, false}, {"R41T", "1046", true, true},
        {"R47T", "1005", false, false}, {"R47T", "1006", false, true}, {"G66M", "1000", false, true},
        {"N51H", "1099", false, false}, {"R41T", "10a", true, true},   {"R42T", "1045", true, false},
    };
    for (const auto& c : cases) {
        UseDevice(c.product, c.firmware, 0x01);
        LogIn();
        ASSERT_TRUE(session::RunDeviceInfoExchange(app, options)) << c.product << " " << c.firmware;
        const auto queries = device.RequestsFor("/GetSysCfg.cgi");
        EXPECT_EQ(queries.size(), c.inf ? 1u : 0u) << c.product << " " << c.firmware;
        if (!queries.empty()) {
            // The query carries the size and the cookie, and the capability word the device
            // returns, 0x01, is stored.
            EXPECT_EQ(queries[0].target, "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=5A17C0DE");
            EXPECT_EQ(app.dw_DeviceCapability, 0x01u);
        }
        const auto info = device.RequestsFor("/Getdeviceinfo.cgi");
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0].Param("NEWHR").has_value(), c.newHeader) << c.product << " " << c.firmware;
        EXPECT_EQ(device.NewHeaderRequested("5A17C0DE"), c.newHeader);
        EXPECT_EQ(app.dw_NewHeaderFormat, c.newHeader ? 1u : 0u) << c.product << " " << c.firmware;
    }
}

TEST_F(DeviceExchangeTest, DeviceInfoRequestCarriesCookieResolutionQualityAndChannel) {
    app.CSettingINI.m_dwImageResolution = 2;
    app.CSettingINI.m_dwImageQuality = 1;
    app.CSettingINI.m_bySelectedChannel = 3;
    UseDevice("R41T", "1046");
    LogIn();
    ASSERT_TRUE(session::RunDeviceInfoExchange(app, options));
    const auto info = device.RequestsFor("/Getdeviceinfo.cgi");
    ASSERT_EQ(info.size(), 1u);
    // The parameters go in this order, with NEWHR=1 because R41T 1046 uses the new header.
    EXPECT_EQ(info[0].target, "/Getdeviceinfo.cgi?Cookie=5A17C0DE&RES=2&QUA=1&CH=3&NEWHR=1");
}

TEST_F(DeviceExchangeTest, ChannelClampTable) {
    struct Case {
        const char* product;
        std::uint8_t channel;
        std::uint8_t sent;
    };
    // R41T keeps channels up to 16, R42T up to 8 and R43T up to 4, and sends 0 above those. R47T
    // sends 1 unless the channel is 2. N51H and G66M pass any channel through. The value sent is
    // also written back into the settings.
    const Case cases[] = {
        {"R41T", 16, 16}, {"R41T", 17, 0}, {"R42T", 8, 8}, {"R42T", 9, 0},   {"R43T", 4, 4},
        {"R43T", 5, 0},   {"R47T", 0, 1},  {"R47T", 1, 1}, {"R47T", 2, 2},   {"R47T", 3, 1},
        {"N51H", 17, 17}, {"G66M", 5, 5},
    };
    for (const auto& c : cases) {
        UseDevice(c.product, "1050");
        LogIn();
        app.CSettingINI.m_bySelectedChannel = c.channel;
        ASSERT_TRUE(session::RunDeviceInfoExchange(app, options));
        const auto info = device.RequestsFor("/Getdeviceinfo.cgi");
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0].Param("CH"), std::to_string(c.sent)) << c.product << " " << int(c.channel);
        EXPECT_EQ(app.CSettingINI.m_bySelectedChannel, c.sent) << c.product << " " << int(c.channel);
    }
}

// A MULTICH=0 body listing count slaves, each of type 5 with protocol 0.
std::string ManySlaves(int count) {
    std::string body = "MULTICH=0;SLAVENUM=" + std::to_string(count) + ";";
    for (int i = 1; i <= count; ++i)
        body += "SID=" + std::to_string(i) + ";STYPE=5;SPROTOCOL=0;";
    return body;
}

TEST_F(DeviceExchangeTest, DeviceInfoBodiesToControlDeviceLists) {
    struct Case {
        const char* name;
        const char* product;
        const char* firmware;
        std::uint32_t capability;
        std::string body;
        std::vector<ControlDeviceEntry> devices;
        std::uint8_t retrState;
    };
    // Addresses 1 to 30; the thirty-first slave in the body is dropped.
    std::vector<ControlDeviceEntry> thirtySlaves;
    for (int i = 1; i <= 30; ++i)
        thirtySlaves.push_back({2400, static_cast<std::uint8_t>(i), 5, kSlave});
    // Entries from MID or SID carry 2400 and their id; a LINKDEVICE entry carries 0 and 0. Each
    // case name states the rule its body checks, and the last column is the expected RETR state.
    const Case cases[] = {
        {"LINKDEVICE is one master", "R41T", "1052", 0, "LIFETIME=-1;LINKDEVICE=8;", {{0, 0, 8, kMaster}}, 0},
        {"LINKDEVICE wins over MASTERNUM", "R41T", "1052", 0, "LINKDEVICE=5;MASTERNUM=1;MID=3;MTYPE=8;",
         {{0, 0, 5, kMaster}}, 0},
        {"MASTERNUM with MID and MTYPE, type 1 read as 11", "R41T", "1052", 0,
         "MASTERNUM=2;MID=3;MTYPE=1;MID=4;MTYPE=8;", {{2400, 3, 11, kMaster}, {2400, 4, 8, kMaster}}, 0},
        {"a missing MTYPE repeats the previous master's", "R41T", "1052", 0, "MASTERNUM=2;MID=3;MTYPE=8;MID=4;",
         {{2400, 3, 8, kMaster}, {2400, 4, 8, kMaster}}, 0},
        {"SLAVENUM with MULTICH 0 adds slaves, PTZ with protocol 1 is PELCO", "R41T", "1052", 0,
         "MULTICH=0;SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=1;SID=2;STYPE=5;SPROTOCOL=0;",
         {{2400, 1, 18, kSlave}, {2400, 2, 5, kSlave}}, 0},
        {"SLAVENUM with MULTICH 1 adds masters", "R41T", "1052", 0,
         "MULTICH=1;SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=0;SID=2;STYPE=5;SPROTOCOL=0;",
         {{2400, 1, 11, kMaster}, {2400, 2, 5, kMaster}}, 0},
        {"31 slaves are cut to 30", "R41T", "1052", 0, ManySlaves(31), thirtySlaves, 0},
        {"RETR from a video server with LINKDEVICE 14", "R47T", "1007", 0, "LINKDEVICE=14;RETR=1;",
         {{0, 0, 19, kMaster}}, 1},
        {"RETR after MTYPE 20 lists type 22", "R47T", "1007", 0, "MASTERNUM=1;MID=2;MTYPE=20;RETR=1;",
         {{0, 0, 22, kMaster}}, 1},
        {"RETR with another master type leaves the list empty", "R47T", "1007", 0, "LINKDEVICE=8;RETR=1;", {}, 1},
        {"RETR on a DVR 1052 with the capability bit", "R41T", "1052", 0x01, "LINKDEVICE=21;RETR=1;",
         {{0, 0, 23, kMaster}}, 1},
        {"RETR on a DVR 1052 without the capability bit is ignored", "R41T", "1052", 0x02,
         "LINKDEVICE=21;RETR=1;", {{0, 0, 21, kMaster}}, 0},
        {"RETR on a DVR 1034 needs no capability bit", "R41T", "1034", 0, "LINKDEVICE=14;RETR=1;",
         {{0, 0, 19, kMaster}}, 1},
        {"an item without its semicolon is absent", "R41T", "1052", 0, "LINKDEVICE=8", {}, 0},
    };
    for (const auto& c : cases) {
        UseDevice(c.product, c.firmware, c.capability);
        LogIn();
        device.SetReply("/Getdeviceinfo.cgi", devicesim::Reply::Ok(c.body));
        ASSERT_TRUE(session::RunDeviceInfoExchange(app, options)) << c.name;
        EXPECT_EQ(ListedDevices(app), c.devices) << c.name;
        EXPECT_EQ(app.C_ControlD.GetRetrState(), c.retrState) << c.name;
        // The RETR state is reset explicitly so the next case starts from 0.
        app.C_ControlD.SetRetrState(0);
    }
}

TEST_F(DeviceExchangeTest, AFailedOrEmptyDeviceInfoReplyAppliesNothing) {
    // An empty 200 reply and a 500 reply both fail the exchange, and neither changes the lifetime
    // or the list.
    LogIn();
    app.dw_LifeTime = 7;
    device.SetReply("/Getdeviceinfo.cgi", devicesim::Reply::Ok(""));
    EXPECT_FALSE(session::RunDeviceInfoExchange(app, options));
    device.SetReply("/Getdeviceinfo.cgi", devicesim::Reply::WithStatus(500));
    EXPECT_FALSE(session::RunDeviceInfoExchange(app, options));
    EXPECT_EQ(app.dw_LifeTime, 7);
    EXPECT_TRUE(ListedDevices(app).empty());
}

TEST_F(DeviceExchangeTest, AFailedCapabilityQueryLeavesTheWordAndTheExchangeGoesOn) {
    UseDevice("R41T", "1052", 0x01);
    LogIn();
    // A preset word, to show that a failed INF query leaves it as it was while the exchange still
    // succeeds.
    app.dw_DeviceCapability = 0x80;
    device.AddFault("/GetSysCfg.cgi", devicesim::Fault::Status(500));
    EXPECT_TRUE(session::RunDeviceInfoExchange(app, options));
    EXPECT_EQ(app.dw_DeviceCapability, 0x80u);
}

}  // namespace
