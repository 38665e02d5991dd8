// The login dialog's attempt and its two threads, against the simulated device.
#include "session/login/LoginThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "fakes/CallLog.h"
#include "fakes/FakeNameServer.h"
#include "session/AppData.h"
#include "session/login/LoginExchange.h"
#include "simulator/DeviceSimulator.h"

using namespace std::chrono_literals;
using namespace session;
using devicesim::DeviceProfile;
using devicesim::DeviceSimulator;
using devicesim::Fault;
using devicesim::Reply;

namespace {

// Fixture for the dialog's login: a simulated device started per test, the application data the
// attempt writes into, and the timing handed to every attempt.
class LoginThreadTest : public ::testing::Test {
protected:
    // Start must succeed before Fields() can read device.Port(). The 1 s connect and 2 s command
    // time-outs keep failing cases short, and the login result starts at kLoginNotLoggedIn so each
    // test sees only what the attempt changed.
    void SetUp() override {
        ASSERT_TRUE(device.Start());
        timing.connectTimeout = 1000ms;
        timing.commandTimeout = 2000ms;
        app.w_LoginResult = kLoginNotLoggedIn;
    }
    // Fields are given as server, user, password and port text, all aimed at the local simulator.
    // The user/password pair "tovik"/"tovik" is the one the simulator accepts, so only the
    // password is varied.
    LoginFields Fields(std::string password = "tovik") const {
        return {"127.0.0.1", "tovik", std::move(password), std::to_string(device.Port())};
    }

    DeviceSimulator device;
    AppData app;
    platform::Timing timing;
};

}  // namespace

// The expected facts are the simulator's default profile. The MAC "0012A5C0FFEE" ends in "FF" and
// "EE", which land in m_wLastMAC1 as 0xFF and m_wLastMAC2 as 0xEE. The typed user, password and
// port go into the settings.
TEST_F(LoginThreadTest, AcceptedLoginLeavesTheFieldsAndTheDevicesFacts) {
    ASSERT_EQ(RunDialogLogin(app, Fields(), timing), 0);

    EXPECT_EQ(app.w_LoginResult.load(), kLoginLoggedIn);
    EXPECT_EQ(app.SessionCookie.Get(), "5A17C0DE");
    EXPECT_EQ(app.str_FWVersion.Get(), "1052");
    EXPECT_EQ(app.str_ProductID.Get(), "R41T");
    EXPECT_EQ(app.sz_MACAddress.Get(), "0012A5C0FFEE");
    EXPECT_EQ(app.CSettingINI.m_wLastMAC1.load(), 0xFF);
    EXPECT_EQ(app.CSettingINI.m_wLastMAC2.load(), 0xEE);
    EXPECT_EQ(app.str_HostName.Get(), "DVR");
    EXPECT_EQ(app.CSettingINI.m_strUserName.Get(), "tovik");
    EXPECT_EQ(app.CSettingINI.m_strPassword.Get(), "tovik");
    EXPECT_EQ(app.CSettingINI.m_wWebPort.load(), device.Port());

    // The dialog's login is a single request carrying both texts in its query. It does not ask for
    // device information.
    const auto requests = device.RequestsFor("/Login.cgi");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/Login.cgi?Username=tovik&Password=tovik");
    EXPECT_TRUE(device.RequestsFor("/Getdeviceinfo.cgi").empty());
}

// Each case maps a device behaviour to the selector the attempt returns for LoginFailureText, or 0
// for an accepted login.
TEST_F(LoginThreadTest, EachRefusalSelectsItsFailureText) {
    struct Case {
        const char* name;
        std::function<void(DeviceSimulator&)> setUp;
        std::string password;
        int failure;  // 0: accepted
    };
    // A reply without a product code is still accepted, and so is a 600-byte host name that makes
    // the reply longer than 256 bytes. A missing session id, an empty body, status 500 and a
    // refused connection all give selector 1.
    const Case cases[] = {
        {"wrong password", [](DeviceSimulator&) {}, "wrong", 1},
        {"too many users", [](DeviceSimulator& d) { d.UpdateProfile([](DeviceProfile& p) { p.tooManyUsers = true; }); },
         "tovik", 2},
        {"unknown product", [](DeviceSimulator& d) { d.UpdateProfile([](DeviceProfile& p) { p.productId = "X99Z"; }); },
         "tovik", 3},
        {"no product code is accepted",
         [](DeviceSimulator& d) { d.SetReply("/Login.cgi", Reply::Ok("Session-ID=77;Firmware-Version=1052;")); },
         "tovik", 0},
        {"no session id", [](DeviceSimulator& d) { d.SetReply("/Login.cgi", Reply::Ok("Product-ID=R41T;")); },
         "tovik", 1},
        {"empty reply", [](DeviceSimulator& d) { d.SetReply("/Login.cgi", Reply::Ok("")); }, "tovik", 1},
        {"server error", [](DeviceSimulator& d) { d.AddFault("/Login.cgi", Fault::Status(500)); }, "tovik", 1},
        {"reply longer than 256 bytes",
         [](DeviceSimulator& d) { d.UpdateProfile([](DeviceProfile& p) { p.hostName = std::string(600, 'h'); }); },
         "tovik", 0},
        {"nothing listening", [](DeviceSimulator& d) { d.SetRefusing(true); }, "tovik", 1},
    };
    // Every case gets its own started simulator and its own application data, so no profile
    // change, reply or fault carries over to the next case.
    for (const auto& c : cases) {
        DeviceSimulator fresh;
        ASSERT_TRUE(fresh.Start());
        c.setUp(fresh);
        AppData attempt;
        attempt.w_LoginResult = kLoginNotLoggedIn;
        const LoginFields fields{"127.0.0.1", "tovik", c.password, std::to_string(fresh.Port())};
        EXPECT_EQ(RunDialogLogin(attempt, fields, timing), c.failure) << c.name;
        // Only an accepted attempt marks the data logged in. Every refusal leaves
        // kLoginNotLoggedIn.
        EXPECT_EQ(attempt.w_LoginResult.load(), c.failure == 0 ? kLoginLoggedIn : kLoginNotLoggedIn) << c.name;
        // The typed fields stay in the settings whatever the outcome.
        EXPECT_EQ(attempt.CSettingINI.m_strPassword.Get(), c.password) << c.name;
    }
}

// The device decodes nothing and keeps its accounts in Windows-1250, so the
// typed texts go on the request line in that form and otherwise unchanged:
// "+" stays "+", "&" stays "&", "ł" is the one byte 0xB3.
TEST_F(LoginThreadTest, TheAccountGoesOnTheRequestLineAsTheDeviceReadsIt) {
    // The typed texts are given in UTF-8. The device-side texts are the same account in
    // Windows-1250, for example "Ż" as 0xAF and "ł" as 0xB3.
    struct Case {
        std::string user, password;              // as typed (UTF-8)
        std::string deviceUser, devicePassword;  // as the device holds them
        std::string requestLine;
        // This is left empty in the second case, because the device takes the request's second "&"
        // as the end of the password and may refuse it.
        std::optional<int> failure;  // not looked at where the device splits the password at its "&"
    };
    const Case cases[] = {
        {"\xC5\xBB" "aneta", "e2e+Pw\xC5\x82", "\xAF" "aneta", "e2e+Pw\xB3",
         "GET /Login.cgi?Username=\xAF" "aneta&Password=e2e+Pw\xB3 HTTP/1.1", 0},
        {"tovik", "e2e+Pw7&\xC5\x82", "tovik", "e2e+Pw7&\xB3",
         "GET /Login.cgi?Username=tovik&Password=e2e+Pw7&\xB3 HTTP/1.1", std::nullopt},
    };
    // The fixture's device is reused: each pass clears the recorded requests and replaces the
    // account, so exactly one login request is checked per case.
    for (const auto& c : cases) {
        device.ClearRequests();
        device.UpdateProfile([&](DeviceProfile& p) {
            p.userName = c.deviceUser;
            p.password = c.devicePassword;
        });
        const int failure = RunDialogLogin(app, {"127.0.0.1", c.user, c.password, std::to_string(device.Port())},
                                           timing);
        // Skipped when the case gives no expected failure.
        if (c.failure) {
            EXPECT_EQ(failure, *c.failure) << c.requestLine;
        }
        const auto requests = device.RequestsFor("/Login.cgi");
        ASSERT_EQ(requests.size(), 1u);
        // The whole raw request line is compared, method and HTTP version included. Any
        // percent-encoding or re-encoding of the texts would therefore fail here.
        EXPECT_EQ(requests[0].requestLine, c.requestLine);
    }
}

// The product is refused (selector 3) only after the reply has been read. The cookie, the firmware
// version and even the refused product id stay in the application data.
TEST_F(LoginThreadTest, RefusedProductKeepsWhatTheReplyGaveBeforeIt) {
    device.UpdateProfile([](DeviceProfile& p) { p.productId = "X99Z"; });
    ASSERT_EQ(RunDialogLogin(app, Fields(), timing), 3);
    EXPECT_EQ(app.SessionCookie.Get(), "5A17C0DE");
    EXPECT_EQ(app.str_FWVersion.Get(), "1052");
    EXPECT_EQ(app.str_ProductID.Get(), "X99Z");
}

// The succeeded report records "caller" if it runs on the test's own thread, so an entry of
// "succeeded" shows the attempt ran elsewhere. One LoginThread is started twice, once per report.
TEST_F(LoginThreadTest, ThreadReportsItsEndOnItsOwnThread) {
    fakes::CallLog events;
    const auto caller = std::this_thread::get_id();
    LoginThread thread(app, timing);
    LoginThread::Reports reports;
    reports.succeeded = [&] { events.Add(std::this_thread::get_id() == caller ? "caller" : "succeeded"); };
    reports.failed = [&](int failure) { events.Add("failed " + std::to_string(failure)); };

    ASSERT_TRUE(thread.Start(Fields(), reports));
    // Waiting for the first report before the second Start keeps the two attempts apart and fixes
    // the order of the log.
    ASSERT_TRUE(events.WaitForCount(1));
    ASSERT_TRUE(thread.Start(Fields("wrong"), reports));
    ASSERT_TRUE(events.WaitForCount(2));
    thread.Stop();
    EXPECT_EQ(events.Calls(), (std::vector<std::string>{"succeeded", "failed 1"}));
}

// Escape or a second press stops the attempt from the GUI thread: it ends at
// once, also while the name server keeps the look-up waiting.
TEST_F(LoginThreadTest, AnAbandonedAttemptEndsAtOnceAndReportsNothing) {
    // The fake name server never answers this name, so a look-up of it waits indefinitely.
    fakes::FakeNameServer names;
    names.Silence("silent-dvr.test");
    // reached returns true once the attempt is blocked in the wait the stop has to cut short.
    struct Case {
        const char* name;
        std::string server;
        std::function<bool()> reached;  // the attempt waits where the stop must cut it short
    };
    const Case cases[] = {
        {"silent device", "127.0.0.1", [&] { return device.WaitForRequests(1, 10000ms); }},
        {"silent name server", "silent-dvr.test", [&] { return names.Asked().WaitForCount(1); }},
    };
    // The login request gets no answer. With the 10 s command time-out, ending on its own would
    // take 10 s, so a stop well under 2 s proves the cut.
    device.AddFault("/Login.cgi", Fault::Silence(), -1);
    timing.commandTimeout = 10000ms;
    for (const auto& c : cases) {
        fakes::CallLog events;
        LoginThread thread(app, timing);
        LoginThread::Reports reports;
        reports.succeeded = [&] { events.Add("succeeded"); };
        reports.failed = [&](int failure) { events.Add("failed"); };
        reports.wrongAddress = [&] { events.Add("wrong address"); };
        LoginFields fields = Fields();
        fields.server = c.server;
        ASSERT_TRUE(thread.Start(fields, reports)) << c.name;
        ASSERT_TRUE(c.reached()) << c.name;

        const auto start = std::chrono::steady_clock::now();
        thread.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << c.name << ": far within the 10 s";
        EXPECT_FALSE(thread.Running()) << c.name;
        // After Stop, no report of any kind may arrive within 100 ms.
        EXPECT_FALSE(events.WaitForCount(1, 100ms)) << c.name;
    }
    // The look-up was asked once and is still unanswered, so Stop did not wait for it.
    EXPECT_EQ(names.Asked().Count("silent-dvr.test"), 1) << "the look-up is still unanswered";
}

// Four ticks at a 20 ms period take about 60 ms when the first tick comes at once. After Stop, no
// further tick may come within 80 ms, which is four periods.
TEST(AnimateThreadTest, TicksAtOnceThenEveryPeriodUntilStopped) {
    fakes::CallLog ticks;
    AnimateThread animate;
    ASSERT_TRUE(animate.Start(20ms, [&] { ticks.Add("tick"); }));
    ASSERT_TRUE(ticks.WaitForCount(4));
    animate.Stop();
    const std::size_t count = ticks.Calls().size();
    EXPECT_FALSE(ticks.WaitForCount(count + 1, 80ms));
    EXPECT_FALSE(animate.Running());
}
