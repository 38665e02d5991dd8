// make-alarm-sound FOLDER: writes the shipped alarm sound as FOLDER/alarm.wav.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "res/AlarmSound.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-alarm-sound FOLDER\n");
        // Usage errors exit with 2, kept apart from the write failure's 1.
        return 2;
    }
    const auto path = std::filesystem::path(argv[1]) / std::string(res::kAlarmSoundFile);
    const auto wave = res::AlarmSoundWave();
    // Binary mode stops newline translation from changing the wave bytes, and trunc replaces any
    // existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    // Closing before the check lets a failed flush of buffered bytes also set the fail state and
    // return 1.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make-alarm-sound: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
