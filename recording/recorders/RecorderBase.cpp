/*
 * Shared recorder steps: resetting the hand-over objects, opening named files, and writing the
 * header and the ring's newest frames through writer_. A record thread waits in TakeUpRecording
 * for start_, writes frames under fileLock_, and leaves the hand-over through Deactivate, which
 * brings HistorySem back to a count of one.
 */
#include "recording/recorders/RecorderBase.h"

#include "session/AppData.h"
#include "session/live/LocalClock.h"

namespace recording {

void ResetSemaphore(platform::Semaphore& sem, long initial) {
    // Drains every pending count with zero-timeout waits, then releases the start count; a
    // semaphore holding 1 that is reset to 1 takes one wait and then one release.
    while (sem.Wait(platform::Millis(0))) {
    }
    if (initial > 0)
        sem.Release(initial);
}

RecorderBase::RecorderBase(session::AppData& app, RecordType type) : app_(app), type_(type) {}

RecorderBase::~RecorderBase() { thread_.Stop(); }

bool RecorderBase::CreateResource() {
    ResetSemaphore(historySem_, 1);
    ResetSemaphore(readySem_, 0);
    start_.Reset();
    stop_.Reset();
    done_.Reset();
    // Only from here do HistorySem() and FrameReadySem() hand out the objects; CloseResource
    // clears the flag but keeps them alive.
    resources_ = true;
    return true;
}

void RecorderBase::CloseResource() { resources_ = false; }

void RecorderBase::LimitFileSize(std::uint64_t bytes) {
    std::lock_guard lock(fileLock_);
    writer_.LimitFileSize(bytes);
}

std::string RecorderBase::RecordFolder(const std::string& folder) {
    if (folder.empty())
        return {};
    // Example: "/rec" becomes "/rec/", and if the record-path setting was exactly "/rec" it is
    // rewritten to "/rec/"; "/rec/" is returned as it stands.
    if (folder.back() == '/')
        return folder;
    const std::string withSlash = folder + "/";
    if (app_.CSettingINI.m_strRecordPath.Get() == folder)
        app_.CSettingINI.m_strRecordPath.Set(withSlash);
    return withSlash;
}

bool RecorderBase::OpenFile(const std::string& folder, const std::string& name) {
    std::string error = "no record folder";
    if (!folder.empty() && writer_.Open(folder, name, &error)) {
        createFailure_.Worked();
        return true;
    }
    createFailure_.Failed("Create record file failed: " + error);
    return false;
}

std::size_t RecorderBase::WriteHeader() {
    RecordHeaderFields fields;
    fields.created = session::ToSystemTime(session::LocalCalendarTime());
    fields.serverName = app_.CSettingINI.m_strServerName.Get();
    fields.userName = app_.CSettingINI.m_strUserName.Get();
    fields.type = type_;
    return writer_.WriteFileHeader(fields);
}

bool RecorderBase::WriteNewest() { return WriteNewestEntries(1); }

bool RecorderBase::WriteNewestEntries(std::size_t count) {
    const auto& history = app_.FrameHistory;
    const std::size_t newest = history.NewestIndex();
    for (std::size_t k = count; k-- > 0;) {
        // Walks k from count-1 down to 0, oldest first; with newest 0 and count 2, k = 1 gives
        // kFrameHistoryCount - 1, the ring's last slot, then k = 0 gives slot 0.
        const std::size_t index = (newest + kFrameHistoryCount - k) % kFrameHistoryCount;
        if (!writer_.AppendFrame(history.Entry(index), history.Frame(index)))
            return false;
        // Updated after each frame, so after a failed append it still counts the frames already
        // written.
        frameNumber_ = writer_.Frames();
    }
    return true;
}

void RecorderBase::Deactivate(std::stop_token stop) {
    m_fActive = false;
    // A push under way has taken HistorySem and hands over either way: a frame
    // (FrameReadySem, not to be written now) or the semaphore itself.
    const auto r = platform::WaitForAny({&readySem_, &historySem_}, platform::kInfinite, stop);
    // With an infinite timeout the wait ends unsignalled only through the stop token, and then
    // nothing is released.
    if (r.signalled())
        historySem_.Release();
}

bool RecorderBase::TakeUpRecording(std::stop_token stop) {
    for (;;) {
        const auto woke = platform::WaitForAny({&start_, &app_.h_EndofGetJpegImageEvent}, platform::kInfinite, stop);
        if (!woke.signalled() || woke.index != 0)
            return false;
        std::lock_guard lock(fileLock_);
        if (!writer_.IsOpen())
            continue;  // the recording was stopped before the thread took it up
        inRecording_ = true;
        // A stop left over from a recording that ended on its own is not for this one.
        stop_.Reset();
        done_.Reset();
        return true;
    }
}

bool RecorderBase::StartThread(std::function<void(std::stop_token)> body) {
    // Stops the thread of an earlier CreateThread first, so one record thread runs per recorder.
    thread_.Stop();
    return thread_.Start(std::move(body));
}

}  // namespace recording
