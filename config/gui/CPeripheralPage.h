#pragma once
// The video server's two RS-485 peripherals ("Peripheral"): speed, ID and
// model of each. Apply writes what the person changed into block 16 and
// stores it; a new ID or model has the sheet rebuild the control-device list.
// An ID outside 0-255, or emptied, is asked for again when the page is left
// and on Apply.

#include "config/gui/ConfigPage.h"
#include "config/pages/PeripheralValues.h"

namespace config {

class IndexedCombo;
class NumberEdit;

class CPeripheralPage : public ConfigPage {
    Q_OBJECT
public:
    explicit CPeripheralPage(ConfigWorkingSet& set, QWidget* parent = nullptr);

    const PeripheralValues& Values() const { return values_; }
    void AddSendRoutines(ApplyRoutines& routines) override;

protected:
    void Fill() override;
    void Pull() override { Exchange(); }
    bool ExchangeOnLeave() override { return Exchange(); }

private:
    // The controls into the values in the data exchange's order: device 1's
    // speed and model, device 2's ID, device 1's ID, device 2's model and
    // speed. An ID that is no number from 0 to 255 ends it with the
    // framework's prompt (false); the values after it keep what they held.
    bool Exchange();

    struct DeviceControls {
        IndexedCombo* speed = nullptr;
        NumberEdit* id = nullptr;
        IndexedCombo* model = nullptr;
    };
    std::array<DeviceControls, 2> devices_;
    PeripheralValues values_;
};

}  // namespace config
