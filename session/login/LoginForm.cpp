/*
 * Turns the login dialog's typed text into checked values and finds the newest recording file.
 * Credentials come back as a refusal message id, or 0 when they are accepted. Both port functions
 * rest on LeadingNumber, which clamps while it adds up digits, so long input cannot overflow. A
 * failure number maps to a fixed text, and the newest ".kfr" file is chosen by last-write time.
 */
#include "session/login/LoginForm.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/AsciiText.h"
#include "session/login/LoginExchange.h"
#include "session/net/CgiRequest.h"

namespace session {
namespace {

// Largest number the port field shows; FilterPortText passes one more than this as the limit, so
// any larger input is still seen as too large.
constexpr int kPortMax = 9999;

// The decimal number of the leading digits, held at `limit`; nullopt without one.
std::optional<long long> LeadingNumber(std::string_view text, long long limit) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Only blanks and tabs are skipped, so "", "  " and " x" all give nullopt.
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - '0'));
    return value;
}

}  // namespace

unsigned CredentialsRefusal(std::string_view user, std::string_view password) {
    // The empty-or-unsendable check runs first, so a text that fails both checks gets
    // kEmptyCredentialsMessage.
    if (user.empty() || password.empty() || !IsRequestValue(user) || !IsRequestValue(password))
        return kEmptyCredentialsMessage;
    if (!DeviceText(user) || !DeviceText(password))
        return kCredentialsNotForDeviceMessage;
    return 0;
}

std::uint16_t PortFromText(std::string_view text) {
    // A number past 32 bits is held there before its low 16 bits are taken.
    const long long value = LeadingNumber(text, 0x7FFFFFFF).value_or(0);
    // "70000" gives 70000 & 0xFFFF = 4464; an overlong number is held at 0x7FFFFFFF and gives
    // 65535.
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

int FilterPortText(std::string_view text, int previous) {
    std::string digits;
    // Digits are gathered from anywhere in the text, so "8a0" counts as "80".
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    const auto number = LeadingNumber(digits, kPortMax + 1);
    // With no digit the previous value is used, and it goes through the same 0 to 9999 bounds.
    // "12345" reads as 10000 and becomes 9999.
    const long long port = number ? *number : previous;
    if (port > kPortMax)
        return kPortMax;
    return port <= 0 ? 0 : static_cast<int>(port);
}

std::string_view LoginFailureText(int failure) {
    switch (static_cast<LoginFailure>(failure)) {
    case LoginFailure::ProcedureFailed:
        return "Login procedure failed";
    case LoginFailure::TooManyUsers:
        return "Too many user";
    case LoginFailure::UnsupportedDevice:
        return "No support this device";
    }
    // A number outside the enum matches no case and ends up here with an empty view.
    return {};
}

std::string FindNewestRecordFile(const std::filesystem::path& recordFolder) {
    if (recordFolder.empty())
        return {};
    struct Candidate {
        std::string name;
        std::filesystem::file_time_type time;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    // The error_code overloads end the loop on an unreadable folder or a failed step instead of
    // throwing. Files gathered before that point still count.
    for (std::filesystem::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code fileError;
        if (!platform::EqualsIgnoringAsciiCase(it->path().extension().string(), ".kfr") ||
            !it->is_regular_file(fileError))
            continue;
        const auto time = it->last_write_time(fileError);
        if (!fileError)
            candidates.push_back({std::move(name), time});
    }
    // Candidates are sorted by name and the loop below keeps the earlier one on equal times, so a
    // tie goes to the first name.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.name < b.name; });
    const Candidate* best = nullptr;
    for (const auto& c : candidates)
        if (!best || c.time > best->time)
            best = &c;
    if (!best)
        return {};
    std::string folder = recordFolder.string();
    if (folder.back() != '/')
        folder += '/';
    return folder + best->name;
}

}  // namespace session
