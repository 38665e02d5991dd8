/*
 * Records frames to alarm record files on a thread of its own. StartRecord opens a file under
 * fileLock_ and sets start_. The thread then takes up recording and writes the header and buffered
 * history frames in a first pass, then the newest frame on each readySem_ signal, rolling to a new
 * file at kRecordFramesPerFile frames. StopRecord either cancels a recording the thread has not
 * taken up, or sets stop_ and waits for done_, which the thread sets after closing the file. Each
 * closed file that holds frames becomes an alarm list record. FrameStored and the thread share
 * m_byFirstFrameMarker, so exactly one of them gives each file's item its first frame time.
 */
#include "recording/recorders/AlarmRecord.h"

#include <algorithm>

#include "recording/alarmlist/SystemConfig.h"
#include "session/AppData.h"
#include "session/live/LocalClock.h"

namespace recording {

namespace {

// The history count saturates here; 20 or more means the ring is full.
constexpr std::uint16_t kHistoryCountLimit = 21;

}  // namespace

CAlarmRecord::CAlarmRecord(session::AppData& app, SystemConfig& alarmList)
    : RecorderBase(app, RecordType::Alarm), alarmList_(alarmList) {}

CAlarmRecord::~CAlarmRecord() {
    thread_.Stop();
    // Once the thread is stopped, closing under fileLock_ finishes or discards any file still
    // open.
    std::lock_guard lock(fileLock_);
    CloseFile();
}

bool CAlarmRecord::CreateThread(std::uint8_t) {
    // The old thread stops before the counters and flags it uses are reset.
    thread_.Stop();
    frameNumber_ = 0;
    m_fActive = false;
    m_fRecording = false;
    m_wHistoryCount = 0;
    m_fTerminated = false;
    // 0xFF means the current file's first frame time has not been given yet; whoever swaps it to 0
    // gives it.
    m_byFirstFrameMarker = 0xFF;
    app_.CRTPHeader.ClearAlarmData();
    return StartThread([this](std::stop_token stop) { Thread(stop); });
}

bool CAlarmRecord::StartRecord(const std::string& folderText, std::uint8_t) {
    // After TerminateRecord no new recording starts until CreateThread clears the flag.
    if (m_fTerminated)
        return false;
    const std::string folder = RecordFolder(folderText);
    std::lock_guard lock(fileLock_);
    // Only one file at a time; a start while one is open is refused.
    if (writer_.IsOpen())
        return false;
    // Set before the file opens, so a failed open leaves it true until StopRecord clears it.
    m_fRecording = true;
    const std::string name = AlarmRecordFileName(session::LocalCalendarTime(), app_.SessionCookie.Get());
    if (!OpenFile(folder, name))
        return false;
    alarmList_.AlarmDB_SetRecordFile(writer_.Path().string());
    m_byFirstFrameMarker = 0xFF;
    start_.Set();
    return true;
}

void CAlarmRecord::CancelUnstarted() {
    // Resetting start_ keeps the thread from taking up a file that is discarded here.
    start_.Reset();
    writer_.Discard();
    m_fRecording = false;
}

void CAlarmRecord::StopRecord() {
    {
        std::lock_guard lock(fileLock_);
        if (!writer_.IsOpen()) {
            m_fRecording = false;  // an alarm whose file could not be created ends here
            return;
        }
        // When the thread has not taken up the recording there is nothing to stop, so the file is
        // dropped without waiting.
        if (!inRecording_) {
            CancelUnstarted();
            return;
        }
    }
    stop_.Set();
    // Waits at most kStopRecordWait for the thread to close the file.
    done_.Wait(kStopRecordWait);
}

void CAlarmRecord::TerminateRecord() {
    // Set before stopping, so once its recording ends the thread leaves its loop instead of
    // waiting for another start.
    m_fTerminated = true;
    StopRecord();
    app_.CRTPHeader.ClearAlarmData();
    app_.m_strAlarmChannel.Set("");
}

void CAlarmRecord::FrameStored(std::uint16_t historyIndex) {
    std::uint16_t count = m_wHistoryCount.load();
    // Counts pushes up to the limit; example: after 30 pushes the count stays at 21.
    if (count < kHistoryCountLimit)
        m_wHistoryCount.store(count + 1);
    std::uint8_t marker = 0xFF;
    // The swap from 0xFF to 0 succeeds once per file, so either this push or
    // GiveItemFirstFrameTime sets the item time, never both; pushes try only while the thread is
    // active.
    if (m_fActive && m_byFirstFrameMarker.compare_exchange_strong(marker, 0))
        alarmList_.SetCurrentItemTime(app_.FrameHistory.Entry(historyIndex).stStoreTime);
}

void CAlarmRecord::GiveItemFirstFrameTime() {
    // The push gives the time unless it decided before the thread went
    // active; then the frame that woke the thread, the newest, gives it.
    std::uint8_t marker = 0xFF;
    if (m_byFirstFrameMarker.compare_exchange_strong(marker, 0))
        alarmList_.SetCurrentItemTime(app_.FrameHistory.Entry(app_.FrameHistory.NewestIndex()).stStoreTime);
}

void CAlarmRecord::Thread(std::stop_token stop) {
    while (TakeUpRecording(stop)) {
        Record(stop);
        if (m_fTerminated || stop.stop_requested())
            return;
    }
}

void CAlarmRecord::Record(std::stop_token stop) {
    m_fActive = true;
    bool preAlarm = true;
    for (;;) {
        // A stop set before this pass ends the recording without another wait.
        if (stop_.Wait(platform::Millis(0)))
            break;
        const auto w = platform::WaitForAny({&readySem_, &stop_, &app_.h_EndofGetJpegImageEvent},
                                            platform::kInfinite, stop);
        // Only readySem_ (index 0) goes on; stop_, the end-of-JPEG event, a failed wait or the
        // stop token end the recording.
        if (!w.signalled() || w.index != 0)
            break;
        bool ok;
        {
            std::lock_guard lock(fileLock_);
            ok = preAlarm ? PreAlarmPass() : LivePass();
        }
        // Only the first pass writes the pre-alarm frames; later passes write just the newest
        // frame.
        preAlarm = false;
        // Released after each pass, whether or not it succeeded.
        historySem_.Release();
        if (afterFrame_)
            afterFrame_();
        if (!ok)
            break;  // a failed write ends the recording like a stop
    }
    Deactivate(stop);
    std::lock_guard lock(fileLock_);
    CloseFile();
    inRecording_ = false;
    m_fRecording = false;
    m_byFirstFrameMarker = 0xFF;
    frameNumber_ = 0;
    // Set last, so StopRecord's wait returns only once the file is closed and the state is reset.
    done_.Set();
}

bool CAlarmRecord::PreAlarmPass() {
    if (WriteHeader() == 0)
        return false;
    GiveItemFirstFrameTime();
    // The frames pushed since the thread began, at most the whole ring,
    // ending with the frame that woke the thread.
    const std::size_t count = std::clamp<std::size_t>(m_wHistoryCount.load(), 1, kFrameHistoryCount);
    return WriteNewestEntries(count);
}

bool CAlarmRecord::LivePass() {
    // Reaching the per-file frame count first rolls over to a new file; a failed rollover ends the
    // recording.
    if (writer_.Frames() >= kRecordFramesPerFile && !RollOver())
        return false;
    return WriteNewest();
}

bool CAlarmRecord::RollOver() {
    // One list item per file, each with its own first time and count.
    const std::filesystem::path folder = writer_.Path().parent_path();
    // Closing adds the finished file's list item before the new file is named to the list.
    CloseFile();
    frameNumber_ = 0;
    const std::string name = AlarmRecordFileName(session::LocalCalendarTime(), app_.SessionCookie.Get());
    if (!OpenFile(folder.string(), name))
        return false;
    alarmList_.AlarmDB_SetRecordFile(writer_.Path().string());
    m_byFirstFrameMarker = 0xFF;
    GiveItemFirstFrameTime();
    return WriteHeader() != 0;
}

void CAlarmRecord::CloseFile() {
    if (!writer_.IsOpen())
        return;
    const std::uint32_t frames = writer_.Frames();
    // A file with no frames is discarded and adds no list item.
    if (frames == 0) {
        writer_.Discard();
        return;
    }
    if (writer_.Finish())
        finishFailure_.Worked();
    else
        finishFailure_.Failed("Alarm record file is incomplete", ": " + writer_.Path().string());
    // The item is added with its frame count even when finishing the file failed.
    if (alarmList_.AlarmDB_AddRecord(frames, app_.CSettingINI.m_strServerName.Get()) == AlarmListResult::Ok)
        addFailure_.Worked();
    else
        addFailure_.Failed("Alarm record item could not be added");
}

}  // namespace recording
