#pragma once
// The --demo run's own CtrlFile.ini, in the demo's folder: the shipped records
// and one for the recorder the demo device is, so its control panel's keys
// send their commands. The shipped file and the operator's program folder
// stay as they are.

#include <cstdint>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "session/devices/ControlDeviceList.h"
#include "session/devices/ControlFile.h"

namespace quenlo {

// The kind the demo device names as its own linked master ("KLT 316 DVR").
inline constexpr std::uint8_t kDemoRecorderType = mainwindow::kTypeKlt316Dvr;

// The command record of that kind: a template for every key of its panel
// that sends one, and for the power key.
mainwindow::ControlProtocolRecord DemoRecorderRecord();

// Writes CtrlFile.ini into `demoFolder`: the records of the shipped file and,
// when none of them serves the demo recorder's kind, DemoRecorderRecord().
// When no shipped file is found, or it does not load cleanly, nothing is
// written and the run reports it as any run does. ok = false only when the
// demo's file could not be written.
platform::FileResult WriteDemoControlFile(const std::filesystem::path& demoFolder);

}  // namespace quenlo
