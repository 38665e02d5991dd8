#pragma once
// The device of the --demo run: the simulator program beside the client,
// started on a free port of 127.0.0.1 and ended with the client. It raises
// motion, alarm and video loss now and then, so the alarm recording, the
// alarm sound, the alarm list and "Video Loss!" can be tried.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace quenlo {

class DemoDevice {
public:
    DemoDevice() = default;
    ~DemoDevice() { Stop(); }
    DemoDevice(const DemoDevice&) = delete;
    DemoDevice& operator=(const DemoDevice&) = delete;

    // The demo device's own events (devicesim --alarms): the first 20 s
    // after the login, then one every 45 s, each 5 s long.
    static constexpr const char* kAlarms = "20,45,5";

    // Starts the simulator program, raising its events on the schedule
    // `alarms`, and waits for the port it listens on; false (with error()
    // saying why) when the program is not there, cannot be started or says nothing.
    bool Start(const std::filesystem::path& program, const std::string& alarms = kAlarms);
    // Ends the simulator (SIGTERM to its process group, then SIGCONT when it
    // is stopped; SIGKILL after kEndPatience) and waits for it: a stopped or
    // hanging one ends too.
    void Stop();
    // Another process ends the simulator (the client leaves it to the run's keeper).
    void Disown();
    // The process `pid` has ended and was reaped elsewhere (the run's keeper):
    // when it is the simulator, nothing is left to stop.
    void Ended(pid_t pid);

    std::uint16_t Port() const { return port_; }
    // The account the demo device accepts.
    static constexpr const char* kUser = "tovik";
    static constexpr const char* kPassword = "tovik";
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;  // the simulator's standard output
    std::uint16_t port_ = 0;
    std::string error_;
};

}  // namespace quenlo
