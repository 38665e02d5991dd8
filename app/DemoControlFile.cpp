#include "app/DemoControlFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProgramFolder.h"

namespace quenlo {

namespace {

constexpr std::string_view kControlFileName = "CtrlFile.ini";
constexpr std::string_view kHeading =
    "; quenlo --demo: the shipped records, and the demo recorder's keys (KLT 316 DVR):\n"
    "; A5, the recorder's address, the key's code, the low byte of their sum.\n";

// The recorder's front-panel keys on its RS-485 keyboard bus. A key press is
// a four-byte frame: the start byte A5, the recorder's bus address (%D; the
// recorder itself is 0), the key's code, and a checksum, the low byte of the
// sum of the three bytes before it (%2). The channel keys CH1-CH16 are codes
// 01-10; the others are these.
struct RecorderKey {
    std::size_t panelIndex;
    std::uint8_t code;
};
constexpr RecorderKey kRecorderKeys[] = {
    {18, 0x11},  // [4CUT]
    {19, 0x12},  // [9CUT]
    {20, 0x13},  // [16CUT]
    {34, 0x20},  // [PLUSE]
    {35, 0x21},  // [MINUS]
    {45, 0x30},  // [SEARCH]
    {46, 0x31},  // [ENTER]
    {47, 0x32},  // [STOP]
    {48, 0x33},  // [RECORD]
    {49, 0x34},  // [REW]
    {50, 0x35},  // [FAST]
    {51, 0x36},  // [PAUSE]
    {52, 0x37},  // [SLOW]
    {53, 0x38},  // [PLAY]
    {54, 0x40},  // [JOYSTICK_LEFT]
    {55, 0x41},  // [JOYSTICK_UP]
    {56, 0x42},  // [JOYSTICK_MENU]
    {57, 0x43},  // [JOYSTICK_DOWN]
    {58, 0x44},  // [JOYSTICK_RIGHT]
    {64, 0x50},  // [DIGITAL_ZOOM]
    {65, 0x51},  // [SET]
    {66, 0x52},  // [SEQUENCE]
};
constexpr std::uint8_t kPowerKey = 0x60;
constexpr std::uint8_t kFrameStart = 0xA5;
constexpr std::uint8_t kAddressPlaceholder = 0xD;
constexpr std::uint8_t kChecksumPlaceholder = 0x2;

mainwindow::ControlCommandTemplate KeyFrame(std::uint8_t code) {
    mainwindow::ControlCommandTemplate frame;
    frame.pBytes = {kFrameStart, kAddressPlaceholder, code, kChecksumPlaceholder};
    frame.placeholders.set(1);
    frame.placeholders.set(3);
    return frame;
}

}  // namespace

mainwindow::ControlProtocolRecord DemoRecorderRecord() {
    mainwindow::ControlProtocolRecord record;
    record.szName = mainwindow::kLinkedDeviceTypes[kDemoRecorderType].pszName;
    for (std::uint8_t channel = 0; channel < 16; ++channel)
        record.Commands[channel] = KeyFrame(static_cast<std::uint8_t>(channel + 1));
    for (const auto& key : kRecorderKeys)
        record.Commands[key.panelIndex] = KeyFrame(key.code);
    record.Power = KeyFrame(kPowerKey);
    return record;
}

platform::FileResult WriteDemoControlFile(const std::filesystem::path& demoFolder) {
    // The demo's folder is new and empty: this finds the file the program ships.
    const auto shipped = platform::FindShippedFile(demoFolder, kControlFileName);
    platform::FileResult nothingWritten;
    nothingWritten.ok = true;
    mainwindow::ControlFile file;
    if (!shipped)
        return nothingWritten;
    if (const auto loaded = mainwindow::LoadControlFile(*shipped, file); !loaded.ok || !loaded.problems.empty())
        return nothingWritten;
    std::vector<mainwindow::ControlProtocolRecord> records = file.Records();
    mainwindow::BindControlProtocols(file);
    if (!file.ProtocolOf(kDemoRecorderType))
        records.push_back(DemoRecorderRecord());
    return platform::ReplaceFileAtomically(demoFolder / kControlFileName,
                                           std::string(kHeading) + mainwindow::ControlFileText(records));
}

}  // namespace quenlo
