// The search and the change/reset exchanges against the simulator's search
// responder on 127.0.0.1, with free ports and shortened waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "fakes/RecordingUiPort.h"
#include "platform/SyncObjects.h"
#include "session/tools/DeviceSearch.h"
#include "session/tools/SearchTestDevices.h"
#include "simulator/DemoProfile.h"

using namespace session;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Stage = ExchangeOutcome::Stage;
using searchtest::Device;
using searchtest::FreeUdpPort;
using searchtest::HeldPort;

namespace {

// Collects what DeviceSearch reports so the test thread can wait for it and then read it. Replies
// and the outcome sit behind mutex_ and listened_ is atomic. Both events are manual-reset, so they
// stay set once signalled, and a wait that starts after the signal still succeeds.
class RecordingSearchPort : public fakes::RecordingUiPort, public DeviceSearchPort {
public:
    // Message calls go on to RecordingUiPort, which puts them in Calls(). The tests compare
    // Calls() with entries such as "msgbox:4006" and "msgtext:SendBroadCast is wrong".
    void ShowMessageBox(unsigned id) override { RecordingUiPort::ShowMessageBox(id); }
    void ShowMessageText(const std::string& text) override { RecordingUiPort::ShowMessageText(text); }
    // Every reply is kept, duplicates included; the repeated-reply test counts two entries for one
    // device.
    void DeviceReplied(const SearchRecord& reply) override {
        std::lock_guard lock(mutex_);
        replies_.push_back(reply);
    }
    // listened_ is stored before stopped_ is set, so a caller that returns from WaitStopped reads
    // the value for this search.
    void SearchStopped(bool listened) override {
        listened_ = listened;
        stopped_.Set();
    }
    // The outcome is stored under the lock before finished_ is set, so Outcome() called after
    // WaitFinished sees it.
    void ExchangeFinished(const ExchangeOutcome& outcome) override {
        {
            std::lock_guard lock(mutex_);
            outcome_ = outcome;
        }
        finished_.Set();
    }

    // Returns a copy, so the caller can read it without holding the lock while callbacks go on.
    std::vector<SearchRecord> Replies() const {
        std::lock_guard lock(mutex_);
        return replies_;
    }
    ExchangeOutcome Outcome() const {
        std::lock_guard lock(mutex_);
        return outcome_;
    }
    bool WaitStopped(std::chrono::milliseconds timeout) { return stopped_.Wait(timeout); }
    bool Listened() const { return listened_; }
    bool WaitFinished(std::chrono::milliseconds timeout) { return finished_.Wait(timeout); }

private:
    mutable std::mutex mutex_;
    std::vector<SearchRecord> replies_;
    ExchangeOutcome outcome_;
    std::atomic<bool> listened_{false};
    // Manual reset keeps the event signalled. The Stop test can therefore poll it with a zero wait
    // to show that SearchStopped was never called.
    platform::Event stopped_{platform::Event::ResetMode::Manual};
    platform::Event finished_{platform::Event::ResetMode::Manual};
};

// Each test gets a fresh reply port and a responder on the loopback address, created with port 0
// and told where to send its replies. Endpoints() later reads the responder's real port through
// Port().
class DeviceSearchNetworkTest : public ::testing::Test {
protected:
    // The table-driven tests call this again for each case, which replaces the responder and picks
    // a new reply port.
    void SetUp() override {
        // FreeUdpPort closes its socket as soon as it returns, so the port is only likely to be
        // free when the search binds it.
        replyPort_ = FreeUdpPort();
        responder_ = std::make_unique<devicesim::SearchResponder>(
            devicesim::SearchResponderOptions{"127.0.0.1", 0, replyPort_});
    }

    // A failed ASSERT here returns only from this helper; the test keeps running and fails at its
    // own later checks.
    void StartResponder() { ASSERT_TRUE(responder_->Start()); }

    // The search's broadcast goes straight to the responder on 127.0.0.1. A source port of 0 lets
    // the system choose one, and replies come back to replyPort_, the port the responder was
    // given.
    SearchEndpoints Endpoints() const {
        SearchEndpoints e;
        e.broadcastAddress = "127.0.0.1";
        e.broadcastPort = responder_->Port();
        e.sourcePort = 0;
        e.replyPort = replyPort_;
        e.localAddress = "127.0.0.1";
        return e;
    }

    // Waits that end early on an answer are long enough for a responder on a
    // loaded machine; a search still ends 2 s after its last reply.
    static platform::Timing Short() {
        platform::Timing t;
        t.searchDuration = 10000ms;
        t.searchReplyWait = 2000ms;
        t.setIpAnswerWait = 10000ms;
        t.resetAnswerWait = 10000ms;
        return t;
    }

    // A change request for the device as the form builds it after a search.
    static SearchRecord ChangeFor(const devicesim::SearchDevice& d, NetworkChange kind,
                                  const std::string& password, const std::string& newAddress) {
        // Only the MAC comes from the device; the other fields are fixed. The web port 8080 is
        // checked after an accepted change, and the password "nope" is what the wrong-password
        // cases send.
        DeviceNetworkFields f;
        f.macAddress = FormatMac(d.mac);
        f.ipAddress = newAddress;
        f.subnetMask = "255.255.255.0";
        f.gateway = "192.168.1.1";
        f.dnsServer = "192.168.1.1";
        f.webPort = 8080;
        return MakeNetworkChangeRequest(kind, f, "admin", password);
    }

    std::uint16_t replyPort_ = 0;
    std::unique_ptr<devicesim::SearchResponder> responder_;
    RecordingSearchPort port_;
};

}  // namespace

TEST_F(DeviceSearchNetworkTest, FindsEveryAnsweringDeviceWithItsFields) {
    responder_->AddDevice(Device(50, 10));
    responder_->AddDevice(Device(113, 20));
    StartResponder();
    DeviceSearch search(port_, Endpoints(), Short());
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(20s));

    const auto requests = responder_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request carries the local address, and the responder must receive exactly these bytes
    // once.
    const auto expected = MakeSearchRequest("127.0.0.1").Encode();
    EXPECT_EQ(requests[0], std::vector<std::uint8_t>(expected.begin(), expected.end()));

    SearchResultList list;
    for (const auto& reply : port_.Replies())
        list.Append(reply, 255, 255);
    ASSERT_EQ(list.Count(), 2);
    // The second reply is the list's first row.
    const SearchResultNode& top = *list.Find(list.IndexOfRow(0));
    EXPECT_EQ(SearchRowTexts(top),
              (std::array<std::string, 5>{"192.168.1.20", "00:0e:a6:01:02:14", "8020", "4CH NETWORK DVR", ""}));
    const SearchResultNode& first = *list.Find(list.IndexOfRow(1));
    EXPECT_EQ(first.ipAddress, "192.168.1.10");
    EXPECT_EQ(first.subnetMask, "255.255.255.0");
    EXPECT_EQ(first.gateway, "192.168.1.1");
    EXPECT_EQ(first.dnsServer, "192.168.1.1");
    // A search that finds devices shows no message box and no text.
    EXPECT_TRUE(port_.Calls().empty());
}

// The demo's DVR, as devicesim --demo --search answers: listed by its type.
TEST_F(DeviceSearchNetworkTest, TheDemoDeviceIsListedAsA16ChannelDvr) {
    // The MAC comes from the demo profile's "0012A5D3E401" and the address and port from the
    // loopback responder and 4321, as the expected row shows.
    responder_->AddDevice(devicesim::SearchDeviceFor(devicesim::DemoProfile(), 4321));
    StartResponder();
    DeviceSearch search(port_, Endpoints(), Short());
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(20s));
    SearchResultList list;
    for (const auto& reply : port_.Replies())
        list.Append(reply, 255, 255);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(SearchRowTexts(*list.Find(list.IndexOfRow(0))),
              (std::array<std::string, 5>{"127.0.0.1", "00:12:a5:d3:e4:01", "4321", "16CH MPEG4 DVR", ""}));
}

// Only the reply wait is shortened, to 300 ms. A stop between 300 ms and 2300 ms shows that the
// reply wait ended the search, not the 10 s search duration. Listened stays true because the reply
// socket was bound.
TEST_F(DeviceSearchNetworkTest, WithNobodyAnsweringTheSearchStopsAfterTheReplyWait) {
    StartResponder();
    platform::Timing t = Short();
    t.searchReplyWait = 300ms;
    DeviceSearch search(port_, Endpoints(), t);
    const auto start = Clock::now();
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(10s));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 2300ms) << "the reply wait, not the 10 s search time";
    EXPECT_TRUE(port_.Replies().empty());
    EXPECT_TRUE(port_.Calls().empty());
    EXPECT_TRUE(port_.Listened());
}

// The responder first sends a 40-byte datagram and then the same full reply twice. The short
// datagram never reaches DeviceReplied; the two full replies both do.
TEST_F(DeviceSearchNetworkTest, ShortDatagramsAreIgnoredAndRepeatedRepliesListedTwice) {
    responder_->AddDevice(Device(50, 10));
    responder_->SetShortDatagramFirst(40);
    responder_->SetReplyTwice(true);
    StartResponder();
    DeviceSearch search(port_, Endpoints(), Short());
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(20s));
    const auto replies = port_.Replies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(FormatIpv4(replies[1].ipAddress), "192.168.1.10");
}

// With a search duration of 0, listening ends before the device's answer arrives, so a device that
// does answer is still not reported.
TEST_F(DeviceSearchNetworkTest, ListeningStopsWhenTheSearchTimeIsUp) {
    responder_->AddDevice(Device(50, 10));
    StartResponder();
    platform::Timing t = Short();
    t.searchDuration = 0ms;
    DeviceSearch search(port_, Endpoints(), t);
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(20s));
    EXPECT_TRUE(port_.Replies().empty());
}

// HeldPort occupies the reply port on every address, so the search cannot bind it. It shows box
// 4006, reports Listened false and sends nothing, which means the bind comes before the send.
TEST_F(DeviceSearchNetworkTest, ReplyPortInUseIsReportedAndTheSearchStops) {
    StartResponder();
    HeldPort taken;
    SearchEndpoints e = Endpoints();
    e.replyPort = taken.Port();
    DeviceSearch search(port_, e, Short());
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(20s));
    EXPECT_FALSE(port_.Listened());
    EXPECT_EQ(port_.Calls(), std::vector<std::string>{"msgbox:4006"});
    EXPECT_TRUE(responder_->Requests().empty());
}

// Holding the source port makes the send fail with a text message. The search still listens for
// the whole reply wait of at least 2000 ms before it stops.
TEST_F(DeviceSearchNetworkTest, FailedBroadcastIsReportedAndTheSearchListensOn) {
    StartResponder();
    HeldPort taken;
    SearchEndpoints e = Endpoints();
    e.sourcePort = taken.Port();
    DeviceSearch search(port_, e, Short());
    const auto start = Clock::now();
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(port_.WaitStopped(20s));
    EXPECT_GE(Clock::now() - start, Short().searchReplyWait);
    EXPECT_EQ(port_.Calls(), std::vector<std::string>{"msgtext:SendBroadCast is wrong"});
}

// Default timing is used here. The test waits until the responder has seen the request, so Stop
// lands while the search is waiting. Stop must return quickly, leave the search not busy and never
// call SearchStopped.
TEST_F(DeviceSearchNetworkTest, StopEndsAWaitingSearchAtOnceAndSilently) {
    StartResponder();
    platform::Timing t;  // the full 5 s and 10 s
    DeviceSearch search(port_, Endpoints(), t);
    ASSERT_TRUE(search.StartSearch());
    ASSERT_TRUE(responder_->WaitForRequests(1, 10s));
    const auto start = Clock::now();
    search.Stop();
    EXPECT_LT(Clock::now() - start, 2000ms) << "far within the 5 s reply wait";
    EXPECT_FALSE(search.Busy());
    EXPECT_FALSE(port_.WaitStopped(0ms));
}

// For each case the expected status byte and message are: correct password gives status 1 with
// 4005 for a change and 4062 for a reset; "nope" gives 0 and 4081 for both; a fixed address gives
// 2 and 4102; a forced status of 7 gives 4004 for a change and 4061 for a reset.
TEST_F(DeviceSearchNetworkTest, ChangeAndResetAnswersGiveTheirMessages) {
    struct Case {
        const char* name;
        NetworkChange kind;
        std::string password;
        bool fixedAddress;
        std::optional<std::uint8_t> forcedStatus;
        std::uint8_t status;
        unsigned message;
    };
    const auto set = NetworkChange::SetIp;
    const auto reset = NetworkChange::Reset;
    const Case cases[] = {
        {"change done", set, "admin", false, {}, 1, 4005},
        {"reset done", reset, "admin", false, {}, 1, 4062},
        {"change wrong password", set, "nope", false, {}, 0, 4081},
        {"reset wrong password", reset, "nope", false, {}, 0, 4081},
        {"change fixed address", set, "admin", true, {}, 2, 4102},
        {"reset fixed address", reset, "admin", true, {}, 2, 4102},
        {"change failed", set, "admin", false, 7, 7, 4004},
        {"reset failed", reset, "admin", false, 7, 7, 4061},
    };
    // Each case uses its own RecordingSearchPort so that Calls() holds only that case's single
    // message, and calls SetUp() for a fresh responder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        devicesim::SearchDevice d = Device(50, 10);
        d.fixedAddress = c.fixedAddress;
        d.forcedStatus = c.forcedStatus;
        responder_->AddDevice(d);
        StartResponder();
        RecordingSearchPort port;
        DeviceSearch search(port, Endpoints(), Short());
        const SearchRecord request = ChangeFor(d, c.kind, c.password, "192.168.1.77");
        ASSERT_TRUE(search.StartExchange(c.kind, request));
        ASSERT_TRUE(port.WaitFinished(20s));
        EXPECT_EQ(port.Outcome().stage, Stage::Answered);
        EXPECT_EQ(port.Outcome().status, c.status);
        EXPECT_EQ(port.Calls(), std::vector<std::string>{"msgbox:" + std::to_string(c.message)});
        const auto requests = responder_->Requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto bytes = request.Encode();
        // The device must receive exactly the encoded change request, once.
        EXPECT_EQ(requests[0], std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

TEST_F(DeviceSearchNetworkTest, AcceptedChangeReachesTheDevice) {
    responder_->AddDevice(Device(87, 10));
    StartResponder();
    DeviceSearch search(port_, Endpoints(), Short());
    ASSERT_TRUE(search.StartExchange(NetworkChange::SetIp,
                                     ChangeFor(Device(87, 10), NetworkChange::SetIp, "admin", "192.168.1.77")));
    ASSERT_TRUE(port_.WaitFinished(20s));
    const auto devices = responder_->Devices();
    EXPECT_EQ(devices[0].ipAddress, (std::array<std::uint8_t, 4>{192, 168, 1, 77}));
    EXPECT_EQ(devices[0].webPort, 8080);
}

// The responder is told not to answer changes. Each kind must time out after its own wait, 250 ms
// for SetIp and 150 ms for Reset, and end as NoAnswer with box 4064.
TEST_F(DeviceSearchNetworkTest, UnansweredChangeAndResetTimeOut) {
    struct Case {
        NetworkChange kind;
        std::chrono::milliseconds wait;
    };
    for (const Case c : {Case{NetworkChange::SetIp, 250ms}, Case{NetworkChange::Reset, 150ms}}) {
        SetUp();
        responder_->AddDevice(Device(50, 10));
        responder_->SetAnswerChanges(false);
        StartResponder();
        platform::Timing t = Short();
        t.setIpAnswerWait = 250ms;
        t.resetAnswerWait = 150ms;
        RecordingSearchPort port;
        DeviceSearch search(port, Endpoints(), t);
        const auto start = Clock::now();
        ASSERT_TRUE(search.StartExchange(c.kind, ChangeFor(Device(50, 10), c.kind, "admin", "192.168.1.77")));
        ASSERT_TRUE(port.WaitFinished(20s));
        const auto took = Clock::now() - start;
        EXPECT_GE(took, c.wait);
        // Allows 2 s of slack on a loaded machine.
        EXPECT_LT(took, c.wait + 2000ms) << "the wait set, not the usual 7 s or 12 s";
        EXPECT_EQ(port.Outcome().stage, Stage::NoAnswer);
        EXPECT_EQ(port.Calls(), std::vector<std::string>{"msgbox:4064"});
    }
}

// An 18-byte datagram arrives first, yet the exchange still ends Answered with the reset-done box
// 4062. The full answer that follows the short datagram is the one taken.
TEST_F(DeviceSearchNetworkTest, ShortDatagramIsNoAnswer) {
    devicesim::SearchDevice d = Device(50, 10);
    responder_->AddDevice(d);
    responder_->SetShortDatagramFirst(18);
    StartResponder();
    DeviceSearch search(port_, Endpoints(), Short());
    ASSERT_TRUE(search.StartExchange(NetworkChange::Reset,
                                     ChangeFor(d, NetworkChange::Reset, "admin", "192.168.1.10")));
    ASSERT_TRUE(port_.WaitFinished(20s));
    EXPECT_EQ(port_.Outcome().stage, Stage::Answered);
    EXPECT_EQ(port_.Calls(), std::vector<std::string>{"msgbox:4062"});
}

// With the reply port held, the exchange ends at NoBind with box 4014, and the responder receives
// no request.
TEST_F(DeviceSearchNetworkTest, ChangeWithItsReplyPortInUseSendsNothing) {
    devicesim::SearchDevice d = Device(50, 10);
    responder_->AddDevice(d);
    StartResponder();
    HeldPort taken;
    SearchEndpoints e = Endpoints();
    e.replyPort = taken.Port();
    DeviceSearch search(port_, e, Short());
    ASSERT_TRUE(search.StartExchange(NetworkChange::SetIp,
                                     ChangeFor(d, NetworkChange::SetIp, "admin", "192.168.1.77")));
    ASSERT_TRUE(port_.WaitFinished(20s));
    EXPECT_EQ(port_.Outcome().stage, Stage::NoBind);
    EXPECT_EQ(port_.Calls(), std::vector<std::string>{"msgbox:4014"});
    EXPECT_TRUE(responder_->Requests().empty());
}
