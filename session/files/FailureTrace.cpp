/*
 * Failed and Worked share last_ under one mutex, so a cause is written once until it changes or
 * Worked clears it.
 */
#include "session/files/FailureTrace.h"

#include "session/files/TraceLog.h"

namespace session {

void FailureTrace::Failed(std::string_view cause, std::string_view detail) {
    std::lock_guard lock(mutex_);
    if (last_ == cause)
        return;
    last_ = std::string(cause);
    WriteTraceLog(std::string(cause) + std::string(detail));
}

void FailureTrace::Worked() {
    std::lock_guard lock(mutex_);
    last_.reset();
}

}  // namespace session
