/*
 * Shows one table row per camera channel, each read from the working set, and edits a row through
 * CameraEntryDialog. An accepted edit is written straight back into the working set, and the
 * blocks it touched are collected in edited_. AddSendRoutines gives the Camera Apply routine a
 * copy of edited_.
 */
#include "config/gui/CameraPage.h"

#include "config/ConfigWorkingSet.h"
#include "config/gui/CameraEntryDialog.h"
#include "config/gui/CameraPageTemplate.h"
#include "gui/NestedLoop.h"

namespace config {

namespace {

// Only a value of 1 shows YES; 0, 2 or any other value shows NO.
QString Flag(int value) { return value == 1 ? QStringLiteral("YES") : QStringLiteral("NO"); }

}  // namespace

CameraPage::CameraPage(ConfigWorkingSet& set, QWidget* parent)
    : RowTablePage(kCameraPageTemplate, 1425, 1068, set, NumberedHeaders(8560, 8566), parent) {
    SetColumnWidths({35, 65, 30, 30, 30, 30, 40, 35});
}

std::vector<QStringList> CameraPage::RowTexts() const {
    std::vector<QStringList> rows;
    const ConfigWorkingSet& set = WorkingSet();
    for (int channel = 0; channel < set.Facts().ChannelCount(); ++channel) {
        const CameraRow row = LoadCameraRow(set, channel);
        // "%2d" pads the one-based number; for example, channel 0 shows " 1".
        rows.push_back({QString::asprintf("%2d", channel + 1), QString::fromStdString(row.name),
                        QString::number(row.brightness), QString::number(row.contrast),
                        QString::number(row.saturation), QString::number(row.hue), Flag(row.covert),
                        Flag(row.record)});
    }
    return rows;
}

std::optional<int> CameraPage::RunEditor(CameraEntryDialog& editor) { return gui::ExecDialog(editor); }

bool CameraPage::EditRow(int row) {
    CameraEntryDialog editor(row, LoadCameraRow(WorkingSet(), row), this);
    // An end inside the editor keeps the row as it was, as its cancel does.
    if (RunEditor(editor) != QDialog::Accepted)
        return false;
    // Merged with what earlier accepted edits marked, so edits to several rows all stay recorded
    // until Apply.
    edited_ |= WriteCameraRow(WorkingSet(), row, editor.Row());
    return true;
}

void CameraPage::AddSendRoutines(ApplyRoutines& routines) {
    routines[static_cast<std::size_t>(ApplyRoutine::Camera)] = [edited = edited_](ApplyContext& apply) {
        return SendCameraConfig(edited, [&apply](std::uint8_t option) { return apply.StoreEditedOrReport(option); });
    };
}

}  // namespace config
