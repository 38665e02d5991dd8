/*
 * Cuts the received byte stream into header-plus-JPEG frames with a five-state machine. Received
 * bytes enter through ReceiveArea and Commit, or Feed, and land in the framer's buffer, or go
 * straight into the caller's slot when a picture is under way and nothing is buffered. Process
 * runs one step function after another over the buffered bytes until a frame is ready, more bytes
 * are needed, or a header waits for a slot. StartFrame must come before every frame, because a
 * ready frame clears the slot and record pointer. Lost framing goes to Resync, which discards
 * bytes up to an FF D9 end marker, and the stats count every outcome.
 */
#include "session/live/StreamFramer.h"

#include <algorithm>
#include <cstring>

namespace session {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kQuantTable = 0xDB;
constexpr std::uint8_t kEndOfImage = 0xD9;

}  // namespace

// Spans shorter than four bytes give false without being read.
bool IsJpegFrameStart(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == kMarker && bytes[1] == kStartOfImage && bytes[2] == kMarker &&
           bytes[3] == kQuantTable;
}

const char* ToString(StreamFramer::State state) {
    switch (state) {
    case StreamFramer::State::Header: return "header";
    case StreamFramer::State::Probe: return "probe";
    case StreamFramer::State::Payload: return "payload";
    case StreamFramer::State::Skip: return "skip";
    case StreamFramer::State::Resync: return "resync";
    }
    return "?";
}

StreamFramer::StreamFramer(Config config, HeaderObserver onHeader, BadVersionObserver onBadVersion)
    : config_(config), onHeader_(std::move(onHeader)), onBadVersion_(std::move(onBadVersion)) {}

// The record stays zero until StepPayload copies the whole accepted header over it. A null info
// makes Process answer NoSlot.
void StreamFramer::StartFrame(std::span<std::uint8_t> slot, ImageSlotInfo* info) {
    slot_ = slot;
    info_ = info;
    if (info_)
        *info_ = ImageSlotInfo{};
}

std::span<std::uint8_t> StreamFramer::ReceiveArea() {
    // Inside a picture with nothing buffered, the picture's next bytes are
    // all that can come: they go straight into the slot, as many as are waiting.
    directArea_ = state_ == State::Payload && begin_ == end_ && remaining_ > 0;
    if (directArea_)
        return slot_.subspan(received_, remaining_);
    // Compacting moves the unread bytes to the front so the free tail is as large as it can be.
    // For example, begin_ 1500 and end_ 1600 move 100 bytes, which leaves a full 1400-byte area.
    if (begin_ > 0) {
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    return {buffer_ + end_, std::min(kChunkBytes, kBufferBytes - end_)};
}

// Commit must follow the ReceiveArea call that set directArea_. A direct receive is clamped to
// remaining_, so received_ never passes the picture length, and a buffered one is clamped to the
// free space.
void StreamFramer::Commit(std::size_t received) {
    if (directArea_) {
        directArea_ = false;
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(received, remaining_));
        received_ += n;
        remaining_ -= n;
        return;
    }
    end_ += std::min(received, kBufferBytes - end_);
}

std::size_t StreamFramer::Feed(std::span<const std::uint8_t> bytes) {
    const auto area = ReceiveArea();
    const std::size_t n = std::min(area.size(), bytes.size());
    std::memcpy(area.data(), bytes.data(), n);
    Commit(n);
    return n;
}

std::span<const std::uint8_t> StreamFramer::Pending() const {
    return {buffer_ + begin_, end_ - begin_};
}

// Resetting both indices when the buffer drains spares the next ReceiveArea a memmove.
void StreamFramer::Consume(std::size_t n) {
    begin_ += n;
    if (begin_ == end_)
        begin_ = end_ = 0;
}

void StreamFramer::EnterResync() { state_ = State::Resync; }

// The probe consumes nothing, so remaining_ set to the full picture length makes Skip pass over
// exactly this frame.
void StreamFramer::DropFrame(std::uint64_t& counter, State next) {
    ++counter;
    remaining_ = header_.dwLength;
    state_ = next;
}

// Continue steps loop, so one call can parse a header, probe it and copy the picture. NoSlot is
// checked only in Header, so Skip and Resync proceed without a slot.
StreamFramer::Result StreamFramer::Process() {
    for (;;) {
        Step step = Step::Stop;
        switch (state_) {
        case State::Header:
            if (!info_)
                return Result::NoSlot;
            step = StepHeader();
            break;
        case State::Probe: step = StepProbe(); break;
        case State::Payload: step = StepPayload(); break;
        case State::Skip: step = StepSkip(); break;
        case State::Resync: step = StepResync(); break;
        }
        if (step == Step::Ready)
            return Result::FrameReady;
        if (step == Step::Stop)
            return Result::NeedMore;
    }
}

// The observer sees every parsed header before its frame is judged, so its reactions happen even
// for frames dropped below.
StreamFramer::Step StreamFramer::StepHeader() {
    const auto bytes = Pending();
    if (bytes.empty())
        return Step::Stop;
    FrameHeaderFields fields;
    switch (ParseFrameHeader(bytes, config_.layout, config_.lengthCountsHeader, fields)) {
    case HeaderParseStatus::Incomplete: return Step::Stop;
    case HeaderParseStatus::BadVersion:
        if (onBadVersion_)
            onBadVersion_();
        [[fallthrough]];
    case HeaderParseStatus::BadLength:
        ++stats_.badHeaders;
        EnterResync();
        return Step::Continue;
    case HeaderParseStatus::Parsed: break;
    }
    header_ = fields.record;
    if (onHeader_)
        onHeader_(fields);
    Consume(header_.dwHeaderLength);
    if (header_.dwLength == 0) {
        // No picture: the bytes behind begin the next frame.
        ++stats_.emptyHeaders;
        return Step::Continue;
    }
    // An oversize frame is not skipped by its length but resynchronised, and its bytes are
    // discarded up to the next FF D9.
    if (header_.dwLength > slot_.size()) {
        ++stats_.droppedOversize;
        EnterResync();
        return Step::Continue;
    }
    // A picture shorter than the probe cannot be checked, so it is passed over by its length.
    if (header_.dwLength < kProbeBytes) {
        DropFrame(stats_.droppedNotJpeg, State::Skip);
        return Step::Continue;
    }
    state_ = State::Probe;
    return Step::Continue;
}

StreamFramer::Step StreamFramer::StepProbe() {
    const auto bytes = Pending();
    if (bytes.size() < kProbeBytes)
        return Step::Stop;
    // Without FF D8 the header's length is not relied on and Resync takes over. FF D8 without FF
    // DB is still skipped by the header's length.
    if (bytes[0] != kMarker || bytes[1] != kStartOfImage) {
        ++stats_.droppedBadStart;
        EnterResync();
        return Step::Continue;
    }
    if (!IsJpegFrameStart(bytes)) {
        // Framed, just not a picture: pass over it by its length.
        DropFrame(stats_.droppedNotJpeg, State::Skip);
        return Step::Continue;
    }
    received_ = 0;
    remaining_ = header_.dwLength;
    state_ = State::Payload;
    return Step::Continue;
}

// When the last bytes arrived directly into the slot, Pending is empty and remaining_ is 0, and
// the frame completes here.
StreamFramer::Step StreamFramer::StepPayload() {
    const auto bytes = Pending();
    if (bytes.empty() && remaining_ > 0)
        return Step::Stop;
    const std::size_t n = std::min<std::size_t>(bytes.size(), remaining_);
    std::memcpy(slot_.data() + received_, bytes.data(), n);
    received_ += static_cast<std::uint32_t>(n);
    remaining_ -= static_cast<std::uint32_t>(n);
    Consume(n);
    if (remaining_ > 0)
        return Step::Stop;
    *info_ = header_;
    // For example, a 30-byte header with a 5000-byte picture gives 5030.
    lastFrameBytes_ = header_.dwHeaderLength + header_.dwLength;
    ++stats_.accepted;
    // Clearing these makes the next header wait with NoSlot until StartFrame hands in a new slot.
    slot_ = {};
    info_ = nullptr;
    state_ = State::Header;
    return Step::Ready;
}

StreamFramer::Step StreamFramer::StepSkip() {
    const auto bytes = Pending();
    const std::size_t n = std::min<std::size_t>(bytes.size(), remaining_);
    remaining_ -= static_cast<std::uint32_t>(n);
    Consume(n);
    if (remaining_ > 0)
        return Step::Stop;
    state_ = State::Header;
    return Step::Continue;
}

// The scan stops at the first FF D9 pair and consumes through it. For example, a pair at index 10
// discards 12 bytes.
StreamFramer::Step StreamFramer::StepResync() {
    const auto bytes = Pending();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == kMarker && bytes[i + 1] == kEndOfImage) {
            stats_.discardedBytes += i + 2;
            ++stats_.resyncs;
            Consume(i + 2);
            state_ = State::Header;
            return Step::Continue;
        }
    }
    // Keep a last FF: its D9 may be the first byte of the next receive.
    const std::size_t keep = (!bytes.empty() && bytes.back() == kMarker) ? 1 : 0;
    stats_.discardedBytes += bytes.size() - keep;
    Consume(bytes.size() - keep);
    return Step::Stop;
}

}  // namespace session
