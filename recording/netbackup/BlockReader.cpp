/*
 * Serves exact-length reads from a buffer that receive_ refills, with begin_ and end_ bounding the
 * bytes not yet handed out, so bytes left over from one read are returned first by the next.
 * ReadBlockStream reads a fixed-size header through it and, for a data block, the whole payload,
 * looping until an end or busy block, a failed receive, an oversized or refused block, or a stop.
 */
#include "recording/netbackup/BlockReader.h"

#include <algorithm>
#include <cstring>

#include "recording/netbackup/BackupBlock.h"

namespace recording {

// A buffer size of 0 becomes 1, so a refill always asks for at least one byte.
BlockReader::BlockReader(Receive receive, std::size_t bufferSize)
    : receive_(std::move(receive)), buffer_(std::max<std::size_t>(bufferSize, 1)) {}

bool BlockReader::ReadExact(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        if (begin_ == end_) {
            // A long payload goes straight into its place; short reads refill the buffer.
            const std::size_t missing = out.size() - filled;
            // This is checked only once the buffer is empty. With the default 65536-byte buffer, a
            // 100000-byte payload is received straight into out, while a short header refills the
            // buffer and leaves the surplus for the next call.
            if (missing >= buffer_.size()) {
                // The capacity is capped at 2^30 bytes so that it fits the int that receive_
                // takes.
                const int got = receive_(out.data() + filled, static_cast<int>(std::min<std::size_t>(missing, 1 << 30)));
                // A return of 0 counts as a failure, just as -1 does.
                if (got <= 0)
                    return false;
                filled += static_cast<std::size_t>(got);
                continue;
            }
            const int got = receive_(buffer_.data(), static_cast<int>(buffer_.size()));
            if (got <= 0)
                return false;
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t take = std::min(end_ - begin_, out.size() - filled);
        std::memcpy(out.data() + filled, buffer_.data() + begin_, take);
        begin_ += take;
        filled += take;
    }
    return true;
}

BlockStreamEnd ReadBlockStream(BlockReader& reader, const BlockData& data, std::stop_token stop) {
    std::vector<std::uint8_t> payload;
    // One payload vector is reused for every block; reserving the buffer size up front avoids
    // regrowing it for typical blocks.
    payload.reserve(kBackupBlockBufferSize);
    for (;;) {
        if (stop.stop_requested())
            return BlockStreamEnd::Stopped;
        std::uint8_t head[kBackupBlockHeaderSize];
        if (!reader.ReadExact(head))
            return BlockStreamEnd::ReceiveFailed;
        // A stop that came with the header wins over the block it announces.
        if (stop.stop_requested())
            return BlockStreamEnd::Stopped;
        const BackupBlockHeader block = ReadBackupBlockHeader(std::span<const std::uint8_t, kBackupBlockHeaderSize>(head));
        switch (block.type) {
            case BACKUP_BLOCK_DATA:
                // Only a whole block is handed on.
                if (block.length > kBackupBlockLimit)
                    return BlockStreamEnd::TooLong;
                // A zero-length block reads nothing and hands an empty payload to data.
                payload.resize(block.length);
                if (!reader.ReadExact(payload))
                    return BlockStreamEnd::ReceiveFailed;
                if (!data(payload))
                    return BlockStreamEnd::DataRefused;
                break;
            case BACKUP_BLOCK_END: return BlockStreamEnd::End;
            case BACKUP_BLOCK_BUSY: return BlockStreamEnd::Busy;
            default: break;  // only its header is consumed
        }
    }
}

}  // namespace recording
