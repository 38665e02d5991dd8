#pragma once
// A failure of our own that an event can repeat without bound (every alarm
// meeting a sound device that cannot be opened, or a folder that cannot be
// written): its trace.log line is written once, and again only when the
// failure changes or after the thing has worked, so that it cannot push the
// login and stream lines out of the log.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace session {

class FailureTrace {
public:
    // Writes the line unless the failure written last was the same.
    void Failed(std::string_view line) { Failed(line, {}); }
    // Writes cause followed by detail; the failure is the cause, so a detail
    // that differs each time (the file it struck) does not repeat the line.
    void Failed(std::string_view cause, std::string_view detail);
    // The thing worked: its next failure is written again.
    void Worked();

private:
    std::mutex mutex_;
    std::optional<std::string> last_;  // the cause written last, until it worked
};

}  // namespace session
