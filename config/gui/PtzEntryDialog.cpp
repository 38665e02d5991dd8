#include "config/gui/PtzEntryDialog.h"

#include <QLabel>
#include <QPushButton>

#include "config/gui/IndexedCombo.h"
#include "config/gui/NumberEdit.h"
#include "config/gui/PtzEntryDialogTemplate.h"
#include "config/pages/PeripheralValues.h"
#include "gui/TemplateBuilder.h"

namespace config {

// An editor for one PTZ row, built from its template: combo boxes become IndexedCombo and control
// 1040 becomes a NumberEdit for the ID. Each control is loaded from the row. OK accepts only when
// Exchange reads a number, and Row lays the changed values over a copy of the row that was passed
// in.
PtzEntryDialog::PtzEntryDialog(int channel, const PtzRow& row, QWidget* parent) : QDialog(parent), row_(row) {
    setWindowTitle(gui::TemplateText(kPtzEntryDialogTemplate.caption));
    NumberEdit::Rules rules;
    // Range 0 to 255, kept while the person types: anything above is set to 255 without a message.
    rules.max = 255;
    const gui::TemplateControls controls = gui::BuildTemplate(
        *this, kPtzEntryDialogTemplate, [&](const gui::TemplateControl& control, QWidget& dialog) -> QWidget* {
            if (control.kind == gui::ControlKind::ComboBox)
                return new IndexedCombo(&dialog);
            if (control.id == 1040)
                return new NumberEdit(rules, &dialog);
            return nullptr;
        });
    type_ = controls.Get<IndexedCombo>(1195);
    type_->setObjectName(QStringLiteral("type"));
    type_->SetItems({"CAMERA", "PTZ"});
    type_->LoadIndex(row.type);
    address_ = controls.Get<NumberEdit>(1040);
    address_->setObjectName(QStringLiteral("address"));
    address_->Load(row.address);
    protocol_ = controls.Get<IndexedCombo>(1409);
    protocol_->setObjectName(QStringLiteral("protocol"));
    protocol_->SetItems({"NORMAL", "P-D"});
    protocol_->LoadIndex(row.protocol);
    // The rates' leading blanks line them up on the right.
    speed_ = controls.Get<IndexedCombo>(1412);
    speed_->setObjectName(QStringLiteral("speed"));
    // The labels pair with the baud codes of kPeripheralBaudTable in order, and LoadCode selects
    // by code.
    speed_->SetItems({"    2400", "    4800", "    9600", "  19200", "  38400", "  57600", "115200"},
                     {kPeripheralBaudTable.begin(), kPeripheralBaudTable.end()});
    speed_->LoadCode(row.baud);
    auto* number = controls.Get<QLabel>(1406);
    number->setObjectName(QStringLiteral("row"));
    // The zero-based channel is shown one-based, two wide: channel 0 shows " 1".
    number->setText(QString::asprintf("%2d", channel + 1));
    auto* ok = controls.Get<QPushButton>(1);
    ok->setObjectName(QStringLiteral("ok"));
    // An emptied address is asked for, and the editor stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (address_->Exchange())
            accept();
    });
}

PtzRow PtzEntryDialog::Row() const {
    PtzRow row = row_;
    if (type_->Changed())
        row.type = type_->Index();
    // The ID is taken whenever the field holds a number, even if unchanged.
    if (const auto typed = address_->Value())
        row.address = static_cast<int>(*typed);
    if (protocol_->Changed())
        row.protocol = protocol_->Index();
    // The speed is taken only when a code is selected and the person changed it.
    if (const auto rate = speed_->Code(); rate && speed_->Changed())
        row.baud = static_cast<std::uint32_t>(*rate);
    return row;
}

}  // namespace config
