/*
 * Loads the alarm WAV into a shared block and plays it. LoadWaveFile reads the asked file, or else
 * the shipped one, parses it and swaps the block under mutex_. AlarmWavPlayThread takes the
 * current block, opens an output sized for all its buffers and runs Play until a stop or a device
 * failure, tracing failures through failure_.
 */
#include "recording/sound/AlarmWave.h"

#include <algorithm>
#include <filesystem>

#include "platform/AlsaSoundOutput.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "res/AlarmSound.h"
#include "session/AppData.h"

namespace recording {

namespace {

// The file's bytes; nullopt when it cannot be read (or is too large to be a sound).
std::optional<std::string> ReadSoundFile(const std::filesystem::path& path) {
    std::error_code ec;
    // file_size with an error code returns the largest uintmax_t on error, which is above
    // kWaveFileMaxBytes, so a size that cannot be read is refused too.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) > kWaveFileMaxBytes || ec)
        return std::nullopt;
    std::string content;
    if (!platform::ReadWholeFile(path, content))
        return std::nullopt;
    return content;
}

platform::SoundFormat OutputFormat(const WaveFormat& f) {
    return {f.formatTag, f.channels, f.samplesPerSecond, f.averageBytesPerSecond, f.blockAlign, f.bitsPerSample};
}

}  // namespace

AlarmWave::AlarmWave(session::AppData& app, OutputFactory makeOutput)
    : app_(app), makeOutput_(std::move(makeOutput)) {}

AlarmWave::OutputFactory AlarmWave::DefaultOutput() { return platform::MakeAlsaSoundOutput; }

std::string AlarmWave::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::shared_ptr<AlarmWaveBuffer> AlarmWave::Block() const {
    std::lock_guard lock(mutex_);
    return block_;
}

bool AlarmWave::LoadWaveFile(const std::string& path) {
    auto content = ReadSoundFile(path);
    if (!content) {
        // "alarm.wav" of the program folder, else the one the program ships.
        if (const auto shipped = platform::FindShippedFile(app_.CSettingINI.m_strAppPath.Get(), res::kAlarmSoundFile))
            content = ReadSoundFile(*shipped);
    }
    std::shared_ptr<AlarmWaveBuffer> block;
    if (content) {
        if (auto sound = ParseWave({reinterpret_cast<const std::uint8_t*>(content->data()), content->size()})) {
            block = std::make_shared<AlarmWaveBuffer>();
            block->sound = std::move(*sound);
        }
    }
    // The block before is freed by the last playback that holds it.
    std::lock_guard lock(mutex_);
    // The asked path is kept even when nothing loaded; a failed load leaves block_ empty, so the
    // next playback traces that no sound is loaded.
    path_ = path;
    block_ = std::move(block);
    return block_ != nullptr;
}

bool AlarmWave::Stopped(const std::stop_token& stop) const {
    // Polls the stop event with a zero timeout, so each check returns at once.
    return stop.stop_requested() || app_.h_StopAudioWavEvent.Wait(platform::Millis(0));
}

int AlarmWave::AlarmWavPlayThread(std::stop_token stop) {
    const auto block = Block();
    if (!block) {
        failure_.Failed("Alarm sound: no sound loaded");
        return -1;
    }
    auto output = makeOutput_ ? makeOutput_() : nullptr;
    std::string error = "no sound output";
    // Opened with room for all kWaveBufferCount buffers at once, as many as Play keeps filled.
    if (!output || !output->Open(OutputFormat(block->sound.format), kWaveBufferBytes * kWaveBufferCount, error)) {
        failure_.Failed("Alarm sound: " + error);
        return -1;
    }
    const bool played = Play(*output, *block, stop);
    if (played)
        failure_.Worked();
    else
        failure_.Failed("Alarm sound: the sound device failed");
    output->Drop();
    output->Close();
    return played ? 0 : -1;
}

bool AlarmWave::Play(platform::SoundOutput& output, AlarmWaveBuffer& block, const std::stop_token& stop) const {
    // readPosition lives in the block, so a later playback of the same block continues the sound
    // where the last one left it.
    for (auto& buffer : block.buffers)
        FillBuffer(block.sound, block.readPosition, buffer);
    // The buffer the device takes next, and how much of it it has taken.
    std::size_t next = 0;
    std::size_t offset = 0;
    while (!Stopped(stop)) {
        const auto room = output.WaitForRoom(kPollSlice);
        if (!room)
            return false;
        std::size_t left = *room;
        // Writes across buffers until the room is used; with 100 bytes of the current buffer left
        // and room for 300, the first write takes 100, that buffer is refilled, and the next one
        // is offered the remaining 200 (or its size if smaller).
        while (left > 0 && !stop.stop_requested()) {
            auto& buffer = block.buffers[next];
            const std::size_t want = std::min(left, buffer.size() - offset);
            const auto taken = output.Write({buffer.data() + offset, want});
            if (!taken)
                return false;
            offset += *taken;
            left -= *taken;
            if (offset == buffer.size()) {
                FillBuffer(block.sound, block.readPosition, buffer);
                next = (next + 1) % block.buffers.size();
                offset = 0;
            }
            // A short write ends this round; the outer loop waits for room again.
            if (*taken < want)
                break;
        }
    }
    return true;
}

}  // namespace recording
