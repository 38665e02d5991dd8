/*
 * Starts a demo run in three steps, each needing the one before: the folders, the control file
 * inside them, then the simulator. The first failure stops it and copies that step's error. End
 * undoes in reverse; Disown leaves both to another process.
 */
#include "app/DemoRun.h"

#include <system_error>

#include "app/DemoControlFile.h"
#include "platform/ProgramFolder.h"
#include "res/AlarmSound.h"
#include "session/AppData.h"

namespace quenlo {

bool DemoRun::Start(const std::filesystem::path& simulator, const std::string& alarms) {
    if (!folder_.Enter()) {
        error_ = folder_.error();
        return false;
    }
    // Written into the folder just entered, so it follows Enter.
    if (const auto written = WriteDemoControlFile(folder_.Path()); !written) {
        error_ = "cannot write the demo's CtrlFile.ini: " + written.error;
        return false;
    }
    if (!device_.Start(simulator, alarms)) {
        error_ = device_.error();
        return false;
    }
    return true;
}

void DemoRun::End() {
    device_.Stop();
    folder_.Leave();
}

void DemoRun::Disown() {
    device_.Disown();
    folder_.Disown();
}

void DemoRun::PrefillLogin(session::TavrinAppOptions& options) const {
    // The port is copied now, so this must follow a successful Start; before, Port() is 0.
    options.settingsLoaded = [port = device_.Port()](session::AppData& app) {
        app.CSettingINI.m_strServerName.Set("127.0.0.1");
        app.CSettingINI.m_szServerAddress.Set("");
        app.CSettingINI.m_wWebPort.store(port);
        app.CSettingINI.m_strUserName.Set(DemoDevice::kUser);
        // The demo's folder has no alarm.wav of its own: the alarm sounds the one the program ships.
        std::error_code ec;
        // Only a missing configured sound is replaced; no shipped one leaves it as is.
        if (!std::filesystem::is_regular_file(app.CSettingINI.m_strTriggerWavPath.Get(), ec))
            if (const auto sound = platform::FindShippedFile(app.CSettingINI.m_strAppPath.Get(), res::kAlarmSoundFile))
                app.CSettingINI.m_strTriggerWavPath.Set(sound->string());
    };
}

}  // namespace quenlo
