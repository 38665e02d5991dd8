#pragma once
// The alarm sound the program ships as "alarm.wav": a two-tone signal of our
// own, made by the build (make-alarm-sound) beside the program and installed
// with the other shipped files, so a fresh installation has a sound to play.

#include <cstdint>
#include <string_view>
#include <vector>

namespace res {

inline constexpr std::string_view kAlarmSoundFile = "alarm.wav";

// The whole WAV file: 16-bit mono PCM at 8,000 Hz, one second of two
// alternating tones, starting and ending at rest so that it loops without a click.
std::vector<std::uint8_t> AlarmSoundWave();

}  // namespace res
