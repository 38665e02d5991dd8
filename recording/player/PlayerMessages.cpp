/*
 * Encodes and decodes the player link's frames: a 20-byte little-endian header followed by the
 * data. TakePlayerFrame removes one whole frame from the front of a byte buffer, and
 * PlayerFrameReader keeps one connection's partial bytes between receives. ZeroFilledRecord builds
 * the fixed-size copy-data records.
 */
#include "recording/player/PlayerMessages.h"

#include "platform/ByteOrder.h"

namespace recording {

std::vector<std::uint8_t> EncodePlayerFrame(const PlayerFrame& frame) {
    // Example: a frame with 3 data bytes becomes 23 bytes, with the header at bytes 0 to 19 and
    // the data at 20 to 22.
    std::vector<std::uint8_t> bytes(kPlayerFrameHeaderSize + frame.data.size());
    platform::StoreLe32(bytes.data(), frame.message);
    platform::StoreLe32(bytes.data() + 4, frame.wParam);
    // lParam goes out as two 32-bit halves, the low half first at offset 8.
    platform::StoreLe32(bytes.data() + 8, static_cast<std::uint32_t>(frame.lParam));
    platform::StoreLe32(bytes.data() + 12, static_cast<std::uint32_t>(frame.lParam >> 32));
    platform::StoreLe32(bytes.data() + 16, static_cast<std::uint32_t>(frame.data.size()));
    std::copy(frame.data.begin(), frame.data.end(), bytes.begin() + kPlayerFrameHeaderSize);
    return bytes;
}

std::optional<PlayerFrame> TakePlayerFrame(std::vector<std::uint8_t>& buffer, bool& bad) {
    bad = false;
    if (buffer.size() < kPlayerFrameHeaderSize)
        return std::nullopt;
    const std::uint32_t length = platform::LoadLe32(buffer.data() + 16);
    // The length is checked as soon as the header is in, so an oversized frame is refused without
    // waiting for its data.
    if (length > kPlayerFrameMaxData) {
        bad = true;
        return std::nullopt;
    }
    // Example: a header announcing 10 bytes needs a 30-byte buffer; with 25 bytes nothing is taken
    // and the buffer is left as it was.
    if (buffer.size() < kPlayerFrameHeaderSize + length)
        return std::nullopt;
    PlayerFrame frame;
    frame.message = platform::LoadLe32(buffer.data());
    frame.wParam = platform::LoadLe32(buffer.data() + 4);
    frame.lParam = platform::LoadLe32(buffer.data() + 8) |
                   static_cast<std::uint64_t>(platform::LoadLe32(buffer.data() + 12)) << 32;
    frame.data.assign(buffer.begin() + kPlayerFrameHeaderSize, buffer.begin() + kPlayerFrameHeaderSize + length);
    // Only the decoded frame is removed; any bytes of the next frame stay at the front.
    buffer.erase(buffer.begin(), buffer.begin() + kPlayerFrameHeaderSize + length);
    return frame;
}

bool PlayerFrameReader::Receive(std::span<const std::uint8_t> received,
                                const std::function<void(const PlayerFrame&)>& take) {
    input_.insert(input_.end(), received.begin(), received.end());
    // Loops until no whole frame is left, so one receive carrying several frames hands all of them
    // on; a trailing partial frame waits in input_ for the next call.
    for (;;) {
        bool bad = false;
        const auto frame = TakePlayerFrame(input_, bad);
        if (bad)
            return false;
        if (!frame)
            return true;
        take(*frame);
    }
}

std::optional<std::vector<std::uint8_t>> ZeroFilledRecord(const std::string& text, std::size_t size) {
    // Using >= leaves room for at least one zero after the text: a 31-character text fits a
    // 32-byte record, a 32-character one does not.
    if (text.size() >= size)
        return std::nullopt;
    std::vector<std::uint8_t> record(size, 0);
    std::copy(text.begin(), text.end(), record.begin());
    return record;
}

}  // namespace recording
