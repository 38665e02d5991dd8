#include "recording/gui/GuiIdlePump.h"

#include <QCoreApplication>
#include <QThread>

namespace recording {

IdlePump GuiIdlePump() {
    return [] {
        const QCoreApplication* application = QCoreApplication::instance();
        if (!application || QCoreApplication::closingDown())
            return false;
        // A burn waits on the download thread, which has no windows to keep alive.
        if (QThread::currentThread() == application->thread())
            QCoreApplication::processEvents();
        return true;
    };
}

}  // namespace recording
