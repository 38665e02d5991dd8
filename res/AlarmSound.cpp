/*
 * Builds the shipped alarm WAV in memory: a 44-byte RIFF header written least significant byte
 * first by Put, then four quarter-second sine tones as 16-bit mono PCM.
 */
#include "res/AlarmSound.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace res {

namespace {

constexpr std::uint32_t kSampleRate = 8000;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kToneSamples = kSampleRate / 4;  // four tones a second
constexpr double kTones[] = {880.0, 660.0, 880.0, 660.0};
constexpr std::uint32_t kRampSamples = 80;  // 10 ms in and out of each tone
constexpr double kAmplitude = 12000.0;

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

std::vector<std::uint8_t> AlarmSoundWave() {
    constexpr std::uint32_t samples = kToneSamples * std::size(kTones);
    // 2,000 samples per tone times four tones is 8,000 samples, or 16,000 bytes at two bytes each.
    constexpr std::uint32_t dataBytes = samples * kBitsPerSample / 8;
    constexpr std::uint16_t blockAlign = kBitsPerSample / 8;
    std::vector<std::uint8_t> wave;
    // 44 header bytes: the RIFF tag and size (8), "WAVEfmt " (8), the fmt size and 16 fmt bytes
    // (20), the data tag and size (8).
    wave.reserve(44 + dataBytes);
    PutText(wave, "RIFF");
    // The RIFF size counts everything after its own field: 36 header bytes plus the data, 16,036
    // here.
    Put(wave, 36 + dataBytes, 4);
    PutText(wave, "WAVEfmt ");
    Put(wave, 16, 4);
    Put(wave, 1, 2);  // PCM
    Put(wave, 1, 2);  // mono
    Put(wave, kSampleRate, 4);
    Put(wave, kSampleRate * blockAlign, 4);
    Put(wave, blockAlign, 2);
    Put(wave, kBitsPerSample, 2);
    PutText(wave, "data");
    Put(wave, dataBytes, 4);
    for (const double tone : kTones) {
        for (std::uint32_t i = 0; i < kToneSamples; ++i) {
            const std::uint32_t edge = std::min(i, kToneSamples - 1 - i);
            // Linear ramp over the first and last 80 samples of each tone; i = 40 gives 0.5, and i
            // = 0 or 1999 gives edge 0 and silence.
            const double ramp = edge < kRampSamples ? double(edge) / kRampSamples : 1.0;
            const double value = kAmplitude * ramp * std::sin(2.0 * std::numbers::pi * tone * i / kSampleRate);
            // A negative sample goes through int16_t to its two's-complement bit pattern before
            // Put writes its two bytes.
            Put(wave, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value))), 2);
        }
    }
    return wave;
}

}  // namespace res
