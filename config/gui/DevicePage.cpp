/*
 * Keeps a page-local copy of the PTZ rows, reloaded from the working set on each Fill, and shows
 * one five-column text row per channel from it. EditRow runs PtzEntryDialog on a row and stores
 * the result only when it is accepted and differs, which sets modified_. AddSendRoutines registers
 * the Device apply routine only after such a change, handing it a copy of the rows and a pointer
 * to the context's rs485Changed flag.
 */
#include "config/gui/DevicePage.h"

#include <QTreeWidget>

#include "config/ConfigWorkingSet.h"
#include "config/gui/DevicePageTemplate.h"
#include "config/gui/PtzEntryDialog.h"
#include "gui/NestedLoop.h"

namespace config {

DevicePage::DevicePage(ConfigWorkingSet& set, QWidget* parent)
    : RowTablePage(kDevicePageTemplate, 1404, 1119, set, NumberedHeaders(8540, 8543), parent) {
    SetColumnWidths({40, 70, 30, 80, 50});
}

void DevicePage::Fill() {
    // rows_ is replaced before the base Fill runs, which drops any unsent edits the page held.
    rows_ = LoadPtzRows(WorkingSet());
    RowTablePage::Fill();
}

std::vector<QStringList> DevicePage::RowTexts() const {
    std::vector<QStringList> texts;
    for (int channel = 0; channel < WorkingSet().Facts().ChannelCount(); ++channel) {
        // rows_ is indexed by channel, so ChannelCount must not exceed its size.
        const PtzRow& row = rows_[static_cast<std::size_t>(channel)];
        texts.push_back({QString::asprintf("%2d", channel + 1), row.type == 1 ? "PTZ" : "CAMERA",
                         QString::number(row.address), row.protocol == 1 ? "P-D" : "NORMAL",
                         QString::number(row.baud)});
    }
    return texts;
}

std::optional<int> DevicePage::RunEditor(PtzEntryDialog& editor) { return gui::ExecDialog(editor); }

bool DevicePage::EditRow(int row) {
    PtzRow& current = rows_[static_cast<std::size_t>(row)];
    PtzEntryDialog editor(row, current, this);
    // An end inside the editor keeps the row as it was, as its cancel does.
    if (RunEditor(editor) != QDialog::Accepted)
        return false;
    const PtzRow edited = editor.Row();
    // An accepted but unchanged row returns false and leaves modified_ as it was.
    if (edited == current)
        return false;
    current = edited;
    modified_ = true;
    return true;
}

void DevicePage::AddSendRoutines(ApplyRoutines& routines) {
    if (!modified_)
        return;
    // The rows are captured by value, so the routine sends the page's rows as they stood at this
    // call.
    routines[static_cast<std::size_t>(ApplyRoutine::Device)] = [rows = rows_](ApplyContext& apply) {
        return SendDeviceConfig(rows, apply.Set(), [&apply](std::uint8_t option) { return apply.StoreOrReport(option); },
                                &apply.rs485Changed);
    };
}

}  // namespace config
