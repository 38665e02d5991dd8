#pragma once
// The disc writer's idle pump on the GUI thread: the windows go on drawing and
// answering while the burning engine waits there (for a drive scan).
//
// The pump runs only inside a wait that its caller holds as a loop of the
// window whose code waits (gui::NestedLoop), whose stop cancels the wait: so
// every end of that window or of the run reaches it, and the window is not
// deleted under it. The network backup page takes its whole backup at the
// press of Start; an end during its disc preparation cancels the preparation,
// no setting dialog, message, download or folder setting follows, and the
// empty file Start made is removed.

#include "recording/backup/CdBackupWriter.h"

namespace recording {

// Handles the GUI thread's waiting events once; on any other thread it does
// nothing. False once the application is shutting down.
IdlePump GuiIdlePump();

}  // namespace recording
