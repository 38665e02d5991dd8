/*
 * Runs one network backup download on its own thread. Once the dialog releases start_, it connects
 * to the device's web port, sends the backup request and creates an empty backup file. It then
 * streams the received blocks into that file and, when asked, burns the result to disc. Each
 * appended block updates total_, the progress bar and the status port. When a player link was
 * given, each block also updates the feed that tells a companion player how much new data there
 * is. RequestStop may come from another thread at any time: it stops the worker and, while a burn
 * is running, also aborts the disc writer.
 */
#include "recording/netbackup/DownloadFileThread.h"

#include <algorithm>
#include <vector>

#include "config/DeviceRequest.h"
#include "recording/backup/CdBackupWriter.h"
#include "recording/netbackup/BlockReader.h"
#include "recording/netbackup/DownloadFilePageState.h"
#include "recording/player/BackupFileAppend.h"
#include "session/DeviceFamily.h"
#include "session/net/BlockingSocket.h"
#include "session/net/CgiCommandTable.h"
#include "session/net/CommandSender.h"

namespace recording {

namespace {

using session::CBlockingSocket;
using session::CBlockingSocketException;

}  // namespace

DownloadFileThread::DownloadFileThread(session::AppData& app, NetworkBackupRequest request, BackupStatusPort& status,
                                       PlayerLink* link, const platform::Timing& timing,
                                       config::SheetProgress& progress)
    : app_(app), request_(std::move(request)), status_(status), timing_(timing), progress_(progress) {
    // Without a player link no feed exists, and every feed call below is skipped.
    if (link)
        feed_.emplace(app, *link);
}

DownloadFileThread::~DownloadFileThread() {
    // Stopping before joining lets a worker blocked in a wait that takes the stop token end,
    // instead of holding up destruction.
    RequestStop();
    Join();
}

bool DownloadFileThread::Create() {
    return thread_.Start([this](std::stop_token stop) { Run(stop); });
}

void DownloadFileThread::Attach(std::uint64_t dialogId) {
    if (feed_)
        feed_->Attach(dialogId);
}

void DownloadFileThread::RequestStop() {
    thread_.RequestStop();
    // burning_ is true only around the Burn call in Run, so the writer's abort flag is raised only
    // for a burn this thread started.
    if (burning_ && app_.CdBackupWriter)
        app_.CdBackupWriter->m_bAbort = 1;
}

void DownloadFileThread::Fail(unsigned status, std::uint64_t playerCause) {
    status_.PostBackupStatus(status, 0);
    if (feed_)
        feed_->Failed(playerCause);
}

void DownloadFileThread::EndedEarly() {
    if (feed_)
        feed_->Finished(false);
}

void DownloadFileThread::TouchLock(std::stop_token stop) {
    // The player sees the end only after a read it has begun.
    if (const auto lock = app_.h_NetworkBackupMutex.Get())
        lock->Acquire(platform::kInfinite, stop);
}

void DownloadFileThread::Run(std::stop_token stop) {
    // 1. The dialog lets it begin, or ends it first.
    if (!start_.Wait(platform::kInfinite, stop))
        return;

    // 2-3. Its own connection and the request.
    CBlockingSocket socket;
    try {
        socket.Create(CBlockingSocket::kStream);
        socket.SetSendChunkTimeout(timing_.sendChunkTimeout);
        const session::SocketAddress device(app_.CSettingINI.m_strServerName.Get(), app_.CSettingINI.m_wWebPort);
        socket.Connect(device, timing_.connectTimeout, stop);
        const std::string target = NetworkBackupTarget(app_.SessionCookie.Get(), request_);
        // An empty target is treated like a failed send, so it takes the same catch path and the
        // socket is closed.
        if (target.empty())
            throw CBlockingSocketException("Send");
        const std::string header =
            session::FormatRequestHeader(target, std::nullopt, socket.GetLocalAddress().ToText());
        socket.SendAll(header.data(), static_cast<int>(header.size()), timing_.sendTimeout, stop);
    } catch (const CBlockingSocketException&) {
        socket.CloseQuietly();
        // A stop makes the connect or send fail too; that case counts as an early end, not a
        // network failure.
        if (stop.stop_requested())
            EndedEarly();
        else
            Fail(BACKUP_STATUS_SEND_FAILED, NETBK_STOP_NETWORK);
        return;
    }

    // 4. The backup file, empty.
    if (!CreateEmptyBackupFile(request_.filePath)) {
        socket.CloseQuietly();
        Fail(BACKUP_STATUS_FILE_ERROR, NETBK_STOP_FILE);
        return;
    }

    // 5-6.
    progress_.Begin();
    progress_.SetRange(100);
    // The reader pulls raw bytes through this callback; each receive is bounded by the receive
    // timeout and the stop token.
    BlockReader reader([&](std::uint8_t* area, int capacity) {
        return socket.Receive(area, capacity, timing_.receiveTimeout, stop);
    });
    Transfer(reader, stop);
    socket.CloseQuietly();
    progress_.End();

    // The finished file to disc, unless the dialog is already closing.
    if (finished_ && total_ != 0) {
        if (request_.writeCd && app_.CdBackupWriter && !stop.stop_requested()) {
            status_.PostBackupStatus(BACKUP_STATUS_WRITING_CD, 0);
            burning_ = true;
            // A stop that came after the check above but before burning_ was set found burning_
            // false and raised no abort, so the abort is raised here before the burn starts.
            if (stop.stop_requested())
                app_.CdBackupWriter->m_bAbort = 1;
            app_.CdBackupWriter->Burn(stop);
            burning_ = false;
        }
        // Posted after the burn, or at once when no burn was asked for or possible.
        status_.PostBackupStatus(BACKUP_STATUS_FINISHED, 0);
    }
}

void DownloadFileThread::Transfer(BlockReader& reader, std::stop_token stop) {
    const auto append = [&](std::span<const std::uint8_t> payload) {
        // However long the player reads, the download waits for it (or a stop).
        if (!AppendToBackupFile(app_, request_.filePath, payload, platform::kInfinite, stop))
            return false;
        // Counted only after the append succeeds, so total_ holds what is in the file.
        total_ += payload.size();
        if (feed_)
            feed_->DataAppended(static_cast<std::uint32_t>(payload.size()));
        const std::uint32_t percent = BackupPercentage(total_, request_.sizeMb);
        status_.PostBackupStatus(BACKUP_STATUS_PROGRESS, percent);
        progress_.SetPos(percent);  // more data than asked for shows past 100; the bar stays full
        return true;
    };
    switch (ReadBlockStream(reader, append, stop)) {
        case BlockStreamEnd::End:
            // Waiting on the backup mutex before marking the end lets a read the player has
            // already begun complete first.
            TouchLock(stop);
            finished_ = true;
            // An end with no bytes is reported as no data and an early end, and Run then skips the
            // burn and the finished status.
            if (total_ == 0) {
                status_.PostBackupStatus(BACKUP_STATUS_NO_DATA, 0);
                return EndedEarly();
            }
            if (feed_)
                feed_->Finished(true);
            return;
        case BlockStreamEnd::Busy:
            TouchLock(stop);
            status_.PostBackupStatus(BACKUP_STATUS_BUSY, 0);
            return EndedEarly();
        // TooLong is reported like a receive failure, with the network as the player's cause.
        case BlockStreamEnd::TooLong: return Fail(BACKUP_STATUS_RECEIVE_FAILED, NETBK_STOP_NETWORK);
        case BlockStreamEnd::Stopped: return EndedEarly();
        case BlockStreamEnd::ReceiveFailed:
            // A receive that failed because of a stop is an early end; otherwise it is a network
            // failure.
            if (stop.stop_requested())
                return EndedEarly();
            return Fail(BACKUP_STATUS_RECEIVE_FAILED, NETBK_STOP_NETWORK);
        // DataRefused is reported as a file error, with the file as the player's cause, unless a
        // stop caused it.
        case BlockStreamEnd::DataRefused:
            if (stop.stop_requested())
                return EndedEarly();
            return Fail(BACKUP_STATUS_FILE_ERROR, NETBK_STOP_FILE);
    }
}

bool CancelsOnDevice(const session::AppData& app, bool finished) {
    // True only for a download that did not finish, on a DVR-family product, when comparing "1043"
    // with its firmware version does not give 2.
    return !finished && session::IsDvrFamily(app.str_ProductID.Get()) &&
           session::CompareFirmwareVersion("1043", app.str_FWVersion.Get()) != 2;
}

void SendCancelNetworkBackup(session::AppData& app, const platform::Timing& timing, std::stop_token stop) {
    // The cancel request carries the session cookie and goes through the shared device-request
    // path with the given timing and stop token.
    config::SendDeviceRequest(app, timing, config::RequestWithCookie(session::CMD_CANCEL_NB, app.SessionCookie.Get()),
                              stop);
}

}  // namespace recording
