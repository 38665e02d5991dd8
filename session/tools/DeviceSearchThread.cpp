// The search and the change/reset exchanges, run on the search's worker thread.
#include <algorithm>
#include <chrono>

#include "session/net/BlockingSocket.h"
#include "session/tools/DeviceSearch.h"
#include "session/net/SearchReplySocket.h"

namespace session {

namespace {

// Goes out as plain text through ShowMessageText, not as a numbered message box.
constexpr const char* kBroadcastFailed = "SendBroadCast is wrong";

using Clock = std::chrono::steady_clock;

// failed marks a negative size from the socket. A record is present only when the datagram held at
// least a whole record.
struct Received {
    bool failed = false;
    std::optional<SearchRecord> record;  // none for a datagram shorter than a record
};

Received ReceiveRecord(SearchReplySocket& socket) {
    std::array<std::uint8_t, kSearchRecordSize> datagram{};
    const long size = socket.Receive(datagram);
    if (size < 0)
        return {true, std::nullopt};
    // The size is clamped to the one-record buffer before decoding. A reported 100 keeps 76; 40
    // keeps 40, and Decode returns no record for it.
    const auto kept = static_cast<std::size_t>(std::min<long>(size, kSearchRecordSize));
    return {false, SearchRecord::Decode(std::span(datagram).first(kept))};
}

}  // namespace

DeviceSearch::DeviceSearch(DeviceSearchPort& port, SearchEndpoints endpoints, platform::Timing timing)
    : port_(port), endpoints_(std::move(endpoints)), timing_(timing) {}

// Stop joins any running search or exchange before the new one starts, so the two never hold the
// reply port at once.
bool DeviceSearch::StartSearch() {
    worker_.Stop();
    return worker_.Start([this](std::stop_token stop) { RunSearch(stop); });
}

bool DeviceSearch::StartExchange(NetworkChange kind, const SearchRecord& request) {
    worker_.Stop();
    // request is captured by value, so the worker keeps its own copy after the caller's record is
    // gone.
    return worker_.Start(
        [this, kind, request](std::stop_token stop) { RunExchange(kind, request, stop); });
}

std::string DeviceSearch::LocalAddress() const {
    // An empty configured address falls back to this computer's address.
    return endpoints_.localAddress.empty() ? FormatLocalHostAddress() : endpoints_.localAddress;
}

// A new socket for each record: created, bound to our source port on the local address, aimed at
// the broadcast endpoint. A CBlockingSocketException from any step skips the steps after it.
void DeviceSearch::SendBroadCast(const SearchRecord& record) {
    const auto bytes = record.Encode();
    CBlockingSocket socket;
    try {
        socket.Create(CBlockingSocket::kDatagram);
        socket.SetSockOpt();
        socket.Bind(SocketAddress(LocalAddress(), endpoints_.sourcePort));
        socket.m_saDestination = SocketAddress(endpoints_.broadcastAddress, endpoints_.broadcastPort);
        socket.Sendto(bytes.data(), static_cast<int>(bytes.size()));
    } catch (const CBlockingSocketException&) {
        // Replies may still come (another computer's search, a late device),
        // so the caller listens on regardless.
        port_.ShowMessageText(kBroadcastFailed);
    }
    // Outside the try, so the socket is closed after a failure too.
    socket.CloseQuietly();
}

void DeviceSearch::RunSearch(std::stop_token stop) {
    // Bound before the broadcast goes out, so no quick reply is missed.
    SearchReplySocket replies;
    // Any open result but Ok ends the search before the broadcast goes out. SearchStopped(false)
    // tells the dialog nothing was listened for.
    if (replies.Open(endpoints_.replyPort) != SearchReplySocket::OpenResult::Ok) {
        port_.ShowMessageBox(kSearchCannotListenMessage);
        port_.SearchStopped(false);
        return;
    }
    SendBroadCast(MakeSearchRequest(LocalAddress()));

    // The duration is counted from after the broadcast.
    const auto start = Clock::now();
    while (Clock::now() - start < timing_.searchDuration) {
        // Each wait takes the full searchReplyWait whatever time is left. The loop can therefore
        // run up to one wait past searchDuration. A quiet wait (Timeout) ends the search early.
        const auto waited = replies.WaitReadable(timing_.searchReplyWait, stop);
        if (waited == SearchReplySocket::WaitResult::Stopped)
            return;  // the dialog is going away or starting over
        // A failed wait shows 4006 but still reports SearchStopped(true), as listening had
        // started.
        if (waited == SearchReplySocket::WaitResult::Timeout)
            break;
        if (waited == SearchReplySocket::WaitResult::Failed) {
            port_.ShowMessageBox(kSearchCannotListenMessage);
            break;
        }
        // A failed receive ends the search. A short datagram is dropped and the loop waits on.
        const Received received = ReceiveRecord(replies);
        if (received.failed)
            break;
        if (received.record)
            port_.DeviceReplied(*received.record);
    }
    // The port is closed before SearchStopped, so the dialog can start a new search from that
    // call.
    replies.Close();
    port_.SearchStopped(true);
}

void DeviceSearch::RunExchange(NetworkChange kind, const SearchRecord& request, std::stop_token stop) {
    using Stage = ExchangeOutcome::Stage;
    ExchangeOutcome outcome;
    outcome.kind = kind;
    // Every ending but a stop goes through finish. It shows the stage's message, if
    // ExchangeMessage gives one, then reports the outcome. A stop returns without either.
    const auto finish = [&](Stage stage) {
        outcome.stage = stage;
        if (const unsigned message = ExchangeMessage(outcome))
            port_.ShowMessageBox(message);
        port_.ExchangeFinished(outcome);
    };

    SearchReplySocket answers;
    switch (answers.Open(endpoints_.replyPort)) {
    case SearchReplySocket::OpenResult::NoSocket:
        return finish(Stage::NoSocket);
    case SearchReplySocket::OpenResult::NoBind:
        return finish(Stage::NoBind);
    case SearchReplySocket::OpenResult::Ok:
        break;
    }
    SendBroadCast(request);

    // The deadline is fixed once, after the broadcast. Datagrams that are not answers do not
    // extend the total wait.
    const auto deadline = Clock::now() + (kind == NetworkChange::SetIp ? timing_.setIpAnswerWait
                                                                        : timing_.resetAnswerWait);
    for (;;) {
        // Rounded up, so 0.3 ms left still waits 1 ms. After the deadline the max turns a negative
        // remainder into a zero wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        switch (answers.WaitReadable(std::max(left, std::chrono::milliseconds(0)), stop)) {
        case SearchReplySocket::WaitResult::Stopped:
            return;
        case SearchReplySocket::WaitResult::Timeout:
            return finish(Stage::NoAnswer);
        case SearchReplySocket::WaitResult::Failed:
            return finish(Stage::WaitFailed);
        case SearchReplySocket::WaitResult::Readable:
            break;
        }
        const Received received = ReceiveRecord(answers);
        if (received.failed)
            return finish(Stage::ReceiveFailed);
        if (received.record) {
            // Any whole record counts as the answer. Its byte 17, typeOrStatus, becomes the
            // status; no other field is compared with the request.
            outcome.status = received.record->typeOrStatus;
            return finish(Stage::Answered);
        }
        // A datagram shorter than a record is no answer; wait on for the rest of the time.
    }
}

}  // namespace session
