#include "gui/OwnedMessageBox.h"

#include <QPointer>

namespace gui {

QMessageBox::StandardButton ExecMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons, QWidget* parent) {
    const QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    // With standard buttons only, the box's result is the button pressed.
    const auto pressed = static_cast<QMessageBox::StandardButton>(box->exec());
    if (!box)
        return QMessageBox::NoButton;
    delete box.data();
    return pressed;
}

}  // namespace gui
