#pragma once
// A device command's request target under construction: the command's path,
// then name=value parameters joined by "?" and "&" in the order they are added.
//
// Keys and values go on the line byte for byte, as the device reads them: it
// decodes nothing, so a "+", "&", blank or non-ASCII byte is sent as it is.
// Only CR, LF and NUL, which no request line can carry, are refused: a
// request holding one, or built for an unknown command, has no text, so the
// sender refuses it before anything is sent.

#include <cstdint>
#include <string>
#include <string_view>

namespace session {

class CgiRequest {
public:
    explicit CgiRequest(std::uint8_t command);

    // 1, or 0 when the key or value holds CR, LF or NUL (the request is then invalid).
    int AddParam(std::string_view key, std::string_view value);
    int AddIntParam(std::string_view key, std::int32_t value);
    // Back to the bare path, valid again when the command is known; returns 1.
    int Reset();

    bool IsValid() const { return m_bValid; }
    // The request target; empty when the request is invalid.
    std::string_view Text() const { return m_bValid ? std::string_view(m_strRequest) : std::string_view(); }
    std::size_t Length() const { return Text().size(); }
    std::uint8_t Command() const { return m_byCommand; }

private:
    std::string m_strRequest;
    std::uint16_t m_wParamCount = 0;
    std::uint8_t m_byCommand;
    bool m_bValid = true;
};

// False when the text holds CR, LF or NUL, the bytes a request line cannot carry.
bool IsRequestValue(std::string_view text);

}  // namespace session
