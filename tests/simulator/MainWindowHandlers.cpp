// The device's answers to the main window's tool commands: picture colours
// (a recorder's those of the channel shown, as its camera page holds them),
// live resolution and quality, and a G66M's sensor mode and mirrors, which
// later frame headers carry.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "simulator/DeviceSimulator.h"

namespace devicesim {

namespace {

int Number(const Request& request, std::string_view key, int otherwise) {
    const auto value = request.Param(key);
    return value ? std::atoi(value->c_str()) : otherwise;
}

// A handler that changes the state of an authorised request and answers 200.
ReplyHandler Changing(std::function<void(DeviceState&, const Request&)> change) {
    return [change = std::move(change)](DeviceSimulator& device, const Request& request) {
        Reply reply = Reply::WithStatus(401);
        device.Update([&](DeviceState& state) {
            if (!Authorised(state, request))
                return;
            change(state, request);
            reply = Reply::Ok();
        });
        return reply;
    };
}

// A recorder keeps each channel's colours in its live block, where its
// camera page reads them; the colour commands work on the channel shown
// (channel 1 before any switch and in the multi-channel view).
constexpr int kLiveBlock = 13;
constexpr std::size_t kBrightnessAt = 4, kContrastAt = 20, kHueAt = 36, kChannels = 16;

struct Colours {
    int contrast, brightness, hue;
};

// Where the shown channel's colours lie in the live block; none for a device without one.
std::optional<std::size_t> RecorderChannel(const DeviceState& state) {
    const auto live = state.profile.blocks.find(kLiveBlock);
    if (state.profile.UsesShortBlockOrder() || live == state.profile.blocks.end() ||
        live->second.size() < kHueAt + kChannels)
        return std::nullopt;
    const std::size_t index = state.channel >= 1 ? static_cast<std::size_t>(state.channel - 1) : 0;
    return index < kChannels ? std::optional(index) : std::nullopt;
}

Colours ColoursOf(const DeviceState& state) {
    if (const auto c = RecorderChannel(state)) {
        const Bytes& live = state.profile.blocks.at(kLiveBlock);
        return {live[kContrastAt + *c], live[kBrightnessAt + *c], live[kHueAt + *c]};
    }
    return {state.contrast, state.brightness, state.hue};
}

Reply GetColor(DeviceSimulator& device, const Request& request) {
    const DeviceState state = device.State();
    if (!Authorised(state, request))
        return Reply::WithStatus(401);
    const Colours colours = ColoursOf(state);
    return Reply::Ok("BRI=" + std::to_string(colours.brightness) + ";HUE=" + std::to_string(colours.hue) +
                     ";CON=" + std::to_string(colours.contrast) + ";");
}

void SetColor(DeviceState& state, const Request& request) {
    const Colours old = ColoursOf(state);
    const Colours colours{Number(request, "CON", old.contrast), Number(request, "BRI", old.brightness),
                          Number(request, "HUE", old.hue)};
    if (const auto c = RecorderChannel(state)) {
        Bytes& live = state.profile.blocks.at(kLiveBlock);
        const auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
        live[kContrastAt + *c] = byte(colours.contrast);
        live[kBrightnessAt + *c] = byte(colours.brightness);
        live[kHueAt + *c] = byte(colours.hue);
        return;
    }
    state.contrast = colours.contrast;
    state.brightness = colours.brightness;
    state.hue = colours.hue;
}

void SetMirror(DeviceState& state, const Request& request, std::string_view key, std::uint8_t bit) {
    if (const auto on = request.Param(key))
        state.sensorByte = static_cast<std::uint8_t>(*on == "1" ? state.sensorByte | bit : state.sensorByte & ~bit);
}

}  // namespace

void InstallMainWindowHandlers(DeviceSimulator& simulator) {
    simulator.SetHandler("/GetColor.cgi", GetColor);
    simulator.SetHandler("/SetColor.cgi", Changing(SetColor));
    simulator.SetHandler("/Setresolution.cgi", Changing([](DeviceState& state, const Request& request) {
                             state.resolution = Number(request, "RES", state.resolution);
                         }));
    simulator.SetHandler("/Setquality.cgi", Changing([](DeviceState& state, const Request& request) {
                             state.quality = Number(request, "QUA", state.quality);
                         }));
    simulator.SetHandler("/OV9653Zoom.cgi", Changing([](DeviceState& state, const Request& request) {
                             const int mode = Number(request, "MODE", state.sensorByte & 0x0F);
                             state.sensorByte = static_cast<std::uint8_t>((state.sensorByte & 0xF0) | (mode & 0x0F));
                         }));
    simulator.SetHandler("/OV9653Rotate.cgi", Changing([](DeviceState& state, const Request& request) {
                             SetMirror(state, request, "HR", 0x80);
                             SetMirror(state, request, "VR", 0x40);
                         }));
}

}  // namespace devicesim
