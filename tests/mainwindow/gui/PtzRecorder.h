#pragma once
// The test's AppData and simulator as a DVR (R42T, firmware 1034) with a PTZ
// camera linked to every one of its 16 channels, the recorder current; the
// program folder is `folder`. The simulator is started by the caller.

#include <filesystem>

#include "session/AppData.h"
#include "simulator/DeviceSimulator.h"
#include "support/AppAtDevice.h"

namespace testutil {

inline void AimAtPtzRecorder(session::AppData& app, devicesim::DeviceSimulator& device,
                             const std::filesystem::path& folder) {
    device.UpdateProfile([](devicesim::DeviceProfile& p) {
        for (int k = 1; k <= 16; ++k)
            p.slaves.push_back({k, 1, 0});
    });
    app.CSettingINI.m_strAppPath = folder.string() + "/";
    AimAtDevice(app, device);
    app.str_ProductID = "R42T";
    app.str_FWVersion = "1034";
    app.w_UserLevel = 30;
    app.by_UserLevelIndex = 0;
    app.C_ControlD.AddDevice(0, 0, mainwindow::kTypeKlt316Dvr, mainwindow::kControlDeviceMaster);
    for (int k = 1; k <= 16; ++k)
        app.C_ControlD.AddDevice(0, 0, mainwindow::kTypePtzSlave, mainwindow::kControlDeviceSlave);
    app.C_ControlD.MakeCurrent(mainwindow::kControlDeviceMaster, 0);
}

}  // namespace testutil
