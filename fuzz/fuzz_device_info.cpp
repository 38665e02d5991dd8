// A "/Getdeviceinfo.cgi" reply as any bytes after two that pick the device it came from (product,
// firmware, capability bit, whose reading, selected channel), read into a fresh session as the
// re-login and the main window's start read it: the control-device list stays within its rows with
// every row a valid master or slave, the current device is one of its rows, a R.E.T.R. state comes
// only from a "RETR" item, and the session's texts stay within their fields.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/AppData.h"
#include "session/devices/ControlDeviceList.h"
#include "session/login/LoginExchange.h"

namespace {

constexpr std::string_view kProducts[] = {"R41T", "R42T", "R43T", "R47T", "N51H",
                                          "N52H", "N53H", "G66M", "",     "X99Z"};
constexpr std::string_view kFirmware[] = {"1034", "1035", "1046", "1078"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace session;
    using mainwindow::ControlDeviceEntry;
    if (size < 2)
        return 0;
    const std::string_view reply(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string_view product = kProducts[(data[0] & 0x0F) % std::size(kProducts)];
    const auto rules = data[0] & 0x80 ? DeviceInfoRules::MainWindow : DeviceInfoRules::ReLogin;

    AppData app;
    app.str_ProductID = std::string(product);
    app.str_FWVersion = std::string(kFirmware[(data[0] >> 4) & 3]);
    app.dw_DeviceCapability = (data[0] & 0x40) ? 1u : 0u;
    app.CSettingINI.m_bySelectedChannel = ClampChannel(product, data[1], rules);

    const auto retr = ApplyDeviceInfoReply(app, reply, rules);
    ChooseCurrentControlDevice(app);

    const auto list = app.C_ControlD.Snapshot();
    if (list.m_byCount > list.entries.size() ||
        (list.m_byCount ? list.m_byCurrent >= list.m_byCount : list.m_byCurrent != 0))
        std::abort();
    constexpr std::uint16_t kKinds = mainwindow::kControlDeviceMaster | mainwindow::kControlDeviceSlave;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const ControlDeviceEntry& entry = list.entries[i];
        const bool listed = (entry.wFlags & mainwindow::kControlDeviceValid) && (entry.wFlags & kKinds);
        if (i < list.m_byCount ? !listed : !(entry == ControlDeviceEntry{}))
            std::abort();
    }
    if (retr && !ReplyValue(reply, "RETR"))
        std::abort();
    if (retr && rules == DeviceInfoRules::ReLogin && list.m_byRetrState != *retr)
        std::abort();
    if (!ReplyValue(reply, "MULTICH") && app.by_MultiChannel.load() != 0)
        std::abort();
    if (app.str_BootVersion.Get().size() > kReplyValueMax || app.str_2041Version.Get().size() > kReplyValueMax ||
        app.str_FPGAVersion.Get().size() > kReplyValueMax)
        std::abort();
    return 0;
}
