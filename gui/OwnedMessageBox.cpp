/*
 * Shows a message box on the heap through ExecBox and turns an end that gives no result into
 * NoButton.
 */
#include "gui/OwnedMessageBox.h"

#include "gui/NestedLoop.h"

namespace gui {

QMessageBox::StandardButton ExecMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons, QWidget* parent) {
    return ExecBox(icon, title, text, buttons, parent).value_or(QMessageBox::NoButton);
}

}  // namespace gui
