#pragma once
// The disc writer's idle pump on the GUI thread: the windows go on drawing and
// answering while the burning engine waits there (for a drive scan).
//
// The rule for every wait that keeps the windows alive (this pump, a nested
// dialog, a message box): inside it the operator reaches every window and a
// signal can end the run. So the code after it reads nothing the operator
// could have changed meanwhile without checking it (it takes its values
// before the wait, or holds them still), checks that its owner still stands,
// and every way the run, the session or the window can end cancels the wait.
// The network backup page takes its whole backup at the press of Start, and
// its disc preparation ends with the sheet, which ends with the main window,
// an end signal, a disconnect and the setup button.

#include "recording/backup/CdBackupWriter.h"

namespace recording {

// Handles the GUI thread's waiting events once; on any other thread it does
// nothing. False once the application is shutting down.
IdlePump GuiIdlePump();

}  // namespace recording
