#pragma once
// What the session core asks of the alarm list (recording/alarmlist): to free
// its record buffer when the run frees its buffers at exit.

namespace recording {

class AlarmListPort {
public:
    virtual ~AlarmListPort() = default;
    // Frees the record buffer; a second call does nothing. Returns 1.
    virtual int AlarmDB_FreeBuffer() = 0;
};

}  // namespace recording
