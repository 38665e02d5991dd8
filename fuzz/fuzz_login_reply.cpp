// A "/Login.cgi" reply body as any bytes, read as the login dialog, the connecting pop-up and the
// re-login read it: refused without a session id (nothing else taken), else each value within its
// field, the product refused only where it is checked, and the device's version gates and channel
// range decided from what it gave.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "session/AppData.h"
#include "session/login/LoginExchange.h"

namespace {

using namespace session;

constexpr LoginReplyRules kRules[] = {
    {.checkProduct = true, .storeMacInSettings = true},    // the login dialog
    {.checkProduct = false, .storeMacInSettings = false},  // the connecting pop-up
    {},                                                    // the re-login
};

void Check(std::string_view reply, const LoginReplyRules& rules) {
    AppData app;
    const auto outcome = ApplyLoginReply(app, reply, rules);
    const std::string cookie = app.SessionCookie.Get();
    const std::string product = app.str_ProductID.Get();
    const std::string firmware = app.str_FWVersion.Get();
    if (outcome == LoginReplyOutcome::NoSessionId) {
        if (!cookie.empty() || !product.empty() || !firmware.empty() || FindReplyItem(reply, "Session-ID"))
            std::abort();
        return;
    }
    if (cookie.size() > kSessionCookieMax || cookie.find_first_of(std::string_view(";\0", 2)) != std::string::npos)
        std::abort();
    if (firmware.size() > kReplyValueMax || product.size() > kReplyValueMax ||
        app.str_HostName.Get().size() > kReplyValueMax || app.sz_MACAddress.Get().size() > 12)
        std::abort();
    const bool accepted = std::find(std::begin(kAcceptedProducts), std::end(kAcceptedProducts), product) !=
                          std::end(kAcceptedProducts);
    // An empty "Product-ID=;" names no accepted product either; only an absent one passes.
    const bool given = ReplyValue(reply, "Product-ID").has_value();
    if ((outcome == LoginReplyOutcome::UnsupportedProduct) != (rules.checkProduct && given && !accepted))
        std::abort();
    if (app.CSettingINI.m_wLastMAC1 > 0xFF || app.CSettingINI.m_wLastMAC2 > 0xFF)
        std::abort();

    // What the device-information request makes of the product and firmware next.
    (void)GatesFor(product, firmware);
    for (const auto who : {DeviceInfoRules::ReLogin, DeviceInfoRules::MainWindow})
        for (unsigned channel = 0; channel < 256; channel += 17) {
            const unsigned kept = ClampChannel(product, static_cast<std::uint8_t>(channel), who);
            if (kept > channel && kept > 2)
                std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (const auto& rules : kRules)
        Check(reply, rules);
    return 0;
}
