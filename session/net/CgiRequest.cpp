/*
 * Builds a command's request target from its table path plus "?"/"&"-joined parameters, and marks
 * it invalid on CR, LF or NUL or an unknown command.
 */
#include "session/net/CgiRequest.h"

#include "session/net/CgiCommandTable.h"

namespace session {

bool IsRequestValue(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; the plain literal would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

CgiRequest::CgiRequest(std::uint8_t command) : m_byCommand(command) {
    Reset();
}

int CgiRequest::Reset() {
    m_strRequest = std::string(CgiCommandPath(m_byCommand));
    m_wParamCount = 0;
    m_bValid = !m_strRequest.empty();
    return 1;
}

int CgiRequest::AddParam(std::string_view key, std::string_view value) {
    if (!IsRequestValue(key) || !IsRequestValue(value)) {
        // The refused pair is not appended, and the request stays invalid until Reset.
        m_bValid = false;
        return 0;
    }
    // Example: adding RES=2 then QUA=5 yields path?RES=2&QUA=5.
    m_strRequest += m_wParamCount == 0 ? '?' : '&';
    m_strRequest.append(key).append(1, '=').append(value);
    ++m_wParamCount;
    return 1;
}

int CgiRequest::AddIntParam(std::string_view key, std::int32_t value) {
    return AddParam(key, std::to_string(value));
}

}  // namespace session
