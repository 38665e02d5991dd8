// A "/GetColor.cgi" reply as any bytes: the values it gives (defaults for absent keys) open the
// colour dialog within 0-255 on every device, and a device value within 0-255 comes back unchanged
// when the dialog sends what it shows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mainwindow/ColourSettings.h"

namespace {

bool Shown(int value) { return value >= 0 && value <= mainwindow::kColourMax; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mainwindow;
    const ColourValues device = ParseColourReply(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const bool server : {false, true}) {
        const ShownColours shown = ShownFromDevice(device, server);
        if (!Shown(shown.brightness) || !Shown(shown.contrast) || !Shown(shown.hue))
            std::abort();
        const ColourValues back = DeviceFromShown(shown, server);
        if ((Shown(device.contrast) && back.contrast != device.contrast) ||
            (Shown(device.brightness) && back.brightness != device.brightness) ||
            (Shown(device.hue) && back.hue != device.hue))
            std::abort();
    }
    return 0;
}
