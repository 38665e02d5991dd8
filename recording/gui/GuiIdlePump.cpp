#include "recording/gui/GuiIdlePump.h"

#include <QCoreApplication>

#include "gui/NestedLoop.h"

namespace recording {

IdlePump GuiIdlePump() {
    return [] {
        if (!QCoreApplication::instance() || QCoreApplication::closingDown())
            return false;
        // A burn waits on the download thread, which has no windows to keep alive: nothing is pumped there.
        gui::PumpEvents();
        return true;
    };
}

}  // namespace recording
