/*
 * Converts text between UTF-8 and Windows-1250 and checks UTF-8 strictly. One 128-entry table maps
 * each byte from 0x80 up to a code point; decoding from Windows-1250 indexes it directly, and
 * encoding searches it. DecodeUtf8At is the one strict decoder used by both the validator and the
 * encoder. Windows1250Form accepts a string only if encoding and then decoding gives back the same
 * bytes. DecodeText treats valid UTF-8 as it is and any other input as Windows-1250, and CutUtf8
 * shortens UTF-8 text without splitting a character.
 */
#include "platform/TextCodec.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Unicode code points of bytes 0x80-0xFF; the five unassigned bytes map to
// the C1 control of the same value, as the platform's converter does.
constexpr std::array<char32_t, 128> kHighHalf = {
0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9
};

// The branch is chosen by how many bits the code point needs; for example U+00E9 is below 0x800
// and becomes the two bytes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos; returns its length, or 0 when it is not
// a valid, shortest-form sequence of a scalar value.
std::size_t DecodeUtf8At(std::string_view s, std::size_t pos, char32_t& cp) {
    const auto b0 = static_cast<std::uint8_t>(s[pos]);
    std::size_t len;
    char32_t min;
    // The lead byte gives the sequence length and its payload bits, and min is the smallest code
    // point that length may encode.
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid, not read past the end.
    if (pos + len > s.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<std::uint8_t>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Values under min are overlong forms, such as C0 80 for U+0000; surrogates and values above
    // U+10FFFF are not scalar values.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    char32_t cp;
    // The empty string passes, since the loop never runs.
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto len = DecodeUtf8At(bytes, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

std::string Windows1250ToUtf8(std::string_view bytes) {
    std::string out;
    // The reservation is only an estimate; AppendUtf8 lets the string grow past it when needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        AppendUtf8(out, b < 0x80 ? char32_t(b) : kHighHalf[b - 0x80]);
    }
    return out;
}

std::string Utf8ToWindows1250(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char32_t cp;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto len = DecodeUtf8At(utf8, pos, cp);
        // An invalid byte becomes one '?' and the scan resumes at the very next byte, so a bad
        // three-byte run gives up to three '?'.
        if (len == 0) {
            out += '?';
            ++pos;
            continue;
        }
        pos += len;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        // A linear search of the 128 entries; a code point that is not found stays '?'.
        for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
            if (kHighHalf[i] == cp) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

std::optional<std::string> Windows1250Form(std::string_view utf8) {
    // A NUL byte is refused even though it is valid UTF-8, so the result never contains one.
    if (!IsValidUtf8(utf8) || utf8.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string encoded = Utf8ToWindows1250(utf8);
    // A character without a Windows-1250 form came out as '?'.
    if (Windows1250ToUtf8(encoded) != utf8)
        return std::nullopt;
    return encoded;
}

std::string DecodeText(std::string_view bytes) {
    // ASCII-only input is valid UTF-8, so it is returned unchanged either way.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Windows1250ToUtf8(bytes);
}

std::string_view CutUtf8(std::string_view text, std::size_t max) {
    if (text.size() <= max)
        return text;
    std::size_t n = max;
    // Steps back over continuation bytes at the cut so no character is split; "é" (C3 A9) cut at 1
    // gives "", because text[1] is a continuation byte.
    while (n > 0 && (static_cast<std::uint8_t>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

}  // namespace platform
