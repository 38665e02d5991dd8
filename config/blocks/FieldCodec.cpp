/*
 * Reads and writes typed fields inside a fixed-size byte block: numbers little-endian except IPv4
 * addresses, which are stored most significant byte first, and text either as Windows-1250 ending
 * at a zero byte or as raw bytes. Every access first checks through Inside that the element index
 * is below the field's count and that its bytes fit in the block. Reads fall back to 0 or an empty
 * string, while writes return a FieldStatus and leave the block untouched when they refuse.
 * ReadField and WriteField choose the number or text path, by the codec for reads and by the
 * value's held type for writes.
 */
#include "config/blocks/FieldCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/ByteOrder.h"
#include "platform/TextCodec.h"

namespace config {

namespace {

// The inclusive limits a number must lie within before WriteNumber stores it.
struct Range {
    std::int64_t min;
    std::int64_t max;
};

Range RangeOf(FieldCodec codec) {
    switch (codec) {
    case FieldCodec::U8: return {0, 0xFF};
    case FieldCodec::S8: return {-128, 127};
    case FieldCodec::U16: return {0, 0xFFFF};
    // U32 and Ipv4 share the full unsigned 32-bit range, which fits because the value arrives as a
    // 64-bit signed number.
    case FieldCodec::U32:
    case FieldCodec::Ipv4: return {0, 0xFFFFFFFF};
    case FieldCodec::Minutes:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    // Any other codec gets min 0 above max -1, an empty range that refuses every value as
    // OutOfRange.
    default: return {0, -1};
    }
}

// True only when the element exists and its start, as BlockField::Offset gives it, plus the width
// ends at or before the block's end; 4 bytes starting at 12 fit a 16-byte block, starting at 13
// they do not.
bool Inside(std::size_t blockSize, const BlockField& field, std::size_t index) {
    return index < field.count && field.Offset(index) + field.width <= blockSize;
}

}  // namespace

bool IsTextCodec(FieldCodec codec) { return codec == FieldCodec::Text || codec == FieldCodec::Area; }

// A wrong kind or an element outside the block reads as 0, the same as a stored zero.
std::int64_t ReadNumber(std::span<const std::uint8_t> block, const BlockField& field, std::size_t index) {
    if (IsTextCodec(field.codec) || !Inside(block.size(), field, index))
        return 0;
    const std::uint8_t* p = block.data() + field.Offset(index);
    switch (field.codec) {
    case FieldCodec::U8: return p[0];
    // Sign-extends the byte, so 0xFF reads as -1.
    case FieldCodec::S8: return static_cast<std::int8_t>(p[0]);
    case FieldCodec::U16: return platform::LoadLe16(p);
    case FieldCodec::U32: return platform::LoadLe32(p);
    // The 32 bits are taken as signed, so 0xFFFFFFFF reads as -1 minutes.
    case FieldCodec::Minutes: return static_cast<std::int32_t>(platform::LoadLe32(p));
    case FieldCodec::Ipv4:
        // The first byte is widened to 64 bits before the shift by 24, so a byte of 0x80 or more
        // does not overflow int; bytes 192,168,0,1 give 0xC0A80001.
        return static_cast<std::int64_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    default: return 0;
    }
}

std::string ReadText(std::span<const std::uint8_t> block, const BlockField& field, std::size_t index) {
    if (!IsTextCodec(field.codec) || !Inside(block.size(), field, index))
        return {};
    const auto* p = reinterpret_cast<const char*>(block.data() + field.Offset(index));
    // An area comes back as all its width bytes, zeros included, with no character conversion.
    if (field.codec == FieldCodec::Area)
        return std::string(p, field.width);
    // Plain text ends at the first zero byte, or at the width when there is none, and is then
    // converted from Windows-1250 to UTF-8.
    const std::size_t length = std::find(p, p + field.width, '\0') - p;
    return platform::Windows1250ToUtf8(std::string_view(p, length));
}

FieldValue ReadField(std::span<const std::uint8_t> block, const BlockField& field, std::size_t index) {
    if (IsTextCodec(field.codec))
        return ReadText(block, field, index);
    return ReadNumber(block, field, index);
}

// Checks the kind, then the place, then the range, and only then touches the block, so a refused
// write changes nothing.
FieldStatus WriteNumber(std::span<std::uint8_t> block, const BlockField& field, std::size_t index,
                        std::int64_t value) {
    if (IsTextCodec(field.codec))
        return FieldStatus::WrongKind;
    if (!Inside(block.size(), field, index))
        return FieldStatus::OutsideBlock;
    const Range range = RangeOf(field.codec);
    if (value < range.min || value > range.max)
        return FieldStatus::OutOfRange;
    std::uint8_t* p = block.data() + field.Offset(index);
    // Narrowing keeps the two's-complement bits, so S8 -1 becomes 0xFFFFFFFF and its low byte 0xFF
    // is stored.
    const auto bits = static_cast<std::uint32_t>(value);
    switch (field.codec) {
    case FieldCodec::U8:
    case FieldCodec::S8: p[0] = static_cast<std::uint8_t>(bits); break;
    case FieldCodec::U16: platform::StoreLe16(p, static_cast<std::uint16_t>(bits)); break;
    case FieldCodec::U32:
    case FieldCodec::Minutes: platform::StoreLe32(p, bits); break;
    case FieldCodec::Ipv4:
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
        break;
    default: break;
    }
    return FieldStatus::Ok;
}

// Fails with NotWindows1250 when the UTF-8 text holds a character Windows1250Form cannot give. The
// length limit counts encoded bytes, one per character in that single-byte code, and the output is
// set only on success.
FieldStatus EncodeBlockText(std::string_view utf8, std::size_t maxChars, std::string& windows1250) {
    std::optional<std::string> encoded = platform::Windows1250Form(utf8);
    if (!encoded)
        return FieldStatus::NotWindows1250;
    if (encoded->size() > maxChars)
        return FieldStatus::TooLong;
    windows1250 = std::move(*encoded);
    return FieldStatus::Ok;
}

FieldStatus WriteText(std::span<std::uint8_t> block, const BlockField& field, std::size_t index,
                      std::string_view utf8) {
    if (!IsTextCodec(field.codec))
        return FieldStatus::WrongKind;
    if (!Inside(block.size(), field, index))
        return FieldStatus::OutsideBlock;
    std::uint8_t* p = block.data() + field.Offset(index);
    if (field.codec == FieldCodec::Area) {
        // An area takes exactly its width in bytes, so a shorter value is also refused as TooLong.
        if (utf8.size() != field.width)
            return FieldStatus::TooLong;
        std::memcpy(p, utf8.data(), field.width);
        return FieldStatus::Ok;
    }
    std::string bytes;
    // The limit is the smaller of MaxChars and the width; a text that fills the whole width is
    // stored with no zero after it, and ReadText then stops at the width.
    if (const FieldStatus status = EncodeBlockText(utf8, std::min(field.MaxChars(), field.width), bytes);
        status != FieldStatus::Ok)
        return status;
    // Clearing the whole field first leaves no bytes of an older, longer text and gives a shorter
    // text its zero end.
    std::memset(p, 0, field.width);
    std::memcpy(p, bytes.data(), bytes.size());
    return FieldStatus::Ok;
}

FieldStatus WriteField(std::span<std::uint8_t> block, const BlockField& field, std::size_t index,
                       const FieldValue& value) {
    // A number sent to a text field and a string sent to a number field both end in WrongKind,
    // through the path matching the value's type.
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return WriteNumber(block, field, index, *number);
    return WriteText(block, field, index, std::get<std::string>(value));
}

std::string Ipv4Text(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace config
