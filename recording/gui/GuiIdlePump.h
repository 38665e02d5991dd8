#pragma once
// The disc writer's idle pump on the GUI thread: the windows go on drawing and
// answering while the burning engine waits there (for a drive scan).

#include "recording/backup/CdBackupWriter.h"

namespace recording {

// Handles the GUI thread's waiting events once; on any other thread it does
// nothing. False once the application is shutting down.
IdlePump GuiIdlePump();

}  // namespace recording
