// The simulator driven by a plain socket client through each reply and fault.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/DemoProfile.h"
#include "simulator/DeviceSimulator.h"
#include "simulator/SearchResponder.h"
#include "simulator/VideoStream.h"

using namespace std::chrono_literals;
using devicesim::Bytes;
using devicesim::DeviceProfile;
using devicesim::DeviceSimulator;
using devicesim::Fault;
using devicesim::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// One exchange's outcome as the client saw it; every field keeps its default when the connect
// fails.
struct Received {
    bool connected = false;
    std::string bytes;
    bool closedByDevice = false;        // false: we gave up waiting
    // Time from just before the send to the return of the first recv that brought bytes; it stays
    // zero when nothing arrived.
    Clock::duration firstByteAfter{};
};

// Sends the bytes on a new connection and reads until the device closes or
// nothing comes for `quiet`.
Received Exchange(std::uint16_t port, const std::string& request, std::chrono::milliseconds quiet = 2000ms) {
    Received result;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connect leaves `connected` false and returns at once; the refusing test relies on
    // this.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return result;
    }
    result.connected = true;
    // The clock starts before the send, so `firstByteAfter` includes the send itself.
    auto start = Clock::now();
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Each recv appends at most this many bytes; a longer reply arrives over several turns of the
    // loop.
    char buffer[65536];
    // The loop ends either on a close by the device or on a quiet spell; the quiet period restarts
    // after every read, so a slow trickle can keep the exchange going well past `quiet`.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A timeout (0) or a poll error ends the loop with `closedByDevice` still false; this is
        // how the Silence fault is told apart from a close.
        if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0)
            break;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // recv returns 0 on an orderly close, and a negative value on errors such as a reset; both
        // count as a close by the device.
        if (got <= 0) {
            result.closedByDevice = true;
            break;
        }
        // Only the first chunk sets the time, because after it `bytes` is no longer empty.
        if (result.bytes.empty())
            result.firstByteAfter = Clock::now() - start;
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

// Builds a GET in a fixed header order: Accept, then Content-Length when there is a body, then
// Host and Connection. For example, Get("/x", "abc") adds "Content-Length: 3" and ends with the
// blank line followed by "abc".
std::string Get(const std::string& target, const std::string& body = {}) {
    // The blank before the CRLF on the Accept line is part of the request; the login test expects
    // it back in the logged header lines.
    std::string text = "GET " + target + " HTTP/1.1\r\nAccept: */* \r\n";
    if (!body.empty())
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "Host: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n" + body;
}

// Everything after the first blank line; a reply without one (silence, a cut header) gives an
// empty body.
std::string BodyOf(const std::string& reply) {
    std::size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

// Text up to the first CRLF. With no CRLF, find returns npos and substr takes the whole reply, so
// an empty reply gives "".
std::string StatusLineOf(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

// Each test gets a newly started device; the assertion in SetUp stops the test when Start fails.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.Start()); }
    std::uint16_t port() const { return device.Port(); }
    // Logs in with the credentials the simulator accepts. The session it opens is what the later
    // "Cookie=5A17C0DE" requests rely on; most callers ignore the returned body.
    std::string Login() {
        return BodyOf(Exchange(port(), Get("/Login.cgi?Username=tovik&Password=tovik")).bytes);
    }
    DeviceSimulator device;
};

}  // namespace

// Start(2) opens two ports. Each must lie in 1..9999 and answer, and the request log must record
// the port each request came in on.
TEST_F(SimulatorTest, ListensBelowPort10000AndOnSeveralPortsWhenAsked) {
    DeviceSimulator two;
    ASSERT_TRUE(two.Start(2));
    for (std::uint16_t p : two.Ports()) {
        EXPECT_GE(p, 1);
        EXPECT_LE(p, 9999);
        EXPECT_EQ(StatusLineOf(Exchange(p, Get("/Setbrcssa.cgi")).bytes), "HTTP/1.1 200 OK");
    }
    // One request per port, logged in the order they were sent.
    ASSERT_EQ(two.Requests().size(), 2u);
    EXPECT_EQ(two.Requests()[0].port, two.Port(0));
    EXPECT_EQ(two.Requests()[1].port, two.Port(1));
    EXPECT_NE(two.Port(0), two.Port(1));
}

TEST_F(SimulatorTest, LoginRecordsEveryRequestByteAndAnswersTheLoginItems) {
    const std::string request = Get("/Login.cgi?Username=tovik&Password=tovik");
    Received reply = Exchange(port(), request);
    // The device closes after its reply even though the request asked for Keep-Alive.
    EXPECT_TRUE(reply.closedByDevice);
    // Content-Length 97 is the body's length: 20 + 22 + 16 + 25 + 14 bytes for the five items.
    EXPECT_EQ(reply.bytes,
              "HTTP/1.1 200 OK\r\nContent-Length: 97\r\nContent-Type: text/plain\r\n\r\n"
              "Session-ID=5A17C0DE;Firmware-Version=1052;Product-ID=R41T;MAC-Address=0012A5C0FFEE;Host-Name=DVR;");

    auto log = device.Requests();
    ASSERT_EQ(log.size(), 1u);
    // `raw` holds the request bytes exactly as sent.
    EXPECT_EQ(log[0].raw, request);
    EXPECT_EQ(log[0].requestLine, "GET /Login.cgi?Username=tovik&Password=tovik HTTP/1.1");
    // Header lines are kept without their CRLF and with trailing blanks intact; the blank line
    // that ends the header is not among them.
    EXPECT_EQ(log[0].headerLines,
              (std::vector<std::string>{"Accept: */* ", "Host: 127.0.0.1", "Connection: Keep-Alive"}));
    // `path` is the target with its query string removed.
    EXPECT_EQ(log[0].path, "/Login.cgi");
    EXPECT_EQ(log[0].Param("Username"), "tovik");
    EXPECT_TRUE(device.IsSession("5A17C0DE"));
}

TEST_F(SimulatorTest, LoginRefusesAWrongPasswordAndTooManyUsers) {
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Login.cgi?Username=tovik&Password=x")).bytes),
              "HTTP/1.1 401 Unauthorized");
    // The device decodes nothing: "%76" is not a "v".
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Login.cgi?Username=to%76ik&Password=tovik")).bytes),
              "HTTP/1.1 401 Unauthorized");
    // With tooManyUsers set, even the right credentials get 202, and no session is opened.
    device.UpdateProfile([](DeviceProfile& p) { p.tooManyUsers = true; });
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Login.cgi?Username=tovik&Password=tovik")).bytes),
              "HTTP/1.1 202 Accepted");
    EXPECT_FALSE(device.IsSession("5A17C0DE"));
}

TEST_F(SimulatorTest, DeviceInformationNeedsTheSessionAndRemembersTheNewHeader) {
    // Before any login the cookie names no session, so the device refuses it.
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Getdeviceinfo.cgi?Cookie=5A17C0DE&RES=0")).bytes),
              "HTTP/1.1 401 Unauthorized");
    // Masters are (MID, MTYPE) pairs and slaves are (SID, STYPE, SPROTOCOL) triples. They appear
    // in this order in the reply, masters before RETR and slaves after the version items.
    device.UpdateProfile([](DeviceProfile& p) {
        p.masters = {{1, 14}, {2, 1}};
        p.retr = 1;
        p.slaves = {{1, 1, 1}, {2, 5, 0}};
        p.fpgaVersion.reset();
    });
    Login();
    // NEWHR=1 asks the device to mark this session as wanting the new header.
    Received reply = Exchange(port(), Get("/Getdeviceinfo.cgi?Cookie=5A17C0DE&RES=0&QUA=2&CH=1&NEWHR=1"));
    EXPECT_EQ(BodyOf(reply.bytes),
              "LIFETIME=-1;MULTICH=0;MASTERNUM=2;MID=1;MTYPE=14;MID=2;MTYPE=1;RETR=1;VIDEOMODE=0;USERLEVEL=30;"
              "Boot-Version=1001;2041-Version=1002;SLAVENUM=2;SID=1;STYPE=1;SPROTOCOL=1;SID=2;STYPE=5;SPROTOCOL=0;");
    EXPECT_TRUE(device.NewHeaderRequested("5A17C0DE"));
    // A later request without NEWHR clears the mark again.
    Exchange(port(), Get("/Getdeviceinfo.cgi?Cookie=5A17C0DE&RES=0"));
    EXPECT_FALSE(device.NewHeaderRequested("5A17C0DE"));

    // Setting linkDevice adds a LINKDEVICE item just before RETR.
    device.UpdateProfile([](DeviceProfile& p) { p.linkDevice = 14; });
    EXPECT_NE(BodyOf(Exchange(port(), Get("/Getdeviceinfo.cgi?Cookie=5A17C0DE")).bytes).find("LINKDEVICE=14;RETR=1;"),
              std::string::npos);
}

// Each block is filled with its own byte, 0xA0 + option, so its place in the concatenation can be
// read back. Option 12, the online block, must come last in every family: R41T places it at 2044,
// the others at 1136.
TEST(SimulatorProfileTest, AllBlocksFollowTheFamilysOrderThenOnline) {
    struct Case {
        const char* product;
        std::size_t onlineOffset;
        std::vector<std::pair<int, std::size_t>> blockAt;  // option, offset
    };
    const Case cases[] = {
        {"R41T", 2044, {{0, 0}, {6, 820}, {9, 960}, {11, 1096}, {13, 1120}, {14, 1892}, {15, 1912}}},
        {"R47T", 1136, {{0, 0}, {6, 820}, {9, 960}, {11, 1096}, {16, 1120}}},
        {"N52H", 1136, {{16, 1120}}},
        {"G66M", 1136, {{16, 1120}}},
    };
    for (const Case& c : cases) {
        DeviceProfile profile = DeviceProfile::ForProduct(c.product);
        // Block sizes come from kOptionBlocks, except option 12, which is given 96 bytes.
        for (int option = 0; option < 17; ++option)
            profile.blocks[option] = Bytes(option == 12 ? 96 : devicesim::kOptionBlocks[option].size,
                                           static_cast<std::uint8_t>(0xA0 + option));
        Bytes all = profile.AllBlocks();
        // The total is the online offset plus 96, so nothing follows the online block.
        ASSERT_EQ(all.size(), c.onlineOffset + 96) << c.product;
        EXPECT_EQ(all[c.onlineOffset], 0xA0 + 12) << c.product;
        for (auto [option, offset] : c.blockAt) {
            // The first and the last byte of each block are checked at its expected offset, which
            // catches a block that is shifted or the wrong size.
            EXPECT_EQ(all[offset], 0xA0 + option) << c.product << " option " << option;
            EXPECT_EQ(all[offset + devicesim::kOptionBlocks[option].size - 1], 0xA0 + option) << c.product;
        }
    }
}

TEST_F(SimulatorTest, ConfigurationBlocksAreReadStoredAndReadBack) {
    // The capability is expected in the INF block, little-endian at offset 20: 0x01020304 becomes
    // the bytes 04 03 02 01.
    device.UpdateProfile([](DeviceProfile& p) { p.SetCapability(0x01020304); });
    Login();
    std::string inf = BodyOf(Exchange(port(), Get("/GetSysCfg.cgi?Option=INF&Size=44&Cookie=5A17C0DE")).bytes);
    ASSERT_EQ(inf.size(), 44u);
    EXPECT_EQ(inf.substr(20, 4), std::string("\x04\x03\x02\x01", 4));
    // For the default profile, Option=ALL answers 2044 bytes.
    EXPECT_EQ(BodyOf(Exchange(port(), Get("/GetSysCfg.cgi?Option=ALL&Size=0&Cookie=5A17C0DE")).bytes).size(), 2044u);

    std::string dns("\x0a\x00\x00\x01\x08\x08\x08\x08\x00\x00\x00\x01", 12);
    // SetSysCfg takes the new block from the request body, and the block is read back unchanged
    // below.
    Received stored = Exchange(port(), Get("/SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=5A17C0DE", dns));
    EXPECT_EQ(StatusLineOf(stored.bytes), "HTTP/1.1 200 OK");
    EXPECT_EQ(device.RequestsFor("/SetSysCfg.cgi").at(0).body, dns);
    EXPECT_EQ(BodyOf(Exchange(port(), Get("/GetSysCfg.cgi?Option=DNS&Size=12&Cookie=5A17C0DE")).bytes), dns);

    // An unknown option name gets 400, and a request with no cookie gets 401.
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/GetSysCfg.cgi?Option=NOPE&Cookie=5A17C0DE")).bytes),
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/GetSysCfg.cgi?Option=INF&Size=44")).bytes),
              "HTTP/1.1 401 Unauthorized");
}

TEST_F(SimulatorTest, ChannelAndRebootChangeTheDeviceAndRebootAnswersNothing) {
    Login();
    Exchange(port(), Get("/SetChannel.cgi?Cookie=5A17C0DE&CH=3"));
    EXPECT_EQ(device.State().channel, 3);
    // Reboot counts a reboot and closes the connection without sending a single byte.
    Received reboot = Exchange(port(), Get("/Reboot.cgi?Cookie=5A17C0DE"));
    EXPECT_TRUE(reboot.closedByDevice);
    EXPECT_EQ(reboot.bytes, "");
    EXPECT_EQ(device.State().reboots, 1);
}

// A recorder's colour commands read and change the colours of the channel shown where its
// camera page reads them (the live block), so the colour dialog and the page agree.
TEST(SimulatorColourTest, ARecordersColoursAreThoseOfTheChannelOnItsCameraPage) {
    DeviceSimulator device(devicesim::DemoProfile());
    ASSERT_TRUE(device.Start());
    const auto send = [&](const std::string& target) { return BodyOf(Exchange(device.Port(), Get(target)).bytes); };
    send("/Login.cgi?Username=tovik&Password=tovik");
    // Before any change, each colour value is 128.
    EXPECT_EQ(send("/GetColor.cgi?Cookie=5A17C0DE"), "BRI=128;HUE=128;CON=128;");
    send("/SetChannel.cgi?Cookie=5A17C0DE&CH=3");
    // The parameters are accepted in any order, while the reply always lists BRI, HUE, CON.
    send("/SetColor.cgi?Cookie=5A17C0DE&CON=90&BRI=10&HUE=200");
    EXPECT_EQ(send("/GetColor.cgi?Cookie=5A17C0DE"), "BRI=10;HUE=200;CON=90;");
    const Bytes live = device.Profile().Block(13);
    // The live block holds one byte per channel for brightness from offset 4, for contrast from 20
    // and for hue from 36. Channel 3 is index 2, hence bytes 6, 22 and 38.
    EXPECT_EQ(live[4 + 2], 10);
    EXPECT_EQ(live[20 + 2], 90);
    EXPECT_EQ(live[36 + 2], 200);
    EXPECT_EQ(live[4], 128);  // channel 1 keeps its own
    // CH=0 is the multi-channel view, and reading colours there returns channel 1's untouched
    // values.
    send("/SetChannel.cgi?Cookie=5A17C0DE&CH=0");  // the multi-channel view: channel 1's
    EXPECT_EQ(send("/GetColor.cgi?Cookie=5A17C0DE"), "BRI=128;HUE=128;CON=128;");
}

// The search responder answers (over the loopback) only what comes from this machine: its
// loopback and its own interfaces' addresses; a search from another host goes unanswered.
TEST(SimulatorSearchTest, OnlyThisMachinesAddressesAreAnswered) {
    // inet_addr gives the address in network byte order, which is the form IsThisMachine is given;
    // any 127.x.y.z address counts as this machine.
    EXPECT_TRUE(devicesim::IsThisMachine(::inet_addr("127.0.0.1")));
    EXPECT_TRUE(devicesim::IsThisMachine(::inet_addr("127.1.2.3")));
    EXPECT_FALSE(devicesim::IsThisMachine(::inet_addr("192.0.2.1")));  // an address kept for documentation
    EXPECT_FALSE(devicesim::IsThisMachine(::inet_addr("255.255.255.255")));
}

// devicesim --search answers as its product: the recorders with their own
// type codes, every other product as a video server.
TEST(SimulatorSearchTest, TheSearchReplyCarriesTheProductsType) {
    const struct {
        DeviceProfile profile;
        std::uint8_t type;
    } cases[] = {
        {devicesim::DemoProfile(), 87},          {DeviceProfile::ForProduct("R41T"), 87},
        {DeviceProfile::ForProduct("R42T"), 85}, {DeviceProfile::ForProduct("R43T"), 83},
        {DeviceProfile::ForProduct("R47T"), 50}, {DeviceProfile::ForProduct("N52H"), 50},
        {DeviceProfile::ForProduct("G66M"), 50},
    };
    for (const auto& c : cases) {
        const auto device = devicesim::SearchDeviceFor(c.profile, 4321);
        const auto reply = devicesim::SearchResponder::SearchReply(device);
        EXPECT_EQ(reply[17], c.type) << c.profile.productId;
        EXPECT_EQ(reply[72] | reply[73] << 8, 4321) << c.profile.productId;
        EXPECT_EQ((std::vector<std::uint8_t>(reply.begin() + 56, reply.begin() + 60)),
                  (std::vector<std::uint8_t>{127, 0, 0, 1}));
    }
    EXPECT_EQ(devicesim::SearchDeviceFor(devicesim::DemoProfile(), 80).mac,
              (std::array<std::uint8_t, 6>{0x00, 0x12, 0xA5, 0xD3, 0xE4, 0x01}));
}

// devicesim --alarms FIRST,EVERY,LENGTH, in seconds; anything else is refused.
TEST(SimulatorAlarmTest, TheAlarmOptionTakesThreeTimesWithEventsShorterThanTheirPeriod) {
    // The three values are seconds and may be fractional; they become milliseconds, so 2.5 gives
    // 2500ms.
    const auto schedule = devicesim::ParseAlarmSchedule("20,45,5");
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->first, 20000ms);
    EXPECT_EQ(schedule->every, 45000ms);
    EXPECT_EQ(schedule->length, 5000ms);
    const auto quick = devicesim::ParseAlarmSchedule("0,2.5,0.25");
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->first, 0ms);
    EXPECT_EQ(quick->every, 2500ms);
    EXPECT_EQ(quick->length, 250ms);
    // Refused: the wrong number of fields; a length that is not shorter than the period
    // ("20,45,45") or is zero; a negative value; text; an empty field; trailing characters; a
    // blank inside a field.
    for (const char* bad : {"", "20", "20,45", "20,45,5,1", "20,45,45", "20,45,0", "-1,45,5", "a,45,5", "20,,5",
                            "20,45,5x", "20, 45,5x"})
        EXPECT_FALSE(devicesim::ParseAlarmSchedule(bad)) << bad;
}

TEST_F(SimulatorTest, EveryDevicePathAnswersAndOthersAre404) {
    // 39 distinct paths for the 40 commands, because two commands share one path.
    EXPECT_EQ(devicesim::DevicePaths().size(), 39u);  // 40 commands, two share a path
    for (const auto& path : devicesim::DevicePaths()) {
        // Reboot is skipped because it answers nothing, so it could never show a status line.
        if (path == "/Reboot.cgi")
            continue;
        // Cookie checking is switched off again before each path, and the query carries the
        // parameters several commands need, so every path should answer 200.
        device.Update([](devicesim::DeviceState& s) { s.profile.checkCookie = false; });
        // These 200s come from Status lines only, not from bodies.
        EXPECT_EQ(StatusLineOf(Exchange(port(), Get(path + "?Username=tovik&Password=tovik&Option=INF&CH=1")).bytes), "HTTP/1.1 200 OK") << path;
    }
    // Paths match case-sensitively: "/login.cgi" is not "/Login.cgi".
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/login.cgi")).bytes), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Nothing.cgi")).bytes), "HTTP/1.1 404 Not Found");

    Reply colour = Reply::Ok("BRIGHT=5;");
    // SetReply replaces a path's usual reply with the given one.
    device.SetReply("/Setbrcssa.cgi", colour);
    EXPECT_EQ(BodyOf(Exchange(port(), Get("/Setbrcssa.cgi")).bytes), "BRIGHT=5;");
}

TEST_F(SimulatorTest, FaultsBendTheReplyOnTheWire) {
    const std::string body = "0123456789abcdefghij";  // 20 bytes
    device.SetReply("/Setbrcssa.cgi", Reply::Ok(body));
    // The header of the unfaulted reply; the cases build their expected bytes from it and from the
    // 20-byte body.
    const std::string header = Reply::Ok(body).HeaderText();
    struct Case {
        const char* what;
        Fault fault;
        std::function<void(const Received&)> check;
    };
    const Case cases[] = {
        {"status", Fault::Status(500),
         [](const Received& r) { EXPECT_EQ(StatusLineOf(r.bytes), "HTTP/1.1 500 Internal Server Error"); }},
        {"silence", Fault::Silence(),
         [](const Received& r) {
             // Silence sends nothing and keeps the connection open, so Exchange waits out its 2 s
             // quiet period; this case alone takes about that long.
             EXPECT_EQ(r.bytes, "");
             EXPECT_FALSE(r.closedByDevice);
         }},
        {"close before header", Fault::CloseBeforeHeader(),
         [](const Received& r) {
             EXPECT_EQ(r.bytes, "");
             EXPECT_TRUE(r.closedByDevice);
         }},
        {"close inside header", Fault::CloseInsideHeader(12),
         [&](const Received& r) {
             // CloseInsideHeader(12) sends exactly the first 12 header bytes and then closes.
             EXPECT_EQ(r.bytes, header.substr(0, 12));
             EXPECT_TRUE(r.closedByDevice);
         }},
        // How the pieces reach the client is the scheduler's business: the
        // device's own writes show the shaping.
        {"header in one-byte segments", Fault::HeaderInSegments(1),
         [&](const Received& r) {
             EXPECT_EQ(r.bytes, header + body);
             // One write for each header byte, then the body in a single write.
             std::vector<std::size_t> writes(header.size(), 1);
             writes.push_back(body.size());
             EXPECT_EQ(device.LastReplyWrites(), writes);
         }},
        {"header without blank line", Fault::HeaderWithoutBlankLine(),
         [](const Received& r) {
             EXPECT_EQ(r.bytes.find("\r\n\r\n"), std::string::npos);
             EXPECT_TRUE(r.closedByDevice);
         }},
        {"oversize header", Fault::OversizeHeader(5000),
         [](const Received& r) { EXPECT_EQ(r.bytes.find("\r\n\r\n") + 4, 5000u); }},
        {"oversize body", Fault::OversizeBody(8192),
         [](const Received& r) {
             EXPECT_NE(r.bytes.find("Content-Length: 8192\r\n"), std::string::npos);
             EXPECT_EQ(BodyOf(r.bytes).size(), 8192u);
         }},
        {"cut body", Fault::CutBody(7),
         [&](const Received& r) {
             // CutBody(7) sends the full header but only the first 7 body bytes, and then closes.
             EXPECT_EQ(r.bytes, header + body.substr(0, 7));
             EXPECT_TRUE(r.closedByDevice);
         }},
        {"no content length", Fault::NoContentLength(),
         [&](const Received& r) {
             EXPECT_EQ(r.bytes.find("Content-Length"), std::string::npos);
             EXPECT_EQ(BodyOf(r.bytes), body);
         }},
        {"content length in lower case", Fault::ContentLengthName("content-length"),
         [](const Received& r) { EXPECT_NE(r.bytes.find("\r\ncontent-length: 20\r\n"), std::string::npos); }},
        {"content length value", Fault::ContentLengthValue("  20 "),
         [](const Received& r) { EXPECT_NE(r.bytes.find("\r\nContent-Length:   20 \r\n"), std::string::npos); }},
        {"garbage", Fault::Garbage("\x01\x02xyz"), [](const Received& r) { EXPECT_EQ(r.bytes, "\x01\x02xyz"); }},
        {"delay", Fault::Delay(150ms),
         [&](const Received& r) {
             EXPECT_EQ(r.bytes, header + body);
             // 140ms rather than 150 allows for timer slack.
             EXPECT_GE(r.firstByteAfter, 140ms);
         }},
        {"body in segments", Fault::BodyInSegments({5, 5}),
         [&](const Received& r) {
             EXPECT_EQ(r.bytes, header + body);
             // The first segment is written together with the header: header + 5 bytes, then 5,
             // then the remaining 10.
             EXPECT_EQ(device.LastReplyWrites(), (std::vector<std::size_t>{header.size() + 5, 5, 10}));
         }},
        {"combined", Fault::NoContentLength() + Fault::Status(202),
         [](const Received& r) {
             EXPECT_EQ(r.bytes, "HTTP/1.1 202 Accepted\r\nContent-Type: text/plain\r\n\r\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fault added without a count is used by the next request to that path only.
        device.AddFault("/Setbrcssa.cgi", c.fault);
        c.check(Exchange(port(), Get("/Setbrcssa.cgi")));
    }
    // Each fault was used once: the path answers normally again.
    EXPECT_EQ(Exchange(port(), Get("/Setbrcssa.cgi")).bytes, header + body);
}

TEST_F(SimulatorTest, FaultsRepeatAsOftenAsScriptedAndAnyPathTakesStar) {
    // The count 2 makes the path's fault last for two requests. The "*" fault with −1 outlasts
    // every request here, until ClearFaults.
    device.AddFault("/Setbrcssa.cgi", Fault::Status(500), 2);
    device.AddFault("*", Fault::Status(503), -1);
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Setbrcssa.cgi")).bytes), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Setbrcssa.cgi")).bytes), "HTTP/1.1 500 Internal Server Error");
    // Once its path fault is used up, the same path falls through to the "*" fault; a fault for
    // the exact path is chosen before the one for "*".
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Setbrcssa.cgi")).bytes), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/SetSorel.cgi")).bytes), "HTTP/1.1 503 Service Unavailable");
    device.ClearFaults();
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/SetSorel.cgi")).bytes), "HTTP/1.1 200 OK");
}

TEST_F(SimulatorTest, RefusingClosesThePortsUntilItEnds) {
    device.SetRefusing(true);
    // While refusing, connect itself fails, so the client never gets a connection.
    EXPECT_FALSE(Exchange(port(), Get("/Setbrcssa.cgi")).connected);
    device.SetRefusing(false);
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/Setbrcssa.cgi")).bytes), "HTTP/1.1 200 OK");
}

TEST_F(SimulatorTest, ConnectionHandlersTakeTheWholeConnection) {
    // A connection handler writes the whole reply itself; what arrives is exactly its sends, with
    // no status line or header added by the simulator.
    device.SetConnectionHandler("/Getvideo.cgi", [](DeviceSimulator&, const devicesim::Request& request,
                                                    devicesim::Connection& connection) {
        connection.Send("HTTP/1.1 200 OK\r\n\r\n");
        for (int i = 0; i < 3; ++i)
            connection.Send("frame" + std::to_string(i));
    });
    EXPECT_EQ(Exchange(port(), Get("/Getvideo.cgi?CH=1")).bytes, "HTTP/1.1 200 OK\r\n\r\nframe0frame1frame2");
}

TEST_F(SimulatorTest, StopEndsASilentConnectionAtOnce) {
    device.AddFault("/Setbrcssa.cgi", Fault::Silence());
    // The client would wait up to 10 s of quiet, so a prompt return can only come from Stop
    // closing the connection.
    std::thread client([&] { Exchange(port(), Get("/Setbrcssa.cgi"), 10000ms); });
    // Waiting for the logged request makes sure the connection is being served before Stop is
    // called.
    ASSERT_TRUE(device.WaitForRequests(1, 10000ms));
    auto start = Clock::now();
    device.Stop();
    EXPECT_LT(Clock::now() - start, 2000ms) << "not when the client gives up, after 10 s";
    // The thread is joined before `device` is destroyed at the end of the test.
    client.join();
}

TEST_F(SimulatorTest, ARequestCutShortIsLoggedIncompleteAndNotAnswered) {
    // The header announces 10 body bytes but only 3 are sent; the client gives up after 300ms of
    // quiet and closes.
    Received reply = Exchange(port(), "GET /Setbrcssa.cgi HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 300ms);
    EXPECT_EQ(reply.bytes, "");
    // The client gave up; the device notices the close and logs what came.
    ASSERT_TRUE(device.WaitForRequests(1, 10000ms));
    EXPECT_FALSE(device.Requests()[0].complete);
    EXPECT_EQ(device.Requests()[0].body, "abc");
}

// The device decodes nothing: a value is the bytes between its "=" and the
// next "&", blanks, "+", "%" and bytes from 0x80 included.
TEST(SimulatorRequestTest, ValuesAreReadAsSent) {
    const devicesim::Request request =
        devicesim::ParseRequest("GET /Login.cgi?Username=jan kowal&Password=e2e+Pw7%2B\xB3&Flag HTTP/1.1\r\n\r\n", true);
    EXPECT_EQ(request.target, "/Login.cgi?Username=jan kowal&Password=e2e+Pw7%2B\xB3&Flag");
    EXPECT_EQ(request.path, "/Login.cgi");
    EXPECT_EQ(request.Param("Username"), "jan kowal");
    EXPECT_EQ(request.Param("Password"), "e2e+Pw7%2B\xB3");
    // A name with no "=" yields an empty value.
    EXPECT_EQ(request.Param("Flag"), "");
}

TEST_F(SimulatorTest, DisksAndRecordedEventsAreListedNewestPageFirst) {
    Login();
    device.UpdateProfile([](DeviceProfile& p) {
        // Three disks and a flag. The map is 33 bytes, and the flag is its last byte.
        p.disks = {0, 5, 255};
        p.diskFlag = 0x5A;
        for (std::uint8_t i = 0; i < 5; ++i)
            p.recordedEvents[5].push_back(devicesim::SearchEntry(i % 2 ? 48 : 4, {6, 10, 2, 13, 45, i}));
        // A page holds at most two entries.
        p.searchPageSize = 2;
    });
    const std::string map = BodyOf(Exchange(port(), Get("/GetDvrHDD.cgi?Cookie=5A17C0DE")).bytes);
    ASSERT_EQ(map.size(), 33u);
    EXPECT_EQ(map[0], '\x21');
    EXPECT_EQ(map[31], '\x80');
    EXPECT_EQ(map[32], '\x5A');

    // The seconds of a page's entries, after checking its count word.
    const auto page = [&](const std::string& query) {
        const std::string body = BodyOf(Exchange(port(), Get("/GetSearchList.cgi?Cookie=5A17C0DE&" + query)).bytes);
        std::vector<int> seconds;
        EXPECT_GE(body.size(), 4u);
        if (body.size() < 4)
            return seconds;
        // The count word at bytes 2–3 is little-endian: the number of entries shifted left by 4,
        // with 0x0F in the low bits. Two entries give 0x2F.
        EXPECT_EQ(std::uint8_t(body[2]) | std::uint8_t(body[3]) << 8, ((body.size() - 4) / 16) << 4 | 0x0F);
        // Entries are 16 bytes each, starting at offset 4. Byte 13 of an entry is its seconds,
        // which are i here.
        for (std::size_t at = 4; at + 16 <= body.size(); at += 16)
            seconds.push_back(body[at + 13]);
        return seconds;
    };
    // LAST gives the newest page, newest first. Each PREV steps one page back: 2,1, then the lone
    // 0, then nothing.
    EXPECT_EQ(page("STATE=LAST&HDD=5&TYPE=8"), (std::vector<int>{4, 3}));
    EXPECT_EQ(page("STATE=PREV&HDD=5&TYPE=8"), (std::vector<int>{2, 1}));
    EXPECT_EQ(page("STATE=PREV&HDD=5&TYPE=8"), (std::vector<int>{0}));
    EXPECT_EQ(page("STATE=PREV&HDD=5&TYPE=8"), (std::vector<int>{}));
    // TYPE=3 selects only the kind-48 entries, i = 1 and 3.
    EXPECT_EQ(page("STATE=LAST&HDD=5&TYPE=3"), (std::vector<int>{3, 1})) << "manual entries only";
    EXPECT_EQ(page("STATE=LAST&HDD=5"), (std::vector<int>{4, 3})) << "no TYPE: every kind";
    // Disk 0 has no entries.
    EXPECT_EQ(page("STATE=LAST&HDD=0&TYPE=8"), (std::vector<int>{}));

    // searchCountWord overrides the counted value: 200 << 4 | 0x0F = 3215. The body still holds
    // one page, 4 + 2 × 16 = 36 bytes.
    device.UpdateProfile([](DeviceProfile& p) { p.searchCountWord = 200; });
    const std::string announced = BodyOf(Exchange(port(), Get("/GetSearchList.cgi?Cookie=5A17C0DE&STATE=LAST&HDD=5")).bytes);
    EXPECT_EQ(announced.size(), 36u);
    EXPECT_EQ(std::uint8_t(announced[2]) | std::uint8_t(announced[3]) << 8, 200 << 4 | 0x0F);
    EXPECT_EQ(StatusLineOf(Exchange(port(), Get("/GetSearchList.cgi?STATE=LAST&HDD=5")).bytes),
              "HTTP/1.1 401 Unauthorized");
}
