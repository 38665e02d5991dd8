/*
 * The device's settings sheet: it builds its pages from the device facts through a page factory,
 * adds the exit, apply and restart buttons in InitSheet, and on Apply pulls every contributing
 * page's controls into send routines that run on the device command worker, whose outcome comes
 * back to FinishApply on the dialog's side. A shared SheetContext carries the session, the working
 * set and the prefill, and the job holds its own shared pointer to it. EndSheet runs once, from
 * close or done, and stops any running apply through applyStop_. SystemDialogPort keeps at most
 * one sheet, replacing one that has ended and is hidden.
 */
#include "config/gui/MySystemDialog.h"

#include <QCloseEvent>
#include <QPushButton>

#include "config/gui/ConfigMessage.h"
#include "config/gui/ConfigPage.h"
#include "config/gui/SheetPages.h"
#include "config/sheet/ControlDeviceRebuild.h"
#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "platform/EitherStop.h"
#include "session/AppData.h"
#include "session/net/CgiCommandTable.h"
#include "session/net/CgiRequest.h"
#include "session/net/CommandSender.h"

namespace config {

namespace {

// Rect's right and bottom are treated as one past the edge, while QRect(QPoint, QPoint) takes
// inclusive corners; for example, left 10 and right 90 give a width of 80.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

MySystemDialog::MySystemDialog(const QString& caption, QWidget* parent, int selectPage, session::AppData& app,
                               SheetPrefill prefill, PageFactory pages)
    : CTreePropSheet(caption, parent, app.str_ProductID.Get(), selectPage),
      context_(std::make_shared<SheetContext>(app, DeviceFacts::From(app), std::move(prefill))) {
    // Not deleted on close: an ended sheet stays hidden until SystemDialogPort deletes it through
    // gui::EndWindow.
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // No close box: the sheet ends through its own buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    // A null factory falls back to MakeSheetPage.
    AddDevicePages(pages ? pages : PageFactory(MakeSheetPage));
}

MySystemDialog::~MySystemDialog() {
    // Stops a job that may still be running and clears the flag that OpenSheet set.
    applyStop_.request_stop();
    context_->app.dw_SystemDialogActive.exchange(0);
}

void MySystemDialog::AddDevicePages(const PageFactory& pages) {
    // The recording pages' maker clears the record list's pending pick first.
    if (RecordingPageMaker* recording = GetRecordingPageMaker())
        recording->SheetOpening();
    session::AppData& app = context_->app;
    // The page set depends on the device facts and on whether a linked DVR is present; each page
    // is registered by id so that PageFor can find it.
    for (SheetPageId id : PageSetFor(context_->set.Facts(), app.C_ControlD.HasLinkedDvr())) {
        ConfigPage* page = pages(id, *context_, this);
        pageById_[id] = page;
        AddPage(page);
    }
}

ConfigPage* MySystemDialog::PageFor(SheetPageId page) const {
    const auto found = pageById_.find(page);
    // Null when the device's page set has no such page.
    return found == pageById_.end() ? nullptr : found->second;
}

void MySystemDialog::InitSheet() {
    CTreePropSheet::InitSheet();

    const float scale = context_->app.fl_DpiScale.load();
    // The button rects follow the sheet's size and the DPI scale.
    const SheetButtonRects rects = SheetButtonRectsFor(width(), height(), scale);
    const SheetButtonSet shown = SheetButtonsFor(context_->set.Facts());
    // Each button gets its text from the resource id, the object name "button<id>", and a click
    // connection to its handler.
    const auto make = [&](unsigned id, const Rect& rect, void (MySystemDialog::*handler)()) {
        auto* button = new QPushButton(session::LoadText(id), this);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setGeometry(ToQRect(rect));
        connect(button, &QPushButton::clicked, this, handler);
        button->show();
        return button;
    };
    // Exit is always made; apply and restart are made only when the facts ask for them, so the
    // others stay null and the enable loops skip them.
    exit_ = make(8000, rects.exit, &MySystemDialog::OnClickOK);
    if (shown.apply)
        apply_ = make(8001, rects.apply, &MySystemDialog::OnClickApply);
    if (shown.restart)
        restart_ = make(8002, rects.restart, &MySystemDialog::OnClickReboot);
}

void MySystemDialog::SetApplyTiming(platform::Timing timing, std::chrono::milliseconds networkPause) {
    timing_ = timing;
    networkPause_ = networkPause;
}

void MySystemDialog::DisableSheetButtons() {
    for (QPushButton* button : {exit_, apply_, restart_})
        if (button)
            button->setEnabled(false);
}

void MySystemDialog::EnableSheetButtons() {
    for (QPushButton* button : {exit_, apply_, restart_})
        if (button)
            button->setEnabled(true);
}

void MySystemDialog::OnShowDownloadPage() {
    if (ConfigPage* page = PageFor(SheetPageId::Download))
        SetActivePage(page);
}

void MySystemDialog::OnSntpSynchronised() { emit SntpSynchronised(); }

// Every page adds its settings, but only pages that contribute add device values.
SheetPageValues MySystemDialog::CollectValues() const {
    SheetPageValues values;
    for (int i = 0; i < GetPageCount(); ++i) {
        GetPage(i)->ContributeSettings(values);
        if (GetPage(i)->Contributes())
            GetPage(i)->ContributeValues(values);
    }
    return values;
}

void MySystemDialog::OnClickApply() {
    // Refuses a second Apply while a job runs, and any Apply after the sheet has ended.
    if (applying_ || ended_ || gui::Ended(this))
        return;
    const ConfigWorkingSet& set = context_->set;
    // A PPPoE setup without DDNS is refused with a message before any page is pulled or anything
    // is sent.
    if (PppoeWithoutDdns(CollectValues(), static_cast<std::uint8_t>(set.Number(1, "by_NetworkType")),
                         static_cast<std::uint8_t>(set.Number(4, "by_DdnsEnable")))) {
        ShowConfigMessage(this, 4101u);
        return;
    }
    ApplyRoutines routines;
    for (int i = 0; i < GetPageCount(); ++i) {
        ConfigPage* page = GetPage(i);
        if (!page->Contributes())
            continue;
        // A page's data exchange may prompt; an end inside the prompt ends
        // Apply there, before anything is sent.
        page->PullControls();
        if (gui::Ended(this))
            return;
        page->AddSendRoutines(routines);
    }
    const ConfigPage* toolBox = PageFor(SheetPageId::ToolBox);
    // Tells the routines whether the tool box page takes part.
    const bool toolBoxShown = toolBox && toolBox->Contributes();

    applying_ = true;
    // Each Apply gets a fresh stop source, so only this job sees the sheet's stop; the whole sheet
    // is disabled until FinishApply.
    applyStop_ = std::stop_source();
    setEnabled(false);
    // The job copies everything it uses (the context pointer, the routines, the timings) and reads
    // nothing from the dialog itself.
    auto job = [context = context_, routines = std::move(routines), toolBoxShown, sheetStop = applyStop_.get_token(),
                timing = timing_, pause = networkPause_](std::stop_token workerStop) {
        // Either the worker stopping or the sheet closing ends the job.
        platform::EitherStop either(workerStop, sheetStop);
        session::AppData& app = context->app;
        // Each failure is shown as it happens, while the job goes on.
        ApplyContext apply(app, context->set, timing, either.Token(), [&app](unsigned id, const std::string& text) {
            // An id of 0 means the failure carries its own text rather than a resource message.
            if (id != 0)
                app.Ui().ShowMessageBox(id);
            else
                app.Ui().ShowMessageText(text);
        });
        return RunApplyRoutines(routines, apply, toolBoxShown, pause);
    };
    const bool posted = gui::RunDeviceCommand(this, context_->app.h_DeviceCommandWorker, std::move(job),
                                              [this](ApplyOutcome outcome) { FinishApply(outcome); });
    // When nothing was posted, FinishApply never runs, so the flag and the enabled state are
    // restored here.
    if (!posted) {
        applying_ = false;
        setEnabled(true);
    }
}

void MySystemDialog::FinishApply(const ApplyOutcome& outcome) {
    // Cleared first, so that a stopped or ended sheet can still be closed; such a sheet stays
    // disabled and does nothing more.
    applying_ = false;
    if (ended_ || outcome.stopped || gui::Ended(this))
        return;
    setEnabled(true);
    emit ApplyFinished(outcome);

    session::AppData& app = context_->app;
    // Local settings (the pages' paths) are applied after the device job, then the device lists
    // are rebuilt when peripherals or RS-485 changed.
    ApplyLocalSettings(CollectValues(), app);
    if (outcome.peripheralsChanged)
        RebuildForPeripherals(context_->set.Loaded(16), app.CSettingINI.m_bySelectedChannel.load(), app.C_ControlD,
                              app.Ui());
    if (outcome.rs485Changed)
        RebuildForRs485(context_->set.Loaded(10), context_->set.Facts(), app.C_ControlD, app.Ui());
    // Goes through done, so EndSheet runs.
    done(3);
}

// Exit sends nothing.
void MySystemDialog::OnClickOK() { done(0); }

void MySystemDialog::OnClickReboot() {
    session::AppData& app = context_->app;
    const platform::Timing timing = timing_;
    // The reboot job holds app by reference; the cookie is sent only when the session has one,
    // with 15-second send and receive timeouts.
    auto job = [&app, timing](std::stop_token stop) {
        session::CgiRequest request(session::CMD_REBOOT);
        if (const std::string cookie = app.SessionCookie.Get(); !cookie.empty())
            request.AddParam("Cookie", cookie);
        session::CommandOptions options;
        options.connectTimeout = timing.connectTimeout;
        options.sendTimeout = options.receiveTimeout = std::chrono::seconds(15);
        options.stop = stop;
        return session::SorelSendCommand(app, options, session::CMD_REBOOT, request.Text(), nullptr, 0, nullptr, {},
                                         nullptr);
    };
    gui::RunDeviceCommand(this, app.h_DeviceCommandWorker, std::move(job), [this](int sent) {
        // Only a result of 1 counts as sent.
        if (sent != 1)
            ShowConfigMessage(this, 4064u);
    });
}

void MySystemDialog::EndSheet() {
    // Called by both closeEvent and done, so it must act only once.
    if (ended_)
        return;
    ended_ = true;
    applyStop_.request_stop();
    context_->app.dw_SystemDialogActive.exchange(0);
}

void MySystemDialog::closeEvent(QCloseEvent* event) {
    EndSheet();
    CTreePropSheet::closeEvent(event);
}

void MySystemDialog::done(int result) {
    EndSheet();
    CTreePropSheet::done(result);
}

void SystemDialogPort::OpenSheet(QWidget* mainWindow) {
    // A visible sheet is kept and brought no further.
    if (sheet_ && sheet_->isVisible())
        return;
    // A sheet that ended through its own buttons is hidden, not gone: the new one replaces it.
    gui::EndWindow(sheet_.data(), gui::AfterEnd::Delete);
    sheet_ = new MySystemDialog(session::LoadText(3027), mainWindow, 0, app_, SheetPrefill::From(app_));
    sheet_->InitSheet();
    sheet_->show();
    app_.dw_SystemDialogActive.exchange(1);
}

void SystemDialogPort::CloseSheet() {
    if (!sheet_)
        return;
    // close runs EndSheet through closeEvent before the window is ended.
    sheet_->close();
    // Deleted once the loops its pages run (a dialog, a box, the disc
    // preparation's pump) have unwound; they end now.
    gui::EndWindow(sheet_.data(), gui::AfterEnd::Delete);
    // Dropped at once, so IsSheetOpen reports false even before the deletion.
    sheet_.clear();
}

bool SystemDialogPort::IsSheetOpen() const { return sheet_ && sheet_->isVisible(); }

}  // namespace config
