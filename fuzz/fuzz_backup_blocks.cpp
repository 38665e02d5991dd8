// The network backup's "/NetworkBk.cgi" reply as any bytes, read by the download's own block
// loop: the first byte picks the reader's buffer size, the second how the connection splits
// what follows, and the rest is the block stream. The blocks read (data payloads until the end
// or busy block, or a payload over the limit) and how the read ended do not depend on the split
// or the buffer, no payload passes the limit, and the percentage of any total and size stays
// defined.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "recording/netbackup/BackupBlock.h"
#include "recording/netbackup/BlockReader.h"

namespace {

struct Outcome {
    std::vector<std::uint8_t> data;  // the data payloads, in order
    recording::BlockStreamEnd end = recording::BlockStreamEnd::ReceiveFailed;
    bool operator==(const Outcome&) const = default;
};

// The download's block loop over the bytes, split as the connection would.
Outcome ReadBlocks(std::span<const std::uint8_t> stream, std::size_t bufferSize, std::size_t split) {
    std::size_t at = 0;
    recording::BlockReader reader(
        [&](std::uint8_t* area, int capacity) {
            const std::size_t n = std::min({stream.size() - at, std::size_t(capacity), split});
            if (n == 0)
                return -1;
            std::copy_n(stream.data() + at, n, area);
            at += n;
            return int(n);
        },
        bufferSize);
    Outcome outcome;
    outcome.end = recording::ReadBlockStream(reader, [&](std::span<const std::uint8_t> payload) {
        if (payload.size() > recording::kBackupBlockLimit)
            std::abort();
        outcome.data.insert(outcome.data.end(), payload.begin(), payload.end());
        return true;
    });
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t bufferSize = 1 + data[0] % 64;
    const std::size_t split = 1 + data[1] % 32;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);

    const Outcome whole = ReadBlocks(stream, 65536, stream.size() + 1);
    if (whole.data.size() > stream.size())
        std::abort();
    if (!(ReadBlocks(stream, bufferSize, split) == whole))
        std::abort();

    const std::int32_t sizes[] = {0, 1, 5, -1, 2047, INT32_MAX, INT32_MIN};
    for (const std::int32_t sizeMb : sizes)
        recording::BackupPercentage(whole.data.size(), sizeMb);
    return 0;
}
