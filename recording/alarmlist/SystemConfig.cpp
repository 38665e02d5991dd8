/*
 * Keeps the alarm list file in the program folder under one mutex. Every change loads the whole
 * file through LoadLocked, edits the item vector and writes it back whole through StoreLocked. A
 * recording builds current_ with AlarmDB_SetRecordFile and SetCurrentItemTime, then
 * AlarmDB_AddRecord appends it. The list page reads into buffer_, marks deletions there, and
 * AlarmDB_Save applies them by file name to a fresh load. The damaged callback runs only after the
 * lock is released.
 */
#include "recording/alarmlist/SystemConfig.h"

#include <algorithm>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/MoveAside.h"
#include "session/files/TraceLog.h"
#include "session/live/LocalClock.h"

namespace recording {

namespace {

// An item counts as present only when its name is non-empty and the file is readable by this
// process at this moment.
bool FileOpens(const AlarmDBItem& item) {
    const std::string name = item.FileName();
    return !name.empty() && ::access(name.c_str(), R_OK) == 0;
}

}  // namespace

SystemConfig::SystemConfig(std::filesystem::path programFolder, std::function<void(const std::string&)> damaged)
    : folder_(std::move(programFolder)), damaged_(std::move(damaged)) {}

std::filesystem::path SystemConfig::Path() const { return folder_ / kAlarmListFileName; }

int SystemConfig::AlarmDB_SetRecordFile(std::string_view path) {
    std::lock_guard lock(lock_);
    // Resetting first drops the previous recording's time, number, frames and source, so none of
    // them carry over into the new item.
    current_ = {};
    current_.SetFileName(path);
    return 1;
}

void SystemConfig::SetCurrentItemTime(const session::SystemTime& time) {
    std::lock_guard lock(lock_);
    current_.stTime = time;
    // Day of week and milliseconds are zeroed, so the stored time keeps only the date and the
    // clock to the second.
    current_.stTime.wDayOfWeek = 0;
    current_.stTime.wMilliseconds = 0;
}

AlarmDBItem SystemConfig::CurrentItem() const {
    std::lock_guard lock(lock_);
    // Returned by value, so the caller holds a snapshot that the recording thread cannot change
    // under it.
    return current_;
}

SystemConfig::Load SystemConfig::LoadLocked(std::vector<AlarmDBItem>& items) {
    items.clear();
    const auto path = Path();
    std::error_code ec;
    // exists returns false both for a missing file and on error; ec tells the two apart.
    if (!std::filesystem::exists(path, ec))
        return ec ? Load::IoError : Load::Missing;
    const auto size = std::filesystem::file_size(path, ec);
    std::string bytes;
    // A file that is too large, or whose size cannot be read, is not read at all. It is treated as
    // not a list below and moved aside. Only a failed read of an acceptable file counts as an I/O
    // error.
    if (!ec && size <= kAlarmListMaxFileBytes && !platform::ReadWholeFile(path, bytes))
        return Load::IoError;
    AlarmList list;
    if (!ec && size <= kAlarmListMaxFileBytes)
        list = ParseAlarmList({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    else
        list.status = AlarmList::Status::NotAList;
    if (list.status == AlarmList::Status::Ok) {
        items = std::move(list.items);
        return Load::Ok;
    }
    // Any status but Ok moves the file aside rather than deleting it. If even that fails, the file
    // stays in place and an I/O error is returned.
    std::filesystem::path moved;
    const auto aside = platform::MoveFileAside(path, session::LocalCalendarTime(), &moved);
    if (!aside) {
        failure_.Failed("Alarm list is damaged and cannot be moved aside: " + aside.error);
        return Load::IoError;
    }
    session::WriteTraceLog("Alarm list is damaged; moved aside to " + moved.string());
    // items stays empty here, so callers go on with a fresh list.
    return Load::Damaged;
}

AlarmListResult SystemConfig::StoreLocked(const std::vector<AlarmDBItem>& items) {
    // The whole list is serialized and swapped in atomically, so a failed write leaves the
    // previous file as it was.
    const auto bytes = SerializeAlarmList(items);
    const auto result = platform::ReplaceFileAtomically(
        Path(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!result) {
        failure_.Failed("Alarm list cannot be written: " + result.error);
        return AlarmListResult::IoError;
    }
    failure_.Worked();
    return AlarmListResult::Ok;
}

void SystemConfig::TellDamaged(Load load) const {
    // Only after the lock is let go: the message may stay open for long, and
    // an alarm meanwhile needs the list on the stream's threads.
    if (load == Load::Damaged && damaged_)
        damaged_(kAlarmListReadFailedText);
}

AlarmListResult SystemConfig::AlarmDB_AddRecord(std::uint32_t frames, std::string_view source) {
    Load load;
    AlarmListResult result = AlarmListResult::IoError;
    {
        std::lock_guard lock(lock_);
        // Numbers come from headCount_, which AlarmDB_Read sets to the loaded count. For example,
        // after reading 5 items, the next adds are numbered 5, 6 and so on.
        current_.wNumber = headCount_;
        ++headCount_;
        current_.dwFrames = frames;
        current_.SetSource(source);
        std::vector<AlarmDBItem> items;
        load = LoadLocked(items);
        // Missing and Damaged both go on with an empty list, so the new item starts a fresh file.
        // Only an I/O error skips the write and leaves result at IoError.
        if (load != Load::IoError) {
            // Frees exactly one slot at the limit. With kAlarmListMaxItems items, size - max + 1 =
            // 1 item is erased from the front, leaving max after the push.
            if (items.size() >= kAlarmListMaxItems)
                items.erase(items.begin(),
                            items.begin() + static_cast<std::ptrdiff_t>(items.size() - kAlarmListMaxItems + 1));
            items.push_back(current_);
            result = StoreLocked(items);
        }
    }
    TellDamaged(load);
    return result;
}

// Sets or clears only the file-missing bit and keeps the item's other state bits.
void SystemConfig::MarkFilesLocked(std::vector<AlarmDBItem>& items) const {
    for (auto& item : items) {
        if (FileOpens(item))
            item.byState &= static_cast<std::uint8_t>(~kAlarmItemFileMissing);
        else
            item.byState |= kAlarmItemFileMissing;
    }
}

AlarmListResult SystemConfig::AlarmDB_Read(std::vector<AlarmDBItem>& items) {
    Load load;
    AlarmListResult result = AlarmListResult::Ok;
    {
        std::lock_guard lock(lock_);
        // Reading discards earlier deletion marks and restarts the count, so the page starts from
        // the file's contents.
        buffer_.clear();
        headCount_ = 0;
        items.clear();
        load = LoadLocked(buffer_);
        switch (load) {
        case Load::IoError:
            result = AlarmListResult::IoError;
            break;
        case Load::Missing:
        case Load::Damaged:
            // A missing or moved-aside file is replaced by an empty list, so later adds and saves
            // find a valid file. The returned items stay empty.
            result = StoreLocked({});
            break;
        case Load::Ok:
            headCount_ = static_cast<std::uint16_t>(buffer_.size());
            for (auto& item : buffer_)
                item.byState = FileOpens(item) ? 0 : kAlarmItemFileMissing;
            items = buffer_;
            break;
        }
    }
    TellDamaged(load);
    return result;
}

int SystemConfig::AlarmDB_AllocateBuffer() {
    std::lock_guard lock(lock_);
    // Replaces any read items and marks with headCount_ blank items.
    buffer_.assign(headCount_, AlarmDBItem{});
    return 1;
}

int SystemConfig::AlarmDB_FreeBuffer() {
    std::lock_guard lock(lock_);
    buffer_.clear();
    // shrink_to_fit gives back the capacity as well as the elements.
    buffer_.shrink_to_fit();
    return 1;
}

bool SystemConfig::AlarmDB_MarkDeleted(std::size_t position) {
    std::lock_guard lock(lock_);
    // Set even when no item matches, so a later save rewrites the file anyway.
    m_fModified = true;
    for (auto& item : buffer_) {
        if (item.byState & kAlarmItemDeleted)
            continue;
        // position counts only items not yet deleted. For items A, deleted B, C, position 1 marks
        // C.
        if (position-- == 0) {
            item.byState = kAlarmItemDeleted;
            return true;
        }
    }
    return false;
}

void SystemConfig::AlarmDB_MarkAllDeleted() {
    std::lock_guard lock(lock_);
    m_fModified = true;
    for (auto& item : buffer_)
        item.byState = kAlarmItemDeleted;
}

std::vector<AlarmDBItem> SystemConfig::AlarmDB_VisibleItems() {
    std::lock_guard lock(lock_);
    std::vector<AlarmDBItem> visible;
    for (auto& item : buffer_)
        if (!(item.byState & kAlarmItemDeleted))
            visible.push_back(item);
    // Only the copies get fresh file marks; buffer_ keeps its own state.
    MarkFilesLocked(visible);
    return visible;
}

bool SystemConfig::Modified() const {
    std::lock_guard lock(lock_);
    return m_fModified;
}

AlarmListResult SystemConfig::AlarmDB_Save() {
    Load load = Load::Ok;
    const AlarmListResult result = [&] {
        std::lock_guard lock(lock_);
        // Nothing was marked since the last save, so the file is left untouched.
        if (!m_fModified)
            return AlarmListResult::Ok;
        std::vector<std::string> deleted;
        for (const auto& item : buffer_)
            if (item.byState & kAlarmItemDeleted)
                deleted.push_back(item.FileName());
        std::vector<AlarmDBItem> items;
        // The file is loaded afresh instead of being written from buffer_, so items appended by
        // recordings since the page read it survive the save.
        load = LoadLocked(items);
        if (load == Load::IoError)
            return AlarmListResult::IoError;
        if (load != Load::Ok) {
            // No list to edit: what the page still shows becomes the list.
            for (const auto& item : buffer_)
                if (!(item.byState & kAlarmItemDeleted))
                    items.push_back(item);
        } else {
            // Deletion goes by file name, so every item sharing a deleted item's name is dropped,
            // not only the marked one.
            std::erase_if(items, [&](const AlarmDBItem& item) {
                return std::find(deleted.begin(), deleted.end(), item.FileName()) != deleted.end();
            });
        }
        const auto stored = StoreLocked(items);
        if (stored != AlarmListResult::Ok)
            return stored;
        // Marks and buffer are dropped only after a successful write; on failure both stay, so the
        // save can be tried again.
        m_fModified = false;
        buffer_.clear();
        return AlarmListResult::Ok;
    }();
    TellDamaged(load);
    return result;
}

}  // namespace recording
