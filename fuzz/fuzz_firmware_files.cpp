// Firmware as the person picks it, fed from memory: the whole input is also a combined image
// file, split into records exactly as its bytes are (whole records covering the file, or an
// error and none), and the same input makes a DVR's component folder (the first byte the model;
// then per file a row, a letter-case mask, a length and the bytes), whose read takes each row's
// file whole, the exact spelling first, else the first spelling in name order, and counts their
// bytes as the progress base. The upload types of every path follow the items read.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "config/firmware/FirmwareComponentTable.h"
#include "config/firmware/FirmwareImage.h"
#include "config/firmware/FirmwareRequests.h"
#include "platform/AsciiText.h"

namespace {

using Files = std::map<std::string, std::vector<std::uint8_t>>;  // a folder: contents by name

void CheckTypes(const std::vector<config::FirmwareItem>& items) {
    for (const auto path : {config::UploadPath::DvrChunked, config::UploadPath::DvrStream,
                            config::UploadPath::ImageChunked, config::UploadPath::ImageStream})
        if (config::ItemTypeValues(path, items).size() != items.size())
            std::abort();
}

void CheckImage(std::span<const std::uint8_t> bytes) {
    const config::FirmwareImage image = config::ParseFirmwareImage(bytes);
    std::uint64_t covered = 0;
    for (const auto& record : image.records)
        covered += config::kImageRecordHeaderSize + record.data.size();
    if (image.fileSize != bytes.size() || (image.error == 0) != !image.records.empty() ||
        (image.error == 0 && covered != bytes.size()))
        std::abort();
    CheckTypes(image.records);
}

// The file a name finds in the folder: its exact spelling, else the first in name order
// that differs only in letter case.
const std::vector<std::uint8_t>* Find(const Files& files, std::string_view name) {
    if (const auto exact = files.find(std::string(name)); exact != files.end())
        return &exact->second;
    for (const auto& [spelling, contents] : files)
        if (platform::EqualsIgnoringAsciiCase(spelling, name))
            return &contents;
    return nullptr;
}

void CheckFolder(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return;
    static const char* const models[] = {"R41T", "R42T", "R43T"};
    const auto table = config::ComponentTableFor(models[bytes[0] % 3]);
    if (!table)
        std::abort();
    Files files;
    std::size_t at = 1;
    while (at + 3 <= bytes.size()) {
        const std::size_t row = bytes[at] % config::kComponentRows;
        const std::uint8_t caseMask = bytes[at + 1];
        const std::size_t length = std::min<std::size_t>(bytes[at + 2], bytes.size() - at - 3);
        std::string name = (*table)[row];
        for (std::size_t i = 0; i < name.size() && i < 8; ++i)
            if (caseMask & (1u << i))
                name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
        const auto contents = bytes.subspan(at + 3, length);
        files[name].assign(contents.begin(), contents.end());
        at += 3 + length;
    }
    std::size_t asked = 0;
    const config::ComponentFolder loaded =
        config::ReadComponentFiles(*table, [&](std::string_view name, std::vector<std::uint8_t>& out) {
            if (name != (*table)[asked++])
                std::abort();  // every row, in order, by the table's own spelling
            const auto* found = Find(files, name);
            if (!found)
                return config::FirmwareFileRead::OpenFailed;
            out = *found;
            return config::FirmwareFileRead::Ok;
        });
    std::size_t rowsWritten = 0;
    for (const auto& row : *table)
        rowsWritten += Find(files, row) != nullptr;
    if (asked != config::kComponentRows || (loaded.error == 0) != (rowsWritten != 0) ||
        loaded.items.size() != rowsWritten)
        std::abort();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < loaded.items.size(); ++i) {
        const auto& item = loaded.items[i];
        if (item.kind >= config::kComponentRows || (i > 0 && item.kind <= loaded.items[i - 1].kind) ||
            item.data != *Find(files, (*table)[item.kind]))
            std::abort();
        total += item.data.size();
    }
    if (loaded.totalSize != total)
        std::abort();
    CheckTypes(loaded.items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckImage(bytes);
    CheckFolder(bytes);
    return 0;
}
