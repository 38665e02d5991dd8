// The main window's tool commands: connect and disconnect, snapshot, manual
// recording, the configuration sheet, live resolution and quality, and the
// colour dialog. What waits for the device or for a thread runs on the
// device-command worker; the window stays responsive and shows it is busy.

#include <QStringList>

#include "gui/ConfigSheetPort.h"
#include "gui/DeviceCommand.h"
#include "gui/StringText.h"
#include "gui/VtxButton.h"
#include "mainwindow/ColourSettings.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/gui/ColourAdjustDialog.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "session/AppData.h"
#include "session/SessionResources.h"

namespace session {

namespace {

// Control ids of the tool buttons, matched in OnToolCommand; the link button's id is
// CTavrinDlg::kLoginCommand (1002), declared in the class.
constexpr std::uint16_t kColourCommand = 999;
constexpr std::uint16_t kSnapshotCommand = 1004;
constexpr std::uint16_t kRecordCommand = 1005;
constexpr std::uint16_t kSetupCommand = 1006;
constexpr std::uint16_t kResolutionCommand = 1007;
constexpr std::uint16_t kQualityCommand = 1008;

// The record button's tool tips: not recording, recording.
QString RecordTip(bool recording) { return LoadText(kRecordCommand).split('$').value(recording ? 1 : 0); }

}  // namespace

// The recorder switch (1001) and ids without a row do nothing.
void CTavrinDlg::OnToolCommand(std::uint16_t controlId) {
    using Handler = void (CTavrinDlg::*)();
    // A fixed table of member-function pointers. The loop below checks every row, so a duplicated
    // id would run each matching handler in table order.
    static constexpr std::pair<std::uint16_t, Handler> kCommands[] = {
        {kColourCommand, &CTavrinDlg::OnColorAdjust}, {kLoginCommand, &CTavrinDlg::OnLogin},
        {kSnapshotCommand, &CTavrinDlg::OnSnapshoot}, {kRecordCommand, &CTavrinDlg::OnRecordButton},
        {kSetupCommand, &CTavrinDlg::OnSystemSetup},  {kResolutionCommand, &CTavrinDlg::OnResol},
        {kQualityCommand, &CTavrinDlg::OnQuility},
    };
    for (const auto& [id, handler] : kCommands)
        if (id == controlId)
            (this->*handler)();
}

// Returns true after telling the operator, when dw_VideoConnected is zero; callers then drop the
// press. Any nonzero value counts as connected.
bool CTavrinDlg::RefuseWithoutStream() {
    if (m_app.dw_VideoConnected.load() != 0)
        return false;
    ShowMessageBox(mainwindow::kNotConnectedMessage);
    return true;
}

void CTavrinDlg::OnLogin() {
    AppData& app = m_app;
    SessionResources& resources = m_resources;
    // Each press takes a new number. The worker's answer compares it with m_loginPresses, so only
    // the latest press updates the window. For example, press 1 (connect) and then press 2
    // (disconnect) before the answer: the connect answer sees 1 != 2 and shows nothing.
    const unsigned press = ++m_loginPresses;
    // A zero image-thread flag picks the connect branch; anything else disconnects.
    if (m_app.dw_GetImageThreadRunning.load() == 0) {
        // Connect: an old re-login is asked to stop and joined, a new one brings the session back.
        gui::RunDeviceCommand(
            this, m_app.h_DeviceCommandWorker,
            [&resources](std::stop_token) { return resources.StartReLoginThread(); },
            [this, press](bool started) {
                // A re-login that did not start leaves the window as it is.
                if (!started || press != m_loginPresses)
                    return;
                SetStatusText("CONNECT!!");
                SetButtonState(kLinkButtonFlag, 0);
            });
        return;
    }
    // Disconnect: the sheet closes, then the session is torn down on the worker
    // while the window goes on painting.
    if (gui::ConfigSheetPort* sheet = gui::GetConfigSheetPort())
        sheet->CloseSheet();
    // Clears the flag that stands for an open system dialog; OnSystemSetup sets it when no sheet
    // port exists.
    m_app.dw_SystemDialogActive.exchange(0);
    // The button and status change at the press, before the worker has done anything.
    SetButtonState(kLinkButtonFlag, 1);
    SetStatusText("DISCONNECT!!");
    // The job runs on the worker. It holds the AppData and SessionResources objects by reference
    // and a copy of the timing.
    const platform::Timing timing = m_timing;
    gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, &resources, timing](std::stop_token stop) {
            resources.BeginDisconnect();
            // Only a receiving stream gets the reset and teardown handshake. Each wait is bounded
            // by its timing value and is given the stop token.
            if (app.dw_StreamReceiving.load()) {
                app.h_NotifyGetJPEGImageThreadResetEvent.Set();
                app.h_FeedBackForNotifyResetEvent.Wait(timing.disconnectFeedbackWait, stop);
                app.h_Process_Notify_TerminateEvent.Set();
                app.h_Process_Reply_TerminateEvent.Wait(timing.sessionTeardownTimeout, stop);
            }
            // Cleared in every case, so the next press takes the connect branch.
            app.dw_GetImageThreadRunning.store(0);
            app.m_strSensorText.Set("");
            app.m_strAlarmChannel.Set("");
            return 1;
        },
        [this, press](int) {
            // The re-login's last posts came before this answer: the window shows the disconnect again.
            if (press == m_loginPresses) {
                SetButtonState(kLinkButtonFlag, 1);
                SetStatusText("DISCONNECT!!");
            }
            // Runs for every answer, stale ones included.
            RefreshInfo();
        });
}

void CTavrinDlg::OnSnapshoot() {
    if (RefuseWithoutStream())
        return;
    // Only sets the request flag and returns; nothing here waits for the snapshot.
    m_app.dw_SnapshotRequest.store(1);
}

void CTavrinDlg::OnRecordButton() {
    if (RefuseWithoutStream())
        return;
    // Null when no button has the record role or its index is past the tool buttons.
    const auto k = m_toolPanel.ButtonForRole(mainwindow::kToolRecord);
    CVtxButton* button = k && *k < m_btnTool.size() ? m_btnTool[*k] : nullptr;
    AppData& app = m_app;
    // While commands are queued, the recorder may not have caught up, so the last press's wish
    // decides. Example: start is pressed and then stop before the start ran. m_recordCommands is 1
    // and m_recordWanted is true, so a stop is queued.
    const bool recording = m_recordCommands > 0 ? m_recordWanted : m_app.CUserRecord().IsRecording();
    m_recordWanted = !recording;
    const unsigned press = ++m_recordPresses;
    if (recording) {
        if (button)
            button->setToolTip(RecordTip(false));
        SetButtonState(mainwindow::kToolRecord, 0);
        // The count rises only when the job was posted; its answer lowers it again.
        if (gui::RunDeviceCommand(
                this, m_app.h_DeviceCommandWorker,
                [&app](std::stop_token) {
                    app.CUserRecord().StopRecord();
                    return 1;
                },
                [this](int) { --m_recordCommands; }))
            ++m_recordCommands;
        return;
    }
    const std::string folder = m_app.CSettingINI.m_strRecordPath.Get();
    const std::uint8_t channel = m_app.by_RecordChannel.load();
    // The answer checks the guard, so it never touches a button deleted meanwhile.
    QPointer<CVtxButton> guard(button);
    if (gui::RunDeviceCommand(
            this, m_app.h_DeviceCommandWorker,
            [&app, folder, channel](std::stop_token) { return app.CUserRecord().StartRecord(folder, channel); },
            [this, guard, press](bool started) {
                // Lowered before any early return, so the count stays matched to posted jobs.
                --m_recordCommands;
                if (!started) {
                    ShowMessageBox(mainwindow::kRecordFileFailedMessage);
                    return;
                }
                // A failed start is reported even when stale; a successful one changes the button
                // only for the latest press.
                if (press != m_recordPresses)
                    return;
                if (guard)
                    guard->setToolTip(RecordTip(true));
                SetButtonState(mainwindow::kToolRecord, 1);
            }))
        ++m_recordCommands;
}

// The same button opens and closes the configuration sheet.
void CTavrinDlg::OnSystemSetup() {
    gui::ConfigSheetPort* sheet = gui::GetConfigSheetPort();
    if (m_app.dw_SystemDialogActive.load() != 0 || (sheet && sheet->IsSheetOpen())) {
        // The button toggles the sheet: an open one closes without sending anything.
        if (sheet)
            sheet->CloseSheet();
        m_app.dw_SystemDialogActive.exchange(0);
        return;
    }
    if (m_setupPending || RefuseWithoutStream())
        return;
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    // Stays false when the job could not be posted, so a later press may try again.
    m_setupPending = gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, timing](std::stop_token stop) { return mainwindow::LoadSystemConfig(app, timing, stop); },
        [this](int loaded) {
            m_setupPending = false;
            if (loaded != 1) {
                ShowMessageBox(mainwindow::kConfigReadFailedMessage);
                return;
            }
            // Without a sheet port, only the active flag records that the dialog should be shown.
            if (gui::ConfigSheetPort* port = gui::GetConfigSheetPort())
                port->OpenSheet(this);
            else
                m_app.dw_SystemDialogActive.exchange(1);
        });
}

// The setting and its button change at the press; a failed request puts both back.
void CTavrinDlg::StepLiveSetting(std::atomic<std::uint32_t>& setting, std::uint32_t role,
                                 std::optional<std::uint32_t> next, SettingRequest send, unsigned failureMessage) {
    // Kept so that a failure can put the setting and the button back.
    const std::uint32_t old = setting.load();
    // When no next value exists, the button is redrawn at the current setting and nothing is sent.
    if (!next) {
        SetButtonState(role, static_cast<int>(old));
        return;
    }
    setting.store(*next);
    SetButtonState(role, static_cast<int>(*next));
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    const std::uint32_t value = *next;
    // Puts the old value back, redraws the button and tells the operator. It is used both when the
    // worker answers anything other than 1 and when the job could not be posted.
    auto failed = [this, &setting, role, old, failureMessage] {
        setting.store(old);
        SetButtonState(role, static_cast<int>(old));
        ShowMessageBox(failureMessage);
    };
    const bool posted = gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, timing, value, send](std::stop_token stop) { return send(app, timing, value, stop); },
        [failed](int sent) {
            if (sent != 1)
                failed();
        });
    if (!posted)
        failed();
}

void CTavrinDlg::OnResol() {
    // The press steps to NextResolution of the stored value and sends it with SendResolution.
    std::atomic<std::uint32_t>& setting = m_app.CSettingINI.m_dwImageResolution;
    StepLiveSetting(setting, mainwindow::kToolResolution, mainwindow::NextResolution(setting.load()),
                    &mainwindow::SendResolution, mainwindow::kResolutionFailedMessage);
}

void CTavrinDlg::OnQuility() {
    // The same step for quality, through NextQuality and SendQuality.
    std::atomic<std::uint32_t>& setting = m_app.CSettingINI.m_dwImageQuality;
    StepLiveSetting(setting, mainwindow::kToolQuality, mainwindow::NextQuality(setting.load()),
                    &mainwindow::SendQuality, mainwindow::kQualityFailedMessage);
}

void CTavrinDlg::OnColorAdjust() {
    // A press while the dialog stands does nothing.
    if (RefuseWithoutStream() || m_colourDialog)
        return;
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, timing](std::stop_token stop) { return mainwindow::QueryColour(app, timing, stop); },
        [this](std::optional<mainwindow::ColourValues> values) {
            if (!values) {
                ShowMessageBox(mainwindow::kColourCommandFailedMessage);
                return;
            }
            // Checked again because two queries can be in flight. The later answer finds the
            // dialog already made and returns.
            if (m_colourDialog)
                return;
            auto* dialog = new mainwindow::ColourAdjustDialog(m_app, m_timing, *values, this);
            // With delete-on-close, the QPointer becomes null when the dialog closes, so the next
            // press can open a new one.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            if (m_showMessage)
                dialog->SetMessageSink(m_showMessage);
            m_colourDialog = dialog;
            dialog->show();
        });
}

}  // namespace session
