/*
 * Fills and edits a per-channel detection table on top of RowTablePage. RowTexts turns each
 * channel's DetectionRow, as loaded from the working set, into seven column texts. EditRow first
 * asks the device to bring that channel onto the picture, then runs MotionAreaDialog on the row.
 * An accepted dialog's row is written back into the working set, and the blocks that write reports
 * are OR-ed into edited_. AddSendRoutines copies edited_ into the Detection apply routine at the
 * moment it is called, so later edits are not part of that copy.
 */
#include "config/gui/DetectionPage.h"

#include "config/ConfigWorkingSet.h"
#include "config/gui/ConfigMessage.h"
#include "config/gui/DetectionPageTemplate.h"
#include "config/gui/MotionAreaDialog.h"
#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "session/AppData.h"

namespace config {

namespace {

// Builds the QString as Latin-1 from the view's own length, so the view needs no terminating null.
QString Text(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// Seven headers, one for each of the seven texts in a row and the seven widths the constructor
// sets: the number column, text 8550, then texts 8552 through 8556 in order.
QStringList Headers() {
    QStringList headers{QStringLiteral("NO."), session::LoadText(8550)};
    for (unsigned id = 8552; id <= 8556; ++id)
        headers << session::LoadText(id);
    return headers;
}

}  // namespace

DetectionPage::DetectionPage(ConfigWorkingSet& set, session::AppData& app, platform::Timing timing,
                             QWidget* parent)
    : RowTablePage(kDetectionPageTemplate, 1413, 1068, set, Headers(), parent), app_(app), timing_(timing) {
    SetColumnWidths({35, 60, 30, 30, 30, 30, 60});
}

std::vector<QStringList> DetectionPage::RowTexts() const {
    std::vector<QStringList> rows;
    const ConfigWorkingSet& set = WorkingSet();
    // The contact-alarm capability changes the wording AlarmTypeText gives for the same alarm type
    // value.
    const bool contact = set.Facts().HasCapability(kCapabilityContactAlarm);
    // Rows run over every channel the facts report, so the table row index equals the channel
    // index.
    for (int channel = 0; channel < set.Facts().ChannelCount(); ++channel) {
        const DetectionRow row = LoadDetectionRow(set, channel);
        // %2d pads to two places, so channel index 2 shows as " 3".
        rows.push_back({QString::asprintf("%2d", channel + 1), Text(DetectionText(row.detection)),
                        QString::number(row.ls), QString::number(row.ss), QString::number(row.ts),
                        QString::number(row.re), Text(AlarmTypeText(row.alarmType, contact))});
    }
    return rows;
}

void DetectionPage::BringOnPicture(int row) {
    // A row with no route skips the picture request, and EditRow still opens the editor for it.
    const DetectionChannelRoute route = DetectionChannelRouteOf(app_, row);
    if (route.kind == DetectionChannelRoute::Kind::None)
        return;
    // A local reference so the worker lambda captures the AppData itself rather than this.
    session::AppData& app = app_;
    gui::RunDeviceCommand(
        this, app.h_DeviceCommandWorker,
        [&app, route, timing = timing_](std::stop_token stop) { return BringChannelOnPicture(app, route, timing, stop); },
        [this](unsigned message) {
            // Zero means there is nothing to report; any other value is shown as a config message
            // over the page.
            if (message != 0)
                ShowConfigMessage(this, message);
        });
}

std::optional<int> DetectionPage::RunEditor(MotionAreaDialog& editor) { return gui::ExecDialog(editor); }

bool DetectionPage::EditRow(int row) {
    // Called before the editor is built, so the request for this row is issued first.
    BringOnPicture(row);
    MotionAreaDialog editor(app_, LoadDetectionRow(WorkingSet(), row), QString::asprintf("%2d", row + 1), this);
    // An end inside the editor keeps the row as it was, as its cancel does.
    if (RunEditor(editor) != QDialog::Accepted)
        return false;
    // |= keeps blocks marked by earlier edits, so accepting a later row never unmarks them.
    edited_ |= WriteDetectionRow(WorkingSet(), row, editor.Row());
    return true;
}

void DetectionPage::AddSendRoutines(ApplyRoutines& routines) {
    // edited_ is captured by value, so the routine sends the blocks marked up to this call.
    routines[static_cast<std::size_t>(ApplyRoutine::Detection)] = [edited = edited_](ApplyContext& apply) {
        return SendDetectionConfig(edited, [&apply](std::uint8_t option) { return apply.StoreEditedOrReport(option); });
    };
}

}  // namespace config
