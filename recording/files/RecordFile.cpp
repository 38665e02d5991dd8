/*
 * Holds one descriptor for a record file that is created exclusively, grown by appending up to a
 * byte limit, overwritten in place only within what was already appended, truncated, and closed or
 * removed. All writes use pwrite at offsets computed from the tracked size, so the descriptor's
 * file position plays no part. Append, WriteAt and Truncate do nothing on a closed object and
 * return 0 or false.
 */
#include "recording/files/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace recording {

// The source is left with descriptor -1, so its Close no longer touches the descriptor this object
// now owns.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      size_(other.size_),
      limit_(other.limit_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        // This object's own descriptor is released before the other's is taken over.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        size_ = other.size_;
        limit_ = other.limit_;
    }
    return *this;
}

RecordFile::CreateResult RecordFile::Create(const std::filesystem::path& path, std::string* error) {
    Close();
    // O_EXCL turns an existing file into a failure instead of reusing it, and that case is
    // reported as Exists.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int cause = errno;
        // The folder, not the file: the name is ours, and the failure stays one while it lasts.
        if (error)
            *error = "cannot create a file in " + path.parent_path().string() + ": " + std::strerror(cause);
        return cause == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    }
    fd_ = fd;
    path_ = path;
    // The size restarts at zero, and the limit keeps whatever value it already had.
    size_ = 0;
    return CreateResult::Created;
}

std::size_t RecordFile::Append(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0)
        return 0;
    // With a limit of 100, a size of 90 and 20 bytes, only 10 are written; at a size of 100 or
    // more, nothing is.
    const std::size_t allowed =
        size_ >= limit_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), limit_ - size_));
    std::size_t done = 0;
    while (done < allowed) {
        // Partial writes loop on, and EINTR retries. A zero or failed write stops the loop, and
        // size_ grows only by the bytes that actually landed.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, allowed - done, static_cast<off_t>(size_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    size_ += done;
    return done;
}

bool RecordFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // Only bytes already appended can be overwritten: offset 8 with 4 bytes needs a size of at
    // least 12.
    if (fd_ < 0 || offset + bytes.size() > size_)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordFile::Truncate(std::uint64_t size) {
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return false;
    // Later Appends continue from the new length.
    size_ = size;
    return true;
}

void RecordFile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void RecordFile::CloseAndRemove() {
    if (fd_ < 0)
        return;
    // The path stored by Create is unlinked only after the descriptor is closed.
    Close();
    ::unlink(path_.c_str());
}

}  // namespace recording
