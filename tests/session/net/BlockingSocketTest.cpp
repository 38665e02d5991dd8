/*
 * Tests CBlockingSocket, a socket wrapper whose calls take time-outs, against real sockets on
 * 127.0.0.1. Helpers set up a listening socket on a port the system picks, a connected pair whose
 * far end is a raw descriptor the test reads and writes directly, and a listener whose accept
 * queue is full so that connects to it hang. Failures are checked through the message of
 * CBlockingSocketException, which names the failing call. Receives report time-outs, closed peers
 * and missing sockets alike as -1. Waits are bounded from both sides: each must last about its
 * time-out, and an interrupted wait must end within kPrompt.
 */
#include "session/net/BlockingSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fakes/FakeNameServer.h"
#include "platform/Timing.h"
#include "support/ThreadSleeping.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using session::CBlockingSocket;
using session::CBlockingSocketException;
using session::Millis;
using session::SocketAddress;

namespace {

using Clock = std::chrono::steady_clock;

// Time for a call that should end at once, against the far longer time-outs the
// calls are given: generous enough for a loaded sanitizer run.
constexpr auto kPrompt = 2000ms;

// A plain listening TCP socket on 127.0.0.1 with an ephemeral port.
struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
    // Binding port 0 lets the system choose a free port, and getsockname reads back which port it
    // chose. EXPECT is used here because gtest's ASSERT macros only work in functions that return
    // void, which a constructor does not count as.
    explicit Listener(int backlog = 8) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, backlog), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    int Accept() const { return ::accept(fd, nullptr, nullptr); }
    // The port is already in host order here, since it was converted with ntohs when it was read
    // back.
    SocketAddress Address() const { return SocketAddress("127.0.0.1", port); }
};

// A connected pair: our socket and the accepted peer descriptor.
struct Connection {
    Listener listener;
    CBlockingSocket socket;
    int peer = -1;
    // Connect can finish before Accept because the system completes the handshake and queues the
    // connection. Accepting first would block forever, since nothing would have connected yet.
    Connection() {
        socket.Create(CBlockingSocket::kStream);
        socket.Connect(listener.Address(), 2000ms);
        peer = listener.Accept();
    }
    // ClosePeer sets peer to -1, so a peer that was already closed is not closed a second time
    // here.
    ~Connection() {
        if (peer >= 0)
            ::close(peer);
    }
    void ClosePeer() {
        ::close(peer);
        peer = -1;
    }
};

template <class F>
std::string ThrownOperation(F&& call) {
    try {
        call();
    } catch (const CBlockingSocketException& e) {
        return e.m_strMessage;
    }
    return "(nothing thrown)";
}

}  // namespace

TEST(SocketAddressTest, DottedTextAndPortAreHeldInNetworkOrder) {
    SocketAddress address("1.2.3.4", 80);
    const auto* raw = reinterpret_cast<const unsigned char*>(address.AsSockAddr());
    EXPECT_EQ(SocketAddress::Size(), 16u);
    EXPECT_EQ(raw[2], 0x00);
    EXPECT_EQ(raw[3], 0x50);
    EXPECT_EQ(raw[4], 1);
    EXPECT_EQ(raw[7], 4);
    EXPECT_EQ(address.GetIPAddress(), 0x01020304u);
    EXPECT_EQ(address.GetPort(), 80);
    EXPECT_EQ(address.ToText(), "1.2.3.4");
    EXPECT_TRUE(address.IsValid());
}

TEST(SocketAddressTest, TextThatIsNotFourNumbersIsInvalidAndRefused) {
    // The cases are: empty text, too few parts, a part above 255, too many parts, a name instead
    // of numbers, and a trailing blank.
    for (const char* text : {"", "1.2", "1.2.3", "300.1.1.1", "1.2.3.4.5", "host", "1.2.3.4 "}) {
        SocketAddress address(text, 80);
        EXPECT_FALSE(address.IsValid()) << text;
    }
    CBlockingSocket socket;
    socket.Create(CBlockingSocket::kStream);
    // Connect to an invalid address throws under its own name, and the socket stays unconnected.
    EXPECT_EQ(ThrownOperation([&] { socket.Connect(SocketAddress("1.2", 80), 100ms); }), "Connect");
    EXPECT_FALSE(socket.IsConnected());
}

TEST(BlockingSocketTest, ReceiveWithoutSocketReturnsMinusOneAtOnce) {
    CBlockingSocket never;
    char buffer[8];
    // A socket that was never created returns -1 instead of waiting.
    EXPECT_EQ(never.Receive(buffer, sizeof buffer, 5000ms), -1);

    Connection c;
    c.socket.Close();
    auto start = Clock::now();
    // A socket that has been closed also returns at once, well inside kPrompt, rather than waiting
    // the 10000ms.
    EXPECT_EQ(c.socket.Receive(buffer, sizeof buffer, 10000ms), -1);
    EXPECT_LT(Clock::now() - start, kPrompt);
}

TEST(BlockingSocketTest, ConnectSendAndReceiveAnExchange) {
    Connection c;
    EXPECT_TRUE(c.socket.IsConnected());
    EXPECT_EQ(c.socket.GetLocalAddress().ToText(), "127.0.0.1");
    EXPECT_EQ(c.socket.Send("ping", 4, 1000ms), 4);
    char buffer[16] = {};
    ASSERT_EQ(::recv(c.peer, buffer, sizeof buffer, 0), 4);
    EXPECT_STREQ(buffer, "ping");
    ASSERT_EQ(::send(c.peer, "pong!", 5, 0), 5);
    // Receive returns what has arrived, up to the buffer size: here the 5 bytes the peer sent.
    EXPECT_EQ(c.socket.Receive(buffer, sizeof buffer, 1000ms), 5);
    EXPECT_EQ(std::string(buffer, 5), "pong!");
}

TEST(BlockingSocketTest, ReceiveReportsTimeOutAndClosedPeerAlikeAsMinusOne) {
    Connection c;
    char buffer[8];
    auto start = Clock::now();
    EXPECT_EQ(c.socket.Receive(buffer, sizeof buffer, 150ms), -1);
    // The lower bound is 10ms under the 150ms time-out, to allow for clock granularity.
    EXPECT_GE(Clock::now() - start, 140ms);
    c.ClosePeer();
    // A peer that has closed the connection also gives -1, so the result alone cannot tell a
    // closed peer from a time-out.
    EXPECT_EQ(c.socket.Receive(buffer, sizeof buffer, 1000ms), -1);
}

TEST(BlockingSocketTest, ConnectToAClosedPortFails) {
    std::uint16_t port;
    {
        Listener gone;
        port = gone.port;
    }
    CBlockingSocket socket;
    socket.Create(CBlockingSocket::kStream);
    EXPECT_EQ(ThrownOperation([&] { socket.Connect(SocketAddress("127.0.0.1", port), 1000ms); }), "Connect");
    EXPECT_FALSE(socket.IsConnected());
    // Closing a socket whose connect failed must not throw, and neither may a CloseQuietly after
    // it.
    socket.Close();
    socket.CloseQuietly();
}

// A listener whose accept queue is full drops new SYNs, so a connect to it hangs.
struct FullListener {
    // Backlog 0 makes the accept queue as small as the system allows, and the fillers are never
    // accepted. They connect until one of them times out, which shows the queue is full.
    Listener listener{0};
    std::array<CBlockingSocket, 4> fillers;
    FullListener() {
        for (auto& filler : fillers) {
            filler.Create(CBlockingSocket::kStream);
            try {
                filler.Connect(listener.Address(), 200ms);
            } catch (const CBlockingSocketException&) {
                break;  // the queue is full already
            }
        }
    }
};

TEST(BlockingSocketTest, ConnectGivesUpAfterItsTimeOut) {
    FullListener full;
    CBlockingSocket socket;
    socket.Create(CBlockingSocket::kStream);
    auto start = Clock::now();
    EXPECT_EQ(ThrownOperation([&] { socket.Connect(full.listener.Address(), 200ms); }), "Connect");
    auto took = Clock::now() - start;
    // The connect must wait about its full 200ms, but it must not fall back to the system's much
    // longer handshake retries.
    EXPECT_GE(took, 190ms);
    EXPECT_LT(took, 2000ms);
}

TEST(BlockingSocketTest, SendOfMoreThanOneSendTakesLoopsUntilEverythingIsOut) {
    Connection c;
    // 8 MiB is far more than one system send takes, so Send must loop over partial writes to
    // return the full count.
    std::vector<char> data(8 << 20);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    std::vector<char> received;
    // The reader drains the peer while the sends run. Without it the socket buffers would fill and
    // Send would time out. recv returns 0 once the socket is closed, which ends the loop.
    std::jthread reader([&] {
        char buffer[65536];
        ssize_t n;
        while ((n = ::recv(c.peer, buffer, sizeof buffer, 0)) > 0)
            received.insert(received.end(), buffer, buffer + n);
    });
    EXPECT_EQ(c.socket.Send(data.data(), static_cast<int>(data.size()), 2000ms), static_cast<int>(data.size()));
    EXPECT_EQ(c.socket.SendAll(data.data(), 1000, 2000ms), 1000);
    // Closing the socket ends the reader. The join must come before `received` is inspected,
    // because the reader thread writes it.
    c.socket.Close();
    reader.join();
    // Only the first 8 MiB are compared byte by byte. The trailing 1000 bytes from SendAll are
    // checked by size only.
    ASSERT_EQ(received.size(), data.size() + 1000);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), received.begin()));
}

TEST(BlockingSocketTest, SendToAPeerThatNeverReadsTimesOut) {
    Connection c;
    // 64 MiB is more than the socket buffers can hold, so with nobody reading, the send blocks
    // until its time-out.
    std::vector<char> data(64 << 20);
    auto start = Clock::now();
    EXPECT_EQ(ThrownOperation([&] { c.socket.Send(data.data(), static_cast<int>(data.size()), 200ms); }),
              "Send timeout");
    EXPECT_LT(Clock::now() - start, 5000ms);
    // SendAll waits per piece with this chunk time-out, so it too must give up on the unread peer.
    c.socket.SetSendChunkTimeout(100ms);
    EXPECT_EQ(ThrownOperation([&] { c.socket.SendAll(data.data(), static_cast<int>(data.size()), 100ms); }),
              "Send timeout");
}

TEST(BlockingSocketTest, SendAllWaitsItsOwnPieceTimeOutWhateverTheCallerNames) {
    // A fresh socket starts with the chunk time-out from a default platform::Timing.
    EXPECT_EQ(CBlockingSocket().SendChunkTimeout(), platform::Timing{}.sendChunkTimeout);
    Connection c;
    c.socket.SetSendChunkTimeout(150ms);
    std::vector<char> data(64 << 20);
    auto start = Clock::now();
    // The caller passes 10000ms, yet the call must end within 5000ms. That is only possible if
    // SendAll used the 150ms chunk time-out.
    EXPECT_EQ(ThrownOperation([&] { c.socket.SendAll(data.data(), static_cast<int>(data.size()), 10000ms); }),
              "Send timeout");
    EXPECT_LT(Clock::now() - start, 5000ms);
    // Send keeps the caller's time-out.
    start = Clock::now();
    EXPECT_EQ(ThrownOperation([&] { c.socket.Send(data.data(), static_cast<int>(data.size()), 400ms); }),
              "Send timeout");
    // At least about 400ms shows that Send waited the caller's time-out and not the 150ms chunk
    // time-out.
    EXPECT_GE(Clock::now() - start, 390ms);
}

TEST(BlockingSocketTest, SendToAClosedPeerFailsWithoutASignal) {
    Connection c;
    c.ClosePeer();
    std::vector<char> data(1 << 20);
    // The first send may still be taken by the system; later ones meet the reset.
    EXPECT_EQ(ThrownOperation([&] {
                  // The loop allows up to 50 one-MiB sends, 5ms apart, for the reset from the
                  // closed peer to arrive. The test expects the message "Send", not "Send
                  // timeout". If the send raised SIGPIPE, the signal's default action would end
                  // the test process.
                  for (int i = 0; i < 50; ++i) {
                      c.socket.Send(data.data(), static_cast<int>(data.size()), 500ms);
                      std::this_thread::sleep_for(5ms);
                  }
              }),
              "Send");
}

TEST(BlockingSocketTest, CloseThenCloseQuietlyReleasesOnceAndRepeatsHarmlessly) {
    Connection c;
    c.socket.Close();
    EXPECT_FALSE(c.socket.HasSocket());
    EXPECT_FALSE(c.socket.IsConnected());
    // Once the socket has been released, further Close and CloseQuietly calls must do nothing and
    // must not throw.
    c.socket.CloseQuietly();
    c.socket.Close();
    c.socket.CloseQuietly();
    // The peer sees the end of the connection.
    char byte;
    // recv returning 0 means the peer saw an orderly end of stream.
    EXPECT_EQ(::recv(c.peer, &byte, 1, 0), 0);
}

TEST(BlockingSocketTest, CreateRefusesAnUnknownTypeAndASecondCreate) {
    CBlockingSocket socket;
    // The first Create is refused, and the socket is still usable for the Create that follows.
    EXPECT_EQ(ThrownOperation([&] { socket.Create(3); }), "Create");
    socket.Create(CBlockingSocket::kDatagram);
    // A second Create on a socket that already exists is refused.
    EXPECT_EQ(ThrownOperation([&] { socket.Create(CBlockingSocket::kDatagram); }), "Create");
}

TEST(BlockingSocketTest, AbortFromAnotherThreadEndsABlockedReceivePromptly) {
    Connection c;
    char buffer[8];
    // `returned` is atomic because it is read while the thread may still be writing it. `result`
    // is read only after the join, which orders the accesses.
    std::atomic<bool> returned{false};
    int result = 0;
    testutil::ThreadId receiver;
    std::jthread blocked([&] {
        receiver.Publish();
        result = c.socket.Receive(buffer, sizeof buffer, 10000ms);
        returned = true;
    });
    // Waiting until the thread is asleep makes Abort hit a Receive that is already waiting, rather
    // than one that has not started yet.
    EXPECT_TRUE(testutil::WaitUntilSleeping(receiver));
    EXPECT_FALSE(returned.load());  // still blocked: nothing came and the wait is long
    auto abortAt = Clock::now();
    c.socket.Abort();
    blocked.join();
    EXPECT_EQ(result, -1);
    EXPECT_LT(Clock::now() - abortAt, kPrompt);
    // Aborted for good: later calls fail at once.
    EXPECT_EQ(c.socket.Receive(buffer, sizeof buffer, 10000ms), -1);
    EXPECT_EQ(ThrownOperation([&] { c.socket.Send("x", 1, 10000ms); }), "Send");
}

TEST(BlockingSocketTest, StopRequestEndsBlockedCallsPromptly) {
    {
        Connection c;
        std::stop_source stop;
        int result = 0;
        testutil::ThreadId receiver;
        std::jthread blocked([&] {
            receiver.Publish();
            char buffer[8];
            // The stop token is a fourth argument, so a stop request can end the wait with -1 long
            // before the 10000ms run out.
            result = c.socket.Receive(buffer, sizeof buffer, 10000ms, stop.get_token());
        });
        EXPECT_TRUE(testutil::WaitUntilSleeping(receiver));
        auto stopAt = Clock::now();
        stop.request_stop();
        blocked.join();
        EXPECT_EQ(result, -1);
        EXPECT_LT(Clock::now() - stopAt, kPrompt);
    }
    {
        FullListener full;
        CBlockingSocket socket;
        socket.Create(CBlockingSocket::kStream);
        std::stop_source stop;
        std::string thrown;
        testutil::ThreadId connecter;
        std::jthread blocked([&] {
            connecter.Publish();
            // The connect to the full listener hangs until the stop request ends it, and it throws
            // "Connect" just as a time-out would.
            thrown = ThrownOperation([&] { socket.Connect(full.listener.Address(), 10000ms, stop.get_token()); });
        });
        EXPECT_TRUE(testutil::WaitUntilSleeping(connecter));
        auto stopAt = Clock::now();
        stop.request_stop();
        blocked.join();
        EXPECT_EQ(thrown, "Connect");
        EXPECT_LT(Clock::now() - stopAt, kPrompt);
    }
}

TEST(BlockingSocketTest, DatagramsTravelBetweenBoundSockets) {
    CBlockingSocket receiver;
    receiver.Create(CBlockingSocket::kDatagram);
    // Port 0 lets the system pick a free port. GetLocalAddress then reports the port it chose.
    receiver.Bind(SocketAddress("127.0.0.1", 0));
    const auto receiverAddress = receiver.GetLocalAddress();
    ASSERT_NE(receiverAddress.GetPort(), 0);

    CBlockingSocket sender;
    sender.Create(CBlockingSocket::kDatagram);
    EXPECT_EQ(sender.SetSockOpt(), 0);
    sender.Bind(SocketAddress("127.0.0.1", 0));
    // Sendto takes its target from the public m_saDestination field instead of from an argument.
    sender.m_saDestination = receiverAddress;
    unsigned char record[76];
    for (int i = 0; i < 76; ++i)
        record[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(sender.Sendto(record, sizeof record), 76);

    unsigned char got[76] = {};
    SocketAddress from;
    EXPECT_EQ(receiver.ReceiveFrom(got, sizeof got, 1000ms, &from), 76);
    EXPECT_EQ(std::memcmp(got, record, 76), 0);
    // The reported source port matches the sender's bound port, which shows that ReceiveFrom fills
    // in `from`.
    EXPECT_EQ(from.GetPort(), sender.GetLocalAddress().GetPort());
    EXPECT_EQ(from.ToText(), "127.0.0.1");

    auto start = Clock::now();
    // Nothing more is queued, so ReceiveFrom waits its 100ms and returns -1.
    EXPECT_EQ(receiver.ReceiveFrom(got, sizeof got, 100ms, &from), -1);
    EXPECT_GE(Clock::now() - start, 90ms);
}

TEST(BlockingSocketTest, DatagramCallsOnAnInvalidTargetThrowTheirNames) {
    CBlockingSocket socket;
    // SetSockOpt on a socket that was never created throws under its own name.
    EXPECT_EQ(ThrownOperation([&] { socket.SetSockOpt(); }), "SetSockOpt");
    socket.Create(CBlockingSocket::kDatagram);
    // "nowhere" is not dotted numbers, so the address is invalid and Bind throws without reaching
    // the system.
    EXPECT_EQ(ThrownOperation([&] { socket.Bind(SocketAddress("nowhere", 3333)); }), "Bind");
    socket.m_saDestination = SocketAddress("nowhere", 7777);
    EXPECT_EQ(ThrownOperation([&] { socket.Sendto("x", 1); }), "Sendto");
}

TEST(BlockingSocketTest, HostNamesResolveToTheirFirstIPv4Address) {
    auto address = CBlockingSocket::GetHostByName("localhost", 8080);
    // GetIPAddress is in host order, so its top byte is the first number of the address; any
    // address starting with 127 counts as loopback.
    EXPECT_EQ(address.GetIPAddress() >> 24, 127u);
    EXPECT_EQ(address.GetPort(), 8080);
    // Dotted text resolves to itself.
    EXPECT_EQ(CBlockingSocket::GetHostByName("10.1.2.3", 80).ToText(), "10.1.2.3");
    EXPECT_EQ(ThrownOperation([] { CBlockingSocket::GetHostByName("", 80); }), "GetHostByName");
    const fakes::FakeNameServer names;  // knows no name: nothing goes to the machine's name server
    // The ".invalid" top-level name is reserved and never resolves, so the lookup must fail.
    EXPECT_EQ(ThrownOperation([] { CBlockingSocket::GetHostByName("no-such-host.invalid", 80); }),
              "GetHostByName");
}

TEST(BlockingSocketTest, LocalHostAddressIsADottedAddress) {
    // The text FormatLocalHostAddress gives must parse as a valid dotted address.
    SocketAddress parsed(session::FormatLocalHostAddress(), 0);
    EXPECT_TRUE(parsed.IsValid());
}
