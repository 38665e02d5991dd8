// The alarm sound's play routine over a sound output, its start and stop,
// its loading with the program folder's "alarm.wav" behind it, the sound the
// build makes as an installed program and a copy of the program find it, and
// the ALSA output on a capture file and on a computer without a sound card.

#include "recording/sound/AlarmWave.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeSoundOutput.h"
#include "fakes/RecordingUiPort.h"
#include "platform/AlsaSoundOutput.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "res/AlarmSound.h"
#include "session/AlarmSoundControl.h"
#include "session/AppData.h"
#include "session/files/SettingsFile.h"
#include "session/files/TraceLog.h"
#include "session/tools/CopyProgram.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

namespace recording {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testutil::WaitUntil;

// These are the bytes the player keeps queued when all buffers are full. Each test waits for
// exactly this count before the device plays anything.
constexpr std::size_t kQueueBytes = kWaveBufferBytes * kWaveBufferCount;

// Appends the low n bytes of v, least significant first, as WAV fields are little-endian. For
// example, Put(b, 16, 4) appends 0x10 0x00 0x00 0x00.
void Put(std::string& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<char>(v >> (8 * i)));
}

// A PCM WAV file: 16-bit stereo at 8,000 Hz by default.
std::string WaveFile(const Bytes& samples, std::uint16_t channels = 2, std::uint16_t bits = 16) {
    // These are the bytes per sample frame: 2 channels of 16 bits give 4, which the first test
    // checks as the device's blockAlign.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    std::string f = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes of WAVE tag, 24 of fmt chunk and 8
    // of data header, 36 in all, plus the samples. With 3000 sample bytes this gives 3036.
    Put(f, static_cast<std::uint32_t>(36 + samples.size()), 4);
    f += "WAVEfmt ";
    // The 16-byte fmt chunk holds format 1 (PCM), the channel count, 8000 frames a second, and a
    // byte rate of 32000 for stereo 16-bit.
    Put(f, 16, 4), Put(f, 1, 2), Put(f, channels, 2), Put(f, 8000, 4), Put(f, 8000u * align, 4);
    Put(f, align, 2), Put(f, bits, 2);
    f += "data";
    Put(f, static_cast<std::uint32_t>(samples.size()), 4);
    f.append(samples.begin(), samples.end());
    return f;
}

// Byte i is (7i + seed + i/251) mod 256, so with seed 1 bytes 0, 1 and 251 are 1, 8 and 223. The
// i/251 term keeps the bytes from simply repeating every 256, as 7i alone would.
Bytes Samples(std::size_t n, int seed = 1) {
    Bytes s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 251);
    return s;
}

// Every byte written is the sound's byte at that place of the sound repeated.
::testing::AssertionResult IsRepeated(const Bytes& written, const Bytes& sound) {
    // Compares each byte with the sound's byte at i modulo the sound's length. For a 3000-byte
    // sound, written byte 3005 must equal sound byte 5. An empty written range passes.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (written[i] != sound[i % sound.size()])
            return ::testing::AssertionFailure() << "byte " << i << " of " << written.size();
    return ::testing::AssertionSuccess();
}

// Runs a program found on the PATH and waits for it; its exit status, or -1.
int RunCommand(const std::vector<std::string>& words) {
    // posix_spawnp takes non-const char pointers. The strings in words must outlive the call, and
    // the list must end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program and passes this process's environment on. A failed spawn, a
    // failed wait or death by a signal all give -1.
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Wires an AppData to a recording UI port, a trace log in a scratch folder, and an AlarmWave whose
// sound output writes into a fake device.
class AlarmWaveTest : public ::testing::Test {
protected:
    // Pointing m_strAppPath, with its trailing slash, at the scratch folder makes that folder the
    // program folder whose alarm.wav the fallback tests use.
    void SetUp() override {
        platform::SetShippedFolders(std::vector<std::filesystem::path>{});  // a program without shipped files
        session::TraceLog(300, folder.path());
        app.SetUiPort(&ui);
        app.CSettingINI.m_strAppPath.Set(folder.path().string() + "/");
        app.SetAlarmSound(&wave);
    }
    // The play thread is stopped first, so it is no longer running when the alarm sound is unset
    // and the trace log freed.
    void TearDown() override {
        app.h_PlayAudioWavThread.Stop();
        app.SetAlarmSound(nullptr);
        session::FreeTraceLog();
        platform::SetShippedFolders(std::nullopt);
    }

    // Writes the samples as a WAV file and makes it the trigger sound that the next start loads.
    void UseSound(const std::string& name, const Bytes& samples) {
        folder.Write(name, WaveFile(samples));
        app.CSettingINI.m_strTriggerWavPath.Set((folder.path() / name).string());
    }
    // A missing trace.log counts as no match.
    bool TraceHas(const std::string& text) {
        const auto path = folder.path() / "trace.log";
        return std::filesystem::exists(path) && folder.Read("trace.log").find(text) != std::string::npos;
    }

    testutil::TempFolder folder;
    fakes::RecordingUiPort ui;
    session::AppData app;
    // Tests replace this device between rounds. The factory below reads the member each time it
    // runs, so each new output writes to the device current at that moment.
    std::shared_ptr<fakes::FakeSoundDevice> device = std::make_shared<fakes::FakeSoundDevice>();
    // Declared after app and device, so both exist when the wave is constructed.
    AlarmWave wave{app, [this] { return std::make_unique<fakes::FakeSoundOutput>(device); }};
};

TEST_F(AlarmWaveTest, EightBuffersAreQueuedAndEachIsRefilledAsTheDeviceTakesIt) {
    // Each length seeds its own samples, so a round that replayed an earlier sound would fail
    // IsRepeated. A fresh device each round restarts every count.
    for (std::size_t length : {3000u, 16000u, 8000u}) {
        SCOPED_TRACE(length);
        device = std::make_shared<fakes::FakeSoundDevice>();
        const Bytes sound = Samples(length, static_cast<int>(length));
        UseSound("sound.wav", sound);
        ASSERT_EQ(session::StartAlarmSound(app), 0);
        ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
        EXPECT_EQ(device->Format().channels, 2);
        EXPECT_EQ(device->Format().blockAlign, 4);

        // The awaited count shows the player refilled exactly as many bytes as the device took.
        device->Play(2 * kWaveBufferBytes + 100);  // two buffers and a bit of the third
        ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes + 2 * kWaveBufferBytes + 100; }));
        EXPECT_TRUE(IsRepeated(device->Written(), sound));

        // The stop drops the queue once and closes the device once, leaving no attached thread.
        ASSERT_EQ(session::StopAlarmSound(app), 0);
        EXPECT_FALSE(app.h_PlayAudioWavThread.Attached());
        EXPECT_EQ(device->Drops(), 1);
        EXPECT_EQ(device->Closes(), 1);
    }
}

TEST_F(AlarmWaveTest, TwoStartsPlayOnceAndAStopWhileSilentOnlyEndsAThread) {
    UseSound("sound.wav", Samples(3000));
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    // A second start while the sound plays opens no second output, and each flag stays at 1.
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    EXPECT_EQ(device->Opens(), 1);
    EXPECT_EQ(app.dw_AlarmAudioPlaying, 1u);
    EXPECT_EQ(app.dw_AlarmAudioRequested, 1u);

    session::StopAlarmSound(app);
    session::StopAlarmSound(app);
    EXPECT_EQ(app.dw_AlarmAudioPlaying, 0u);
    EXPECT_EQ(app.dw_AlarmAudioRequested, 0u);
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    // After the stops, a new start opens the device a second time.
    ASSERT_TRUE(WaitUntil([&] { return device->Opens() == 2; }));
}

TEST_F(AlarmWaveTest, AMissingTriggerSoundPlaysTheProgramFoldersAlarmWav) {
    const Bytes fallback = Samples(5000, 9);
    folder.Write("alarm.wav", WaveFile(fallback));
    app.CSettingINI.m_strTriggerWavPath.Set((folder.path() / "nowhere.wav").string());
    // The trigger file is absent, so the program folder's alarm.wav plays, while the wave still
    // reports the trigger's path.
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    EXPECT_TRUE(IsRepeated(device->Written(), fallback));
    EXPECT_EQ(wave.Path(), (folder.path() / "nowhere.wav").string());
    EXPECT_FALSE(ui.Contains("msgbox:4096"));
}

// "alarm.wav" stands in only for a trigger sound that cannot be opened; one
// that opens but holds no playable sound is a load failure of its own.
TEST_F(AlarmWaveTest, ATriggerSoundThatOpensButDoesNotParseShowsItsMessageAndPlaysNoAlarmWav) {
    folder.Write("alarm.wav", WaveFile(Samples(5000, 9)));
    std::string noData = WaveFile(Samples(10));
    // The 36 bytes are 12 of RIFF header and WAVE tag plus 24 of fmt chunk, which cuts the file
    // before its data header.
    noData.resize(36);  // fmt chunk only
    for (const std::string& trigger : {std::string("not a sound at all"), noData}) {
        SCOPED_TRACE(trigger.size());
        ui.Clear();
        folder.Write("trigger.wav", trigger);
        app.CSettingINI.m_strTriggerWavPath.Set((folder.path() / "trigger.wav").string());
        // The start fails with its message, and the device is never opened, although alarm.wav is
        // valid.
        EXPECT_EQ(session::StartAlarmSound(app), -1);
        EXPECT_TRUE(ui.Contains("msgbox:4096"));
        EXPECT_EQ(app.dw_AlarmAudioRequested, 0u);
        EXPECT_FALSE(app.h_PlayAudioWavThread.Attached());
        EXPECT_EQ(device->Opens(), 0);
        session::StopAlarmSound(app);  // each case an alarm of its own
    }
}

TEST_F(AlarmWaveTest, NoSoundAtAllShowsItsMessageAndLeavesTheFlagsClear) {
    struct Case {
        std::string what;
        std::string trigger;  // written to trigger.wav when not empty
    };
    std::string noData = WaveFile(Samples(10));
    noData.resize(36);  // fmt chunk only
    // The order matters: the first case has neither trigger.wav nor alarm.wav, and the trigger.wav
    // written by the second case stays.
    for (const Case& c : {Case{"neither file", ""}, Case{"no data chunk", noData}}) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        if (!c.trigger.empty())
            folder.Write("trigger.wav", c.trigger);
        app.CSettingINI.m_strTriggerWavPath.Set((folder.path() / "trigger.wav").string());
        EXPECT_EQ(session::StartAlarmSound(app), -1);
        EXPECT_TRUE(ui.Contains("msgbox:4096"));
        EXPECT_EQ(app.dw_AlarmAudioPlaying, 0u);
        EXPECT_EQ(app.dw_AlarmAudioRequested, 0u);
        EXPECT_FALSE(app.h_PlayAudioWavThread.Attached());
        session::StopAlarmSound(app);  // each case an alarm of its own
    }
}

// Every frame of an alarm asks for the sound: one that does not load is
// reported once per alarm, and the next alarm tries again.
TEST_F(AlarmWaveTest, ASoundThatDoesNotLoadIsReportedOncePerAlarm) {
    app.CSettingINI.m_strTriggerWavPath.Set((folder.path() / "nowhere.wav").string());
    for (int alarm = 1; alarm <= 2; ++alarm) {
        for (int frame = 0; frame < 25; ++frame)
            EXPECT_EQ(session::PostAlarmAudio(app, 0), -1);
        // After 25 failing frames the message count equals the alarm's number, so each alarm gives
        // one message.
        EXPECT_EQ(ui.Count("msgbox:4096"), alarm);
        EXPECT_EQ(app.dw_AlarmAudioRequested, 0u);
        // The stop ends the alarm, so the next alarm's first failure is reported again.
        session::PostAlarmAudio(app, session::kAlarmAudioStop);
    }
    // Once alarm.wav exists, the next frame loads and plays it without a new message.
    folder.Write("alarm.wav", WaveFile(Samples(3000)));
    EXPECT_EQ(session::PostAlarmAudio(app, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    EXPECT_EQ(ui.Count("msgbox:4096"), 2);
}

// A file as it stands now, put back (or removed, if there was none) when this goes.
class KeptAsItWas {
public:
    // An absent or unreadable file leaves before_ empty, which the destructor takes to mean
    // removal.
    explicit KeptAsItWas(std::filesystem::path path) : path_(std::move(path)) {
        std::string bytes;
        if (platform::ReadWholeFile(path_, bytes))
            before_ = std::move(bytes);
    }
    // Writes the old content back with an atomic replace, or removes the file. ignored keeps
    // remove from throwing inside a destructor.
    ~KeptAsItWas() {
        std::error_code ignored;
        if (before_)
            platform::ReplaceFileAtomically(path_, *before_);
        else
            std::filesystem::remove(path_, ignored);
    }
    // Copying is deleted, so only one object puts the file back.
    KeptAsItWas(const KeptAsItWas&) = delete;
    KeptAsItWas& operator=(const KeptAsItWas&) = delete;

private:
    std::filesystem::path path_;
    std::optional<std::string> before_;
};

// The sound the build makes: a cmake --install puts it in the data folder,
// where an installed program with nothing of its own finds it; a copy of
// that program takes it and plays it with no installed data to fall back on.
TEST_F(AlarmWaveTest, TheShippedSoundIsFoundByAnInstalledAndByACopiedProgram) {
    // The build folder is the parent of the folder holding the test executable.
    const auto build = platform::ExecutableFolder().parent_path();
    const auto prefix = folder.path() / "prefix";
    // The install writes its list of files into the build folder: the folder is left as it was.
    const auto manifest = build / "install_manifest_alarm_sound.txt";
    const bool hadManifest = std::filesystem::exists(manifest);
    {
        // This block ends before the check below, so the manifest is already back as it was when
        // it is checked.
        const KeptAsItWas kept(manifest);
        // Installs only the alarm_sound component into a scratch prefix. A missing cmake gives -1
        // and fails the test like any nonzero status.
        ASSERT_EQ(RunCommand({"cmake", "--install", build.string(), "--prefix", prefix.string(), "--component",
                              "alarm_sound"}),
                  0);
    }
    EXPECT_EQ(std::filesystem::exists(manifest), hadManifest) << manifest;
    const auto shipped = res::AlarmSoundWave();
    // The sound built into the program must parse and must equal, byte for byte, the file
    // installed under share/quenlo.
    const auto sound = ParseWave(shipped);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format.formatTag, 1);
    EXPECT_EQ(folder.Read("prefix/share/quenlo/alarm.wav"), std::string(shipped.begin(), shipped.end()));

    // The installed program: its user folder holds only what a first run writes.
    const auto user = folder.path() / "user";
    std::filesystem::create_directories(user);
    // Sets QUENLO_HOME to the user folder and unsets it when the test ends.
    struct HomeFolder {
        explicit HomeFolder(const std::filesystem::path& folder) { ::setenv("QUENLO_HOME", folder.c_str(), 1); }
        ~HomeFolder() { ::unsetenv("QUENLO_HOME"); }
    } home(user);
    // Shipped folders derived from the install's bin folder point the program at the installed
    // data.
    platform::SetShippedFolders(platform::ShippedFoldersFor(prefix / "bin"));
    std::uint8_t step = 0;
    app.CSettingINI.LoadSetting({user, folder.path()}, step);
    app.CSettingINI.SaveSetting(step);
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    EXPECT_TRUE(IsRepeated(device->Written(), sound->data));
    session::StopAlarmSound(app);

    // Its copy, run with no installed data.
    const auto copy = folder.path() / "copy";
    // The copy's report must list alarm.wav among the program files it took.
    const session::CopyProgramReport report = session::CopyProgramFiles(user, copy, app.CSettingINI, {});
    EXPECT_NE(std::find(report.programFiles.begin(), report.programFiles.end(), "alarm.wav"),
              report.programFiles.end());
    // With no shipped folders, the copy has only what was copied into it.
    platform::SetShippedFolders(std::vector<std::filesystem::path>{});
    session::AppData copied;
    // A second AppData and wave stand for the copied program. Its factory writes to whatever
    // device the fixture holds at the start.
    AlarmWave copiedWave{copied, [this] { return std::make_unique<fakes::FakeSoundOutput>(device); }};
    copied.SetUiPort(&ui);
    copied.SetAlarmSound(&copiedWave);
    copied.CSettingINI.LoadSetting({copy, folder.path()}, step);
    // The copy's loaded settings name its own alarm.wav as the trigger sound.
    EXPECT_EQ(copied.CSettingINI.m_strTriggerWavPath.Get(), (copy / "alarm.wav").string());
    device = std::make_shared<fakes::FakeSoundDevice>();
    ASSERT_EQ(session::StartAlarmSound(copied), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    EXPECT_TRUE(IsRepeated(device->Written(), sound->data));
    session::StopAlarmSound(copied);
    // copiedWave is declared after copied and so is destroyed first. Unsetting it here leaves
    // copied holding no pointer to it.
    copied.SetAlarmSound(nullptr);
    EXPECT_FALSE(ui.Contains("msgbox:4096"));
}

TEST_F(AlarmWaveTest, ALoadWhilePlayingLeavesThePlayingSoundAloneUntilItEnds) {
    const Bytes first = Samples(3000, 1);
    const Bytes second = Samples(7000, 2);
    UseSound("first.wav", first);
    folder.Write("second.wav", WaveFile(second));
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    // Twenty loads of another sound, each followed by one buffer of play, must not change the
    // sound already playing.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(wave.LoadWaveFile((folder.path() / "second.wav").string()));
        device->Play(kWaveBufferBytes);
    }
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes + 20 * kWaveBufferBytes; }));
    EXPECT_TRUE(IsRepeated(device->Written(), first));

    session::StopAlarmSound(app);
    // Only the bytes written after this count belong to the new alarm.
    const std::size_t before = device->WrittenCount();
    app.CSettingINI.m_strTriggerWavPath.Set((folder.path() / "second.wav").string());
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == before + kQueueBytes; }));
    const Bytes all = device->Written();
    // The new start plays the last loaded sound from its first byte.
    EXPECT_TRUE(IsRepeated(Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), second));
}

TEST_F(AlarmWaveTest, NoSoundDeviceIsATraceLineAndTheNextStopAndStartWork) {
    // The fake's next open fails as if there were no sound device, so the play thread ends by
    // itself.
    device->missing = true;
    UseSound("sound.wav", Samples(3000));
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return !app.h_PlayAudioWavThread.Running(); }));
    EXPECT_TRUE(TraceHas("Alarm sound: no sound device"));
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_EQ(app.dw_AlarmAudioPlaying, 1u) << "the flags stay set until the stop";
    // A start while the flags are still set returns 0.
    EXPECT_EQ(session::StartAlarmSound(app), 0);

    session::StopAlarmSound(app);
    // After a stop, a start with a device present plays normally.
    device->missing = false;
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    EXPECT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
}

TEST_F(AlarmWaveTest, ASoundDeviceThatStaysMissingIsOneTraceLineUntilTheSoundHasPlayed) {
    UseSound("sound.wav", Samples(3000));
    // One alarm is a start, a wait for the thread to end on the missing device, and a stop.
    const auto alarm = [&] {
        ASSERT_EQ(session::StartAlarmSound(app), 0);
        ASSERT_TRUE(WaitUntil([&] { return !app.h_PlayAudioWavThread.Running(); }));
        session::StopAlarmSound(app);
    };
    const auto soundLines = [&] { return folder.LinesWith("trace.log", "Alarm sound:"); };
    device->missing = true;
    for (int i = 0; i < 5; ++i)
        alarm();
    // Five failing alarms in a row leave a single trace line.
    EXPECT_EQ(soundLines(), 1);

    device->missing = false;
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    ASSERT_TRUE(WaitUntil([&] { return device->WrittenCount() == kQueueBytes; }));
    session::StopAlarmSound(app);
    device->missing = true;
    alarm();
    alarm();
    // Once a sound has played, the next failure is traced again, but only once.
    EXPECT_EQ(soundLines(), 2) << "written again after the sound has played";
}

// ---- ALSA

// The ALSA output of the run, on the device name given.
AlarmWave::OutputFactory Alsa(std::string name) {
    // The name is captured by value, so each output the factory makes uses that device name.
    return [name] { return std::make_unique<platform::AlsaSoundOutput>(name); };
}

TEST_F(AlarmWaveTest, AlsaCaptureFileReceivesTheSoundsBytes) {
    const auto capture = folder.path() / "capture.raw";
    // ALSA's file plugin writes the played bytes into capture.raw as raw data.
    AlarmWave alsa(app, Alsa("file:FILE=" + capture.string() + ",FORMAT=raw"));
    app.SetAlarmSound(&alsa);
    const Bytes sound = Samples(3000);
    UseSound("sound.wav", sound);
    ASSERT_EQ(session::StartAlarmSound(app), 0);
    // The capture device does not pace: stop once a few buffers are in.
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(capture, ec);
        // Three buffers are enough to check the repetition, and the stop follows at once.
        return !ec && size >= 3 * kWaveBufferBytes;
    }));
    session::StopAlarmSound(app);
    EXPECT_FALSE(app.h_PlayAudioWavThread.Attached());
    const std::string captured = folder.Read("capture.raw");
    EXPECT_GE(captured.size(), 3 * kWaveBufferBytes);
    EXPECT_TRUE(IsRepeated(Bytes(captured.begin(), captured.end()), sound));
    // A working output writes no alarm-sound trace line.
    EXPECT_FALSE(TraceHas("Alarm sound"));
}

TEST_F(AlarmWaveTest, AlsaDefaultWithoutASoundCardIsATraceLine) {
    {
        // The block destroys the probe before the test's own output is made.
        platform::AlsaSoundOutput probe("default");
        std::string error;
        // A successful open means a sound card is present, and there is nothing to check.
        if (probe.Open({}, kQueueBytes, error))
            GTEST_SKIP() << "this computer has a sound device";
    }
    AlarmWave alsa(app, Alsa("default"));
    app.SetAlarmSound(&alsa);
    UseSound("sound.wav", Samples(3000));
    // Both rounds start with 0 and report the failure to the trace, not to the UI.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(session::StartAlarmSound(app), 0);
        ASSERT_TRUE(WaitUntil([&] { return !app.h_PlayAudioWavThread.Running(); }));
        session::StopAlarmSound(app);
    }
    EXPECT_TRUE(TraceHas("Alarm sound: cannot open sound device \"default\""));
    EXPECT_TRUE(ui.Calls().empty());
}

}  // namespace
}  // namespace recording
