#pragma once
// Reads the backup stream through a buffer of its own, so a block costs no
// receive call of its own and the result does not depend on how TCP splits
// the bytes; and reads the stream's blocks until one ends it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

namespace recording {

class BlockReader {
public:
    // One receive into the area: the bytes received, or -1 for a failure, a
    // time-out, a stop or a closed connection.
    using Receive = std::function<int(std::uint8_t* area, int capacity)>;
    explicit BlockReader(Receive receive, std::size_t bufferSize = 65536);

    // Fills `out` whole; false when a receive fails first.
    bool ReadExact(std::span<std::uint8_t> out);

private:
    Receive receive_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// How a block stream ended.
enum class BlockStreamEnd {
    End,            // the end block
    Busy,           // the busy block
    ReceiveFailed,  // a receive failed before a whole block arrived
    TooLong,        // a data block announced a payload over kBackupBlockLimit
    DataRefused,    // the data handler returned false
    Stopped,        // a stop was asked before the next block or while its header came
};

// Reads blocks until the end or busy block, handing each whole data payload to
// `data`; blocks of other types are skipped after their header.
using BlockData = std::function<bool(std::span<const std::uint8_t> payload)>;
BlockStreamEnd ReadBlockStream(BlockReader& reader, const BlockData& data, std::stop_token stop = {});

}  // namespace recording
