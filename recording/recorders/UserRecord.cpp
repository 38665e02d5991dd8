/*
 * Manual recorder: StartRecord opens a file and sets start_; the record thread takes it up, writes
 * the header on its first pass, then the ring's newest entry for each frame handed over, moving to
 * a new file at kRecordFramesPerFile frames. A stop closes the file directly when no thread holds
 * the recording, else signals stop_ and waits for done_; the stream's end suspends the recording
 * with its file open for ResumeRecord.
 */
#include "recording/recorders/UserRecord.h"

#include "session/AppData.h"
#include "session/live/LocalClock.h"

namespace recording {

namespace {

constexpr std::uint8_t kCommandRecord = 2;
constexpr std::uint8_t kCommandStop = 3;

}  // namespace

CUserRecord::CUserRecord(session::AppData& app) : RecorderBase(app, RecordType::Manual) {}

CUserRecord::~CUserRecord() {
    // The thread is stopped before Finish so it cannot still be writing the file being closed.
    thread_.Stop();
    std::lock_guard lock(fileLock_);
    Finish();
}

bool CUserRecord::CreateThread(std::uint8_t) {
    return StartThread([this](std::stop_token stop) { Thread(stop); });
}

bool CUserRecord::IsRecording() const {
    std::lock_guard lock(fileLock_);
    return writer_.IsOpen();
}

bool CUserRecord::StartRecord(const std::string& folderText, std::uint8_t) {
    const std::string folder = RecordFolder(folderText);
    std::lock_guard lock(fileLock_);
    if (writer_.IsOpen())
        return false;
    if (!OpenFile(folder, UserRecordFileName(session::LocalCalendarTime()))) {
        m_fHeaderPending = false;
        return false;
    }
    // The header is written by the thread's first pass, or by StopRecord if no thread took the
    // recording up.
    m_fHeaderPending = true;
    frameNumber_ = 0;
    m_byCommand = kCommandRecord;
    start_.Set();
    return true;
}

bool CUserRecord::ResumeRecord() {
    std::lock_guard lock(fileLock_);
    // Only a suspended recording resumes: its file, header and frame count carry on and no new
    // file is opened.
    if (!writer_.IsOpen())
        return false;
    m_byCommand = kCommandRecord;
    start_.Set();
    return true;
}

void CUserRecord::StopRecord() {
    {
        std::lock_guard lock(fileLock_);
        if (!writer_.IsOpen())
            return;
        if (!inRecording_) {
            // No thread has the recording (not yet taken up, or suspended).
            start_.Reset();
            // A recording stopped before its first pass still gets its header; a WriteHeader
            // result of 0 leaves the flag set.
            if (m_fHeaderPending && WriteHeader() != 0)
                m_fHeaderPending = false;
            Finish();
            return;
        }
    }
    // Signalled outside the lock, since the thread needs fileLock_ to finish; after
    // kStopRecordWait the stop returns whether or not done_ came.
    stop_.Set();
    done_.Wait(kStopRecordWait);
}

void CUserRecord::Thread(std::stop_token stop) {
    // Record returns true only when the recording was suspended, which ends the thread; after a
    // stop or a failed write it waits for the next start.
    while (TakeUpRecording(stop))
        if (Record(stop))
            return;
}

bool CUserRecord::Record(std::stop_token stop) {
    m_byCommand = kCommandRecord;
    m_fActive = true;
    for (;;) {
        const auto w = platform::WaitForAny({&readySem_, &stop_, &app_.h_EndofGetJpegImageEvent},
                                            platform::kInfinite, stop);
        if (!w.signalled() || w.index == 2) {
            // Suspended: the file stays open, with its numbering, for
            // ResumeRecord. The recorder leaves the hand-over meanwhile, so a
            // stream that starts without a resume is not held up by it.
            Deactivate(stop);
            std::lock_guard lock(fileLock_);
            inRecording_ = false;
            return true;
        }
        // Index 0 is a frame handed over, 1 the stop; on a stop Pass still writes a pending header
        // but no frame.
        const bool frameReady = w.index == 0;
        if (!frameReady)
            m_byCommand = kCommandStop;
        bool ok;
        {
            std::lock_guard lock(fileLock_);
            ok = Pass(frameReady);
        }
        if (frameReady) {
            // The push left HistorySem taken for this frame; it is given back after the write,
            // whether or not the write worked.
            historySem_.Release();
            if (afterFrame_)
                afterFrame_();
        }
        if (ok && m_byCommand != kCommandStop)
            continue;
        // The stop, or a failed write that ends the recording like one.
        Deactivate(stop);
        {
            std::lock_guard lock(fileLock_);
            Finish();
            inRecording_ = false;
        }
        if (!ok) {
            app_.Ui().SetButtonState(kRecordButtonFlag, 0);
            app_.Ui().ShowMessageBox(kCreateFileFailedMessage);
        }
        // Set only after Finish and inRecording_ are settled, so a StopRecord waiting on done_
        // returns with the file closed.
        done_.Set();
        return false;
    }
}

bool CUserRecord::Pass(bool frameReady) {
    if (m_fHeaderPending) {
        if (WriteHeader() == 0)
            return false;
        m_fHeaderPending = false;
    }
    if (!frameReady || m_byCommand != kCommandRecord)
        return true;
    // The rollover comes before the write, so each file holds at most kRecordFramesPerFile frames.
    if (writer_.Frames() >= kRecordFramesPerFile && !RollOver())
        return false;
    return WriteNewest();
}

bool CUserRecord::RollOver() {
    const std::filesystem::path folder = writer_.Path().parent_path();
    writer_.Finish();
    frameNumber_ = 0;
    if (!OpenFile(folder.string(), UserRecordFileName(session::LocalCalendarTime())))
        return false;
    // The new file gets its header at once, since m_fHeaderPending is not set for it.
    return WriteHeader() != 0;
}

void CUserRecord::Finish() {
    if (writer_.IsOpen()) {
        if (writer_.Finish())
            finishFailure_.Worked();
        else
            finishFailure_.Failed("Manual record file is incomplete", ": " + writer_.Path().string());
    }
    m_fActive = false;
    frameNumber_ = 0;
}

}  // namespace recording
