#pragma once
// Whether the run has been told to end from outside its windows (a signal).
// The windows then close from the top down, so a message box or nested dialog
// closes before its owner does: code that goes on after such a wait asks this
// first and goes on to nothing. Set by the application's signal watch; GUI
// thread only.

namespace gui {

void SetRunEnding(bool ending);
bool RunEnding();

}  // namespace gui
