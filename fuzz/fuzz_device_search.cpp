// A datagram on the search's reply port, as any host on the network may send one: a record or
// none (shorter than a record), then the dialog's list row and fields from it, and a change
// request made from those fields goes back to the same device with the same settings.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "session/tools/DeviceSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace session;
    const auto reply = SearchRecord::Decode(std::span(data, size));
    if (!reply)
        return size < kSearchRecordSize ? 0 : (std::abort(), 0);
    if (size < kSearchRecordSize || reply->command.size() > 16 || reply->userName.size() > 16 ||
        reply->password.size() > 16)
        std::abort();

    // The last device logged in to is the one of the datagram's first byte, now and then.
    DeviceSearchForm form(data[0] & 1 ? reply->mac[4] : 255, data[0] & 1 ? reply->mac[5] : 255);
    const SearchResultNode& node = form.AddReply(*reply);
    const auto texts = SearchRowTexts(node);
    const bool previous = (data[0] & 1) != 0 || (reply->mac[4] == 255 && reply->mac[5] == 255);
    if (texts[3].empty() || (texts[4] == "PREVIOUS") != previous)
        std::abort();
    if (form.SelectRow(0) != 0 || form.CheckSelection() != 0)
        std::abort();
    const unsigned target = form.CheckTarget();
    if (target != 0 && target != 4036)
        std::abort();

    for (const NetworkChange kind : {NetworkChange::SetIp, NetworkChange::Reset}) {
        const SearchRecord request = form.ChangeRequest(kind);
        if (request.mac != reply->mac || request.ipAddress != reply->ipAddress ||
            request.subnetMask != reply->subnetMask || request.gateway != reply->gateway ||
            request.dnsServer != reply->dnsServer || request.webPort != reply->webPort)
            std::abort();
        // The device's answer to it is a record of the same shape.
        ExchangeOutcome outcome{kind, ExchangeOutcome::Stage::Answered, reply->typeOrStatus};
        if (ExchangeMessage(outcome) == 0)
            std::abort();
    }
    return 0;
}
