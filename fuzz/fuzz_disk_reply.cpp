// A "/GetDvrHDD.cgi" reply body as any bytes: refused only past the reply area, else the map holds
// the body's first bytes (zeros past a short one), and every present disk has its name.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "recording/search/DiskMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace recording;
    const auto map = ParseDiskReply(std::span(data, size));
    if (!map)
        return size > kDiskReplyBytes ? 0 : (std::abort(), 0);
    if (size > kDiskReplyBytes)
        std::abort();
    const std::size_t kept = std::min(size, map->m_byDiskMap.size());
    if (!std::equal(data, data + kept, map->m_byDiskMap.begin()) ||
        std::any_of(map->m_byDiskMap.begin() + kept, map->m_byDiskMap.end(), [](std::uint8_t b) { return b != 0; }))
        std::abort();
    std::size_t bits = 0;
    for (std::size_t i = 0; i < kDiskBitmapBytes; ++i)
        bits += static_cast<std::size_t>(std::popcount(map->m_byDiskMap[i]));
    const auto disks = map->Disks();
    if (disks.size() != bits || !std::is_sorted(disks.begin(), disks.end()))
        std::abort();
    for (const std::uint8_t disk : disks)
        if (!map->Present(disk) || DiskName(disk).empty())
            std::abort();
    return 0;
}
