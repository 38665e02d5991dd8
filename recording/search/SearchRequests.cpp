/*
 * Builds device CGI requests that carry the session cookie, sends them through SendDeviceRequest
 * and hands the reply bytes to the parsers. RunSearchList drives LoadSearchList page by page
 * through hooks that fetch, report progress and pause, each of them ending early on the stop
 * token.
 */
#include "recording/search/SearchRequests.h"

#include <array>

#include "config/sheet/SheetProgress.h"
#include "platform/SyncObjects.h"
#include "session/AppData.h"
#include "session/net/CgiCommandTable.h"
#include "session/net/DeviceRequest.h"

namespace recording {

namespace {

session::CgiRequest RequestWith(session::AppData& app, std::uint8_t command,
                                const std::vector<std::pair<std::string, std::string>>& params) {
    session::CgiRequest request = session::RequestWithCookie(command, app.SessionCookie.Get());
    // Parameters are added in the order given; an empty list leaves a request with the cookie
    // only.
    for (const auto& [key, value] : params)
        request.AddParam(key, value);
    return request;
}

}  // namespace

std::optional<DiskMap> FetchDiskMap(session::AppData& app, const platform::Timing& timing, std::stop_token stop) {
    std::array<std::uint8_t, kDiskReplyBytes> reply{};
    std::uint32_t length = 0;
    if (!session::SendDeviceRequest(app, timing, RequestWith(app, session::CMD_GET_DVR_HDD, {}), std::move(stop),
                                    reply, &length))
        return std::nullopt;
    // Only the length bytes the device returned are parsed, not the whole kDiskReplyBytes buffer.
    return ParseDiskReply(std::span(reply.data(), length));
}

std::optional<std::vector<std::uint8_t>> FetchSearchPage(session::AppData& app, const platform::Timing& timing,
                                                         bool firstPage, unsigned disk,
                                                         std::optional<ListType> listType, std::stop_token stop) {
    std::array<std::uint8_t, kSearchPageBytes> reply{};
    std::uint32_t length = 0;
    const auto request = RequestWith(app, session::CMD_GET_SEARCH_LIST, SearchListParameters(firstPage, disk, listType));
    if (!session::SendDeviceRequest(app, timing, request, std::move(stop), reply, &length))
        return std::nullopt;
    // Copies just the received length bytes out of the fixed kSearchPageBytes buffer.
    return std::vector<std::uint8_t>(reply.begin(), reply.begin() + length);
}

SearchListResult RunSearchList(session::AppData& app, const platform::Timing& timing, unsigned maxNumber,
                               unsigned disk, std::optional<ListType> listType, std::stop_token stop) {
    SearchListHooks hooks;
    hooks.fetchPage = [&](bool firstPage) -> std::optional<std::vector<std::uint8_t>> {
        // A stop seen before a page is fetched reports the page as missing, which RunSearchList
        // turns into Stopped if LoadSearchList then ends as failed.
        if (stop.stop_requested())
            return std::nullopt;
        // FetchSearchPage takes the token by value, so the captured stop is copied here and stays
        // usable for the next page's check.
        return FetchSearchPage(app, timing, firstPage, disk, listType, stop);
    };
    hooks.progress = [](std::size_t stored) { config::g_lpSheetProgress().SetPos(static_cast<std::uint32_t>(stored)); };
    hooks.pause = [&](std::chrono::milliseconds pause) { return platform::SleepFor(pause, stop); };
    SearchListResult result = LoadSearchList(maxNumber, hooks);
    // A failure while a stop is requested is reported as Stopped, so callers can tell a cancelled
    // search from a failed one.
    if (result.end == SearchListResult::End::Failed && stop.stop_requested())
        result.end = SearchListResult::End::Stopped;
    return result;
}

bool SendPlaybackSearch(session::AppData& app, const platform::Timing& timing, const PlaybackSearchRequest& search,
                        std::stop_token stop) {
    const auto request = RequestWith(app, session::CMD_SEARCH_PLAYBACK, PlaybackSearchParameters(search));
    // Only the status counts: the reply body is never read, so its length refuses nothing.
    return session::SendDeviceRequest(app, timing, request, std::move(stop)) == 1;
}

}  // namespace recording
