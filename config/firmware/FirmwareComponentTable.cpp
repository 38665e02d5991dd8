/*
 * Builds the 19-row list of firmware file names for a known DVR model and loads those files
 * through a reader callback. Each loaded item keeps its row number as its kind, so the file's
 * place in the table travels with its bytes.
 */
#include "config/firmware/FirmwareComponentTable.h"

#include <utility>

#include "config/firmware/FirmwareFile.h"
#include "platform/FindFile.h"

namespace config {

namespace {

// Only these product ids get a table, and they differ only in the kernel file of row 0.
constexpr std::pair<std::string_view, std::string_view> kKernelByModel[] = {
    {"R41T", "KERNEL16.BIN"},
    {"R42T", "KERNEL8.BIN"},
    {"R43T", "KERNEL4.BIN"},
};

}  // namespace

std::optional<FirmwareComponentTable> ComponentTableFor(std::string_view productId) {
    for (const auto& [model, kernel] : kKernelByModel) {
        if (model != productId)
            continue;
        FirmwareComponentTable table;
        table[0] = kernel;
        table[1] = "BOOT.BIN";
        table[2] = "MCU.BIN";
        table[3] = "QX519.BIN";
        table[4] = "QX520.BIN";
        table[5] = "HTML.BIN";
        // Rows 6 to 17 hold LANGU1.GZ to LANGU12.GZ.
        for (int n = 1; n <= 12; ++n)
            table[5 + n] = "LANGU" + std::to_string(n) + ".GZ";
        table[18] = "PLAYER.BIN";
        return table;
    }
    return std::nullopt;
}

ComponentFolder ReadComponentFiles(const FirmwareComponentTable& table, const ComponentFileReader& read) {
    ComponentFolder loaded;
    for (std::size_t row = 0; row < table.size(); ++row) {
        FirmwareItem item{static_cast<std::uint8_t>(row), {}};
        // A row whose file fails to read is skipped rather than reported; the folder is an error
        // only when no row loads at all.
        if (read(table[row], item.data) != FirmwareFileRead::Ok)
            continue;
        // The total counts only the bytes of files that loaded.
        loaded.totalSize += item.data.size();
        loaded.items.push_back(std::move(item));
    }
    if (loaded.items.empty())
        loaded.error = kFirmwareFolderEmpty;
    return loaded;
}

ComponentFolder LoadComponentFolder(const std::filesystem::path& folder, const FirmwareComponentTable& table) {
    return ReadComponentFiles(table, [&](std::string_view name, std::vector<std::uint8_t>& bytes) {
        // With an empty folder path every row counts as OpenFailed, so the result is
        // kFirmwareFolderEmpty.
        const auto path = folder.empty() ? std::nullopt : platform::FindPathIgnoringCase(folder, name);
        return path ? ReadFirmwareFile(*path, bytes) : FirmwareFileRead::OpenFailed;
    });
}

}  // namespace config
