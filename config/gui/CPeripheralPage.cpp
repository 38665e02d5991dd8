/*
 * Builds the page for the two peripherals: each device has a speed list, an ID edit limited to 255
 * and a model list, found through the template ids in kDeviceIds. Fill copies the loaded values
 * from the working set into the controls. Exchange copies the controls back into values_ and stops
 * at the first invalid ID. AddSendRoutines gives the Apply routine a copy of values_, which it
 * sends and stores, also setting the context's peripheralsChanged flag.
 */
#include "config/gui/CPeripheralPage.h"

#include "config/gui/IndexedCombo.h"
#include "config/gui/NumberEdit.h"
#include "config/gui/PeripheralPageTemplate.h"

namespace config {

namespace {

// A list's position is the index that is stored, so the items must keep this order.
const QStringList kSpeeds{"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const QStringList kModels{"CAMERA",  "1CH DVR", "4CH DVR(FULL)", "4CH DVR(BASIC)", "4CH DMR",    "9CH DMR",
                          "16CH DMR", "4CH DQR", "PTZ(NORMAL)",   "4CH MPEG2 DVR",  "PTZ(P-D)"};

// Per device, the template ids of its speed list, ID edit and model list.
struct DeviceIds {
    int speed;
    int id;
    int model;
};
// Entry d belongs to device d + 1, with the ids in the order speed, ID, model.
constexpr DeviceIds kDeviceIds[] = {{1301, 1040, 1302}, {1304, 1041, 1303}};

}  // namespace

CPeripheralPage::CPeripheralPage(ConfigWorkingSet& set, QWidget* parent)
    : ConfigPage(gui::TemplateText(kPeripheralPageTemplate.caption), set, parent) {
    const gui::TemplateControls controls =
        BuildFromTemplate(kPeripheralPageTemplate, [](const gui::TemplateControl& control, QWidget& page) -> QWidget* {
            // Every combo box becomes an IndexedCombo, and every edit becomes a NumberEdit whose
            // range (at most 255) is checked when the exchange runs.
            switch (control.kind) {
            case gui::ControlKind::ComboBox:
                return new IndexedCombo(&page);
            case gui::ControlKind::Edit: {
                NumberEdit::Rules rules;
                rules.max = 255;
                rules.rangeOnExchange = true;
                return new NumberEdit(rules, &page);
            }
            default:
                return nullptr;
            }
        });
    // The suffix gives the object names "speed1", "id1", "model1" for the first device and "…2"
    // for the second.
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        const QString suffix = QString::number(d + 1);
        DeviceControls& device = devices_[d];
        device.speed = controls.Get<IndexedCombo>(kDeviceIds[d].speed);
        device.speed->setObjectName("speed" + suffix);
        device.speed->SetItems(kSpeeds);
        device.id = controls.Get<NumberEdit>(kDeviceIds[d].id);
        device.id->setObjectName("id" + suffix);
        device.model = controls.Get<IndexedCombo>(kDeviceIds[d].model);
        device.model->setObjectName("model" + suffix);
        device.model->SetItems(kModels);
    }
}

void CPeripheralPage::Fill() {
    values_ = LoadPeripheralValues(WorkingSet());
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        devices_[d].speed->LoadIndex(values_[d].speedIndex.Loaded());
        devices_[d].id->Load(values_[d].id.Loaded());
        devices_[d].model->LoadIndex(values_[d].modelIndex.Loaded());
    }
}

bool CPeripheralPage::Exchange() {
    // A list index is compared with the loaded one: picking the item an
    // unknown code shows leaves the code on the device.
    const auto pick = [](const IndexedCombo* list, auto& value) {
        // An index of -1, meaning nothing is picked (for example, when a loaded code is not in the
        // list), leaves the value as it was loaded.
        if (list->Index() >= 0)
            value.Edit(list->Index());
    };
    pick(devices_[0].speed, values_[0].speedIndex);
    pick(devices_[0].model, values_[0].modelIndex);
    // Worked case: if device 2's ID is 300, false is returned at once. Device 1's speed and model
    // are already written, but device 1's ID and device 2's model and speed keep their previous
    // values.
    for (const std::size_t d : {1u, 0u}) {
        const auto id = devices_[d].id->Exchange();
        if (!id)
            return false;
        values_[d].id.Edit(static_cast<int>(*id));
    }
    pick(devices_[1].model, values_[1].modelIndex);
    pick(devices_[1].speed, values_[1].speedIndex);
    return true;
}

void CPeripheralPage::AddSendRoutines(ApplyRoutines& routines) {
    // values_ is captured by copy when the routines are built, so edits made on the page
    // afterwards do not reach this Apply.
    routines[static_cast<std::size_t>(ApplyRoutine::Peripheral)] = [values = values_](ApplyContext& apply) {
        return SendPeripheralConfig(values, apply.Set(),
                                    [&apply](std::uint8_t option) { return apply.StoreOrReport(option); },
                                    &apply.peripheralsChanged);
    };
}

}  // namespace config
