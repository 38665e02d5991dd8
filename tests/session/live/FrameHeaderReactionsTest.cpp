/*
 * Each test encodes frame-header fields with the simulator's encoder, parses them through
 * app.CRTPHeader and reads what the fakes recorded. Those records are alarm-sound requests and
 * window texts on the UI port, start and stop calls on AlarmRecorder, and channels handed to a
 * switcher callback. The fixture starts as device R47T with the new layout and record path /rec,
 * and Device changes product and layout between feeds. Alarm data, alarm source, last header and
 * frame time stay in the parser from one Feed to the next, so the order of feeds within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/RecordingUiPort.h"
#include "session/devices/ControlDeviceList.h"
#include "session/AppData.h"
#include "session/live/FrameHeaderParser.h"
#include "simulator/FrameEncoder.h"

using devicesim::EncodeFrameHeader;
using devicesim::FrameHeaderValues;
using session::HeaderLayout;
using session::HeaderParseStatus;
using session::ImageSlotInfo;

namespace {

// Logs every call as text so tests compare the exact sequence, such as "start:/rec,0" for folder
// /rec and channel 0.
class AlarmRecorder : public recording::RecorderPort {
public:
    // Always reports success, so recording never fails in these tests.
    bool StartRecord(const std::string& folder, std::uint8_t channel) override {
        calls.push_back("start:" + folder + "," + std::to_string(channel));
        recording = true;
        return true;
    }
    void StopRecord() override {
        calls.push_back("stop");
        recording = false;
    }
    bool IsRecording() const override { return recording; }

    std::vector<std::string> calls;
    bool recording = false;
};

// A device whose alarms the program follows (a video server passes the test
// of the alarm reactions by its product code alone).
class FrameHeaderReactions : public testing::Test {
protected:
    // Ports and the record path are set before any header is parsed; "/rec" is the folder that
    // appears in every expected start call.
    FrameHeaderReactions() {
        app.SetUiPort(&ui);
        app.SetRecorders(&recorder, nullptr, nullptr);
        app.CSettingINI.m_strRecordPath = "/rec";
        Device("R47T", HeaderLayout::New);
    }
    void Device(const std::string& product, HeaderLayout layout) {
        app.str_ProductID = product;
        app.dw_NewHeaderFormat = layout == HeaderLayout::New ? 1 : 0;
    }
    // Encodes in the layout the parser reports at the time of the call, so a Device change takes
    // effect on the next Feed; the length and slot record that Parse writes are discarded and only
    // the status is returned.
    HeaderParseStatus Feed(const FrameHeaderValues& fields) {
        const auto bytes = EncodeFrameHeader(fields, app.CRTPHeader.Layout());
        std::uint32_t length = 0;
        ImageSlotInfo record;
        return app.CRTPHeader.Parse(bytes, length, record);
    }
    // rfind from position 0 is a prefix test, so this keeps only the alarm-sound calls, in the
    // order they were posted.
    std::vector<std::string> AlarmAudio() const {
        std::vector<std::string> out;
        for (const auto& call : ui.Calls())
            if (call.rfind("alarmaudio:", 0) == 0)
                out.push_back(call);
        return out;
    }

    fakes::RecordingUiPort ui;
    AlarmRecorder recorder;
    session::AppData app;
};

// Length 100 gives the header a non-empty picture; only the motion bits vary.
FrameHeaderValues Motion(std::uint16_t bits) {
    FrameHeaderValues s;
    s.length = 100;
    s.motion = bits;
    return s;
}

}  // namespace

// Product R41T with a control device and both multi-channel and auto switch set: a motion field of
// 0 still asks for sound 0 and sets motion as the alarm source, but starts no recording and no
// switch.
TEST_F(FrameHeaderReactions, MotionFieldOfZeroAsksForTheSoundButNeitherRecordsNorSwitches) {
    Device("R41T", HeaderLayout::New);
    app.C_ControlD.AddDevice(9600, 1, mainwindow::kTypeKlt316Dvr, mainwindow::kControlDeviceMaster);
    app.by_MultiChannel = 1;
    app.CSettingINI.m_byAlarmAutoSwitchVideo = 1;
    std::atomic<int> switches{0};
    app.CRTPHeader.ChannelSwitch().SetSwitcher([&](int, std::stop_token) { ++switches; });

    ASSERT_EQ(Feed(Motion(0)), HeaderParseStatus::Parsed);
    EXPECT_EQ(AlarmAudio(), std::vector<std::string>{"alarmaudio:0"});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(app.CRTPHeader.m_dwAlarmSource.load(), session::kAlarmSourceMotion);
    app.CRTPHeader.ChannelSwitch().Stop();
    EXPECT_EQ(switches.load(), 0);
}

TEST_F(FrameHeaderReactions, LastAlarmFieldDecidesAndItsAbsenceStopsTheSoundOnce) {
    // Motion 0x0004 and alarm input 0x0010 in one header: the alarm-input field comes later and
    // decides, so the latched data is 0x0010, the source is input, and recording starts on channel
    // 0.
    FrameHeaderValues both = Motion(0x0004);
    both.alarmInput = 0x0010;
    ASSERT_EQ(Feed(both), HeaderParseStatus::Parsed);
    EXPECT_EQ(app.CRTPHeader.m_wAlarmData.load(), 0x0010);
    EXPECT_EQ(app.CRTPHeader.m_dwAlarmSource.load(), session::kAlarmSourceInput);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"start:/rec,0"});

    // A header with no alarm fields: the first such header asks for sound 2 and stops recording,
    // the second repeats neither.
    FrameHeaderValues quiet;
    quiet.length = 100;
    Feed(quiet);
    Feed(quiet);
    EXPECT_EQ(AlarmAudio(), (std::vector<std::string>{"alarmaudio:0", "alarmaudio:2"}));
    EXPECT_EQ(app.CRTPHeader.m_wAlarmData.load(), 0x0010) << "latched until cleared";
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start:/rec,0", "stop"}));
    // ClearAlarmData returns 1 when it cleared latched data and 0 when none was left.
    EXPECT_EQ(app.CRTPHeader.ClearAlarmData(), 1);
    EXPECT_EQ(app.CRTPHeader.ClearAlarmData(), 0);
}

TEST_F(FrameHeaderReactions, SoundIsNotAskedForWhilePlayingOrWithoutTheTriggerSetting) {
    // While sound plays no sound is asked for, yet recording still starts; with the trigger
    // setting then off, the next motion asks for none and the recording stops.
    app.dw_AlarmAudioPlaying = 1;
    Feed(Motion(1));
    app.dw_AlarmAudioPlaying = 0;
    app.CSettingINI.m_byAlarmTriggerRecord = 0;
    Feed(Motion(1));
    EXPECT_TRUE(AlarmAudio().empty());
    // Recording follows the trigger setting alone, not the sound.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start:/rec,0", "stop"}));
}

TEST_F(FrameHeaderReactions, DevicesWhoseAlarmsAreNotFollowedNeverSoundOrRecord) {
    // Neither R41T, without the control device of the first test, nor G66M sounds or records; the
    // fakes are not cleared between products, so the second pass also proves the first left
    // nothing.
    for (const char* product : {"R41T", "G66M"}) {
        SCOPED_TRACE(product);
        Device(product, HeaderLayout::New);
        FrameHeaderValues alarm = Motion(3);
        alarm.alarmInput = 1;
        Feed(alarm);
        EXPECT_TRUE(AlarmAudio().empty());
        EXPECT_TRUE(recorder.calls.empty());
    }
}

TEST_F(FrameHeaderReactions, RetrStateIsAppliedWhereItStandsInTheLayout) {
    // With RETR alarm recording off, any RETR report clears the trigger setting.
    app.CSettingINI.m_byRetrAlarmRecord = 0;
    // One header carrying an alarm input and a RETR report, fed once under each layout.
    FrameHeaderValues alarm;
    alarm.length = 100;
    alarm.alarmInput = 1;
    alarm.retr = 1;

    Device("R47T", HeaderLayout::Old);  // RETR before the alarm fields: they see the cleared trigger
    // Set again before each feed, since the RETR report clears it.
    app.CSettingINI.m_byAlarmTriggerRecord = 1;
    Feed(alarm);
    EXPECT_TRUE(AlarmAudio().empty());
    EXPECT_TRUE(recorder.calls.empty());

    Device("R47T", HeaderLayout::New);  // RETR after them: the alarm still counts
    app.CSettingINI.m_byAlarmTriggerRecord = 1;
    Feed(alarm);
    EXPECT_EQ(AlarmAudio(), std::vector<std::string>{"alarmaudio:0"});
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"start:/rec,0"});
    // The RETR report, parsed after the alarm fields, still clears the trigger setting.
    EXPECT_EQ(app.CSettingINI.m_byAlarmTriggerRecord.load(), 0);
}

TEST_F(FrameHeaderReactions, MotionSwitchesToItsLowestChannelOnAWorkerThread) {
    Device("R41T", HeaderLayout::New);
    app.by_MultiChannel = 1;
    app.CSettingINI.m_byAlarmAutoSwitchVideo = 1;
    std::mutex mutex;
    std::vector<int> channels;
    std::thread::id switchThread;
    platform::Event switched;
    app.CRTPHeader.ChannelSwitch().SetSwitcher([&](int channel, std::stop_token) {
        std::lock_guard lock(mutex);
        channels.push_back(channel);
        switchThread = std::this_thread::get_id();
        switched.Set();
    });
    Feed(Motion(0x0050));  // bits 4 and 6: channel 5
    // The switch runs on another thread, so the test waits up to ten seconds for its event before
    // stopping the switcher.
    ASSERT_TRUE(switched.Wait(platform::Millis(10000)));
    app.CRTPHeader.ChannelSwitch().Stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(channels, std::vector<int>{5});
    EXPECT_NE(switchThread, std::this_thread::get_id());
}

// R47T and G66M refresh twice: once for the first time after st_FrameTime is cleared, once when
// the second moves from 30 to 31; the repeated second refreshes nothing, and R41T never refreshes.
TEST_F(FrameHeaderReactions, NewDeviceTimeRefreshesVideoServersAndG66MOnly) {
    struct Case {
        const char* product;
        int refreshes;
    } cases[] = {{"R47T", 2}, {"G66M", 2}, {"R41T", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        Device(c.product, HeaderLayout::New);
        app.st_FrameTime.Set({});
        ui.Clear();
        FrameHeaderValues timed;
        timed.length = 100;
        timed.dateTime = devicesim::PackDeviceDateTime(2024, 5, 17, 13, 45, 30);
        Feed(timed);
        Feed(timed);  // the same second again: nothing
        timed.dateTime = devicesim::PackDeviceDateTime(2024, 5, 17, 13, 45, 31);
        Feed(timed);
        EXPECT_EQ(app.st_FrameTime.Get(), (session::SystemTime{2024, 5, 0, 17, 13, 45, 31, 0}));
        int refreshes = 0;
        for (const auto& call : ui.Calls())
            refreshes += call == "refresh";
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

TEST_F(FrameHeaderReactions, BackupTextAndSensorModeReachTheWindow) {
    // Network backup posts its status text here; the sensor mode is posted only once the device is
    // G66M.
    FrameHeaderValues s;
    s.length = 100;
    s.networkBackup = true;
    s.sensorMode = 3;
    Feed(s);  // a video server: the sensor byte is read and nothing posted
    EXPECT_TRUE(ui.Contains("status:Network backup,stop video!!"));
    EXPECT_FALSE(ui.Contains("sensormode:3"));
    Device("G66M", HeaderLayout::New);
    s.length = 200;  // counts the header on this device
    Feed(s);
    EXPECT_TRUE(ui.Contains("sensormode:3"));
}

// A header of another version has no effect but one: the last header held
// is zeroed, so nothing of a header before it is shown as current.
TEST_F(FrameHeaderReactions, BadVersionHasNoEffectButZeroesTheLastHeader) {
    FrameHeaderValues first = Motion(1);
    first.text = "FIRST";
    Feed(first);
    ASSERT_EQ(std::string(app.CRTPHeader.LastHeader().szText), "FIRST");
    // Cleared so only calls caused by the bad header are checked.
    ui.Clear();
    FrameHeaderValues bad = Motion(2);
    bad.version = 3;
    // Length 77 and dwLength 5 are markers: with BadVersion, Parse writes neither.
    std::uint32_t length = 77;
    ImageSlotInfo record;
    record.dwLength = 5;
    EXPECT_EQ(app.CRTPHeader.Parse(EncodeFrameHeader(bad, HeaderLayout::New), length, record),
              HeaderParseStatus::BadVersion);
    EXPECT_EQ(length, 77u) << "no output written";
    EXPECT_EQ(record.dwLength, 5u);
    EXPECT_TRUE(ui.Calls().empty());
    // Alarm data keeps the first header's motion value 1; the bad header's 2 is never taken.
    EXPECT_EQ(app.CRTPHeader.m_wAlarmData.load(), 1);
    EXPECT_EQ(app.CRTPHeader.LastHeader(), ImageSlotInfo{});
}
