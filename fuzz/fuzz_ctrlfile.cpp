// CtrlFile.ini as read from disc: any bytes either load or are refused, what
// loads stays within the record's fields, and what loads whole is written
// back as the same records.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string_view>
#include <vector>

#include "session/devices/ControlFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mainwindow::ControlFile file;
    const auto result =
        mainwindow::ParseControlFile(std::string_view(reinterpret_cast<const char*>(data), size), file);
    if (!result.ok && file.RecordCount() != 0)
        std::abort();
    if (file.RecordCount() > mainwindow::kControlRecordMax)
        std::abort();
    mainwindow::BindControlProtocols(file);
    for (const auto& record : file.Records()) {
        if (record.szName.size() > mainwindow::kControlNameMax)
            std::abort();
        for (const auto& command : record.Commands)
            for (std::size_t i = 0; i < command.pBytes.size(); ++i)
                if (command.IsPlaceholder(i) && command.pBytes[i] > 15)
                    std::abort();
    }

    // Only what fits on the file's lines can be written back.
    const auto fits = [](const mainwindow::ControlProtocolRecord& r) {
        return r.Power.pBytes.size() <= mainwindow::kControlLineTemplateMax &&
               std::all_of(r.Commands.begin(), r.Commands.end(), [](const auto& c) {
                   return c.pBytes.size() <= mainwindow::kControlLineTemplateMax;
               });
    };
    if (!result.ok || !std::all_of(file.Records().begin(), file.Records().end(), fits))
        return 0;
    std::vector<mainwindow::ControlProtocolRecord> named;
    for (const auto& record : file.Records())
        if (!record.szName.empty())
            named.push_back(record);
    mainwindow::ControlFile again;
    const auto reread = mainwindow::ParseControlFile(mainwindow::ControlFileText(file.Records()), again);
    if (!reread.ok || !reread.problems.empty() || again.Records() != named)
        std::abort();
    return 0;
}
