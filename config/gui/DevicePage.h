#pragma once
// The DVR's PTZ channels ("Urządz"): per channel whether a PTZ device hangs on
// its RS-485 line, with address, protocol and speed. The page keeps its edits;
// Apply copies all 16 channels into block 10 and stores it, and only once the
// device took it tells the sheet to rebuild the control-device list.

#include <optional>

#include "config/gui/RowTablePage.h"
#include "config/pages/PtzRows.h"

namespace config {

class PtzEntryDialog;

class DevicePage : public RowTablePage {
    Q_OBJECT
public:
    explicit DevicePage(ConfigWorkingSet& set, QWidget* parent = nullptr);

    bool Modified() const { return modified_; }
    const PtzRows& Rows() const { return rows_; }
    void AddSendRoutines(ApplyRoutines& routines) override;

protected:
    void Fill() override;
    bool EditRow(int row) override;
    std::vector<QStringList> RowTexts() const override;
    // Runs the editor for the row: its result, empty when the sheet or the run
    // ended while it stood. Tests replace it.
    virtual std::optional<int> RunEditor(PtzEntryDialog& editor);

private:
    PtzRows rows_{};
    bool modified_ = false;
};

}  // namespace config
