#pragma once
// A --demo run: its temporary folders (DemoFolder) with its own CtrlFile.ini
// (DemoControlFile) and the simulated device beside the program (DemoDevice),
// with the login dialog filled for it.

#include <filesystem>
#include <string>

#include "app/DemoDevice.h"
#include "app/DemoFolder.h"
#include "app/TavrinApp.h"

namespace quenlo {

class DemoRun {
public:
    // Enters the demo's folders and writes its CtrlFile.ini there (with a
    // record for its recorder's kind), then starts `simulator` with its events
    // on the schedule `alarms`; false (with error()) when a step fails. Runs
    // before the application object.
    bool Start(const std::filesystem::path& simulator, const std::string& alarms = DemoDevice::kAlarms);
    // The login dialog opens filled with the device (all but the password),
    // and the alarm sound is the one the program ships.
    void PrefillLogin(session::TavrinAppOptions& options) const;

    const DemoFolder& Folder() const { return folder_; }
    const DemoDevice& Device() const { return device_; }
    const std::string& error() const { return error_; }

    // Ends the device, then leaves and removes the folders.
    void End();
    // The run's keeper ends them: the client, its forked child, lets them be.
    void Disown();
    // The run's keeper ends the device: the client never signals it, not even
    // after the keeper's death (the device then has its own death signal, and
    // once it is reaped its number may be another process's).
    void DisownDevice() { device_.Disown(); }
    // The process `pid` has ended and was reaped by the run's keeper.
    void Ended(pid_t pid) { device_.Ended(pid); }

private:
    // The device ends before its folder goes.
    DemoFolder folder_;
    DemoDevice device_;
    std::string error_;
};

}  // namespace quenlo
