#pragma once
// A message box whose parent may go away while it stands. Its loop lets queued
// calls, timers and other windows run, so the parent can be deleted meanwhile
// and takes the box with it: the box therefore lives on the heap, where that
// deletion is its only one (a box on the stack would be freed twice).

#include <QMessageBox>

namespace gui {

// Shows the box modally over `parent` and returns the button pressed, or
// QMessageBox::NoButton when it went with its parent.
QMessageBox::StandardButton ExecMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons, QWidget* parent);

}  // namespace gui
