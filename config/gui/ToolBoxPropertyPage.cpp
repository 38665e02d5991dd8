/*
 * A settings page built from a template. Fill loads the firmware version, MAC, turbo step and
 * texts from the working set and the app data. Pull copies only the edited texts into
 * ToolBoxValues, ContributeValues passes on a changed turbo index, and AddSendRoutines registers a
 * send routine holding a copy of those values. The events button starts a LogFetchJob with the
 * sheet's progress, or cancels the one running. The job's result comes back through a queued call
 * that checks both the page pointer and fetching_. The destructor, like a cancel, stops the job
 * and ends the progress.
 */
#include "config/gui/ToolBoxPropertyPage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <string>

#include "config/ConfigWorkingSet.h"
#include "config/gui/DeviceLogDialog.h"
#include "config/gui/IndexedCombo.h"
#include "config/gui/LimitedTextEdit.h"
#include "config/gui/NumberEdit.h"
#include "config/gui/ToolBoxPageTemplate.h"
#include "config/sheet/SheetProgress.h"
#include "gui/NestedLoop.h"
#include "session/AppData.h"
#include "session/DeviceFamily.h"

namespace config {

namespace {

// Turbo steps 1–30 appear as combo items 0–29.
constexpr int kTurboSteps = 30;
// The default maximum number of log records, loaded into the box and held by maxEventsValue_.
constexpr std::int64_t kDefaultMaxEvents = 300;

// "1.0.5.2" of "1052"; "00:12:A5:C0:FF:EE" of the twelve MAC characters.
QString VersionText(const std::string& version) {
    // Only a four-character version is dotted; any other length is shown unchanged.
    if (version.size() != 4)
        return QString::fromStdString(version);
    return QString::asprintf("%c.%c.%c.%c", version[0], version[1], version[2], version[3]);
}

QString MacText(const std::string& mac) {
    if (mac.size() != 12)
        return QString::fromStdString(mac);
    QString text;
    // i runs 0, 2, …, 10, giving six character pairs joined by colons; a string that is not 12
    // characters long is shown unchanged.
    for (std::size_t i = 0; i < 12; i += 2) {
        if (i > 0)
            text += ':';
        text += QString::fromLatin1(mac.substr(i, 2));
    }
    return text;
}

}  // namespace

ToolBoxPropertyPage::ToolBoxPropertyPage(session::AppData& app, ConfigWorkingSet& set, platform::Timing timing,
                                         QWidget* parent)
    : ConfigPage(QStringLiteral("Ogólne "), set, parent),
      app_(app),
      timing_(timing),
      maxEventsValue_(kDefaultMaxEvents) {
    std::string idle, busy;
    // One text supplies both captions of the events button: one shown while idle and one shown
    // while a fetch runs.
    session::SplitCaptionPair(1304, idle, busy);
    idleCaption_ = QString::fromStdString(idle);
    busyCaption_ = QString::fromStdString(busy);

    // The record box accepts numbers up to kLogMaxRecords.
    NumberEdit::Rules rules;
    rules.max = static_cast<std::int64_t>(kLogMaxRecords);
    const gui::TemplateControls controls =
        BuildFromTemplate(kToolBoxPageTemplate, [&](const gui::TemplateControl& control, QWidget& page) -> QWidget* {
            switch (control.id) {
            case 1195:
                return new IndexedCombo(&page);
            case 1042:
                return new NumberEdit(rules, &page);
            case 1474:
                return new LimitedTextEdit(static_cast<int>(kDescriptionChars), LimitedTextEdit::Mode::Plain, &page);
            case 1475:
            case 1476:
                return new LimitedTextEdit(static_cast<int>(kChannelNameChars), LimitedTextEdit::Mode::Plain, &page);
            default:
                return nullptr;
            }
        });
    version_ = controls.Get<QLabel>(1305);
    version_->setObjectName(QStringLiteral("version"));
    mac_ = controls.Get<QLabel>(1316);
    mac_->setObjectName(QStringLiteral("mac"));
    turbo_ = controls.Get<IndexedCombo>(1195);
    turbo_->setObjectName(QStringLiteral("turbo"));
    QStringList steps;
    for (int step = 1; step <= kTurboSteps; ++step)
        steps << QString::number(step);
    turbo_->SetItems(steps);
    events_ = controls.Get<QPushButton>(1068);
    events_->setObjectName(QStringLiteral("events"));
    events_->setText(idleCaption_);
    maxLabel_ = controls.Get<QLabel>(1443);
    maxEvents_ = controls.Get<NumberEdit>(1042);
    maxEvents_->setObjectName(QStringLiteral("maxEvents"));
    // The box starts at the default, and maxEventsValue_ changes only when an edit yields a
    // number.
    maxEvents_->Load(kDefaultMaxEvents);
    // An emptied box leaves the number as it was.
    connect(maxEvents_, &NumberEdit::ValueEdited, this, [this] {
        if (const auto typed = maxEvents_->Value())
            maxEventsValue_ = *typed;
    });
    descriptionLabel_ = controls.Get<QLabel>(1473);
    description_ = controls.Get<LimitedTextEdit>(1474);
    description_->setObjectName(QStringLiteral("description"));
    // Two channels: labels 1504–1505 and edits 1475–1476, named channel1 and channel2.
    for (int n = 0; n < 2; ++n) {
        channelLabels_[n] = controls.Get<QLabel>(1504 + n);
        channelNames_[n] = controls.Get<LimitedTextEdit>(1475 + n);
        channelNames_[n]->setObjectName(QString("channel%1").arg(n + 1));
    }

    connect(events_, &QPushButton::clicked, this, &ToolBoxPropertyPage::OnServerEvents);
}

// A fetch still running is cancelled, and the sheet's progress is ended along with it, since no
// result will come back to end it.
ToolBoxPropertyPage::~ToolBoxPropertyPage() {
    if (fetching_) {
        job_.Cancel();
        g_lpSheetProgress().End();
    }
}

void ToolBoxPropertyPage::Fill() {
    const DeviceFacts& facts = WorkingSet().Facts();
    version_->setText(VersionText(facts.firmware));
    mac_->setText(MacText(app_.sz_MACAddress.Get()));
    const int step = app_.by_TurboRepeatStep.load();
    // A stored step outside 1–30 loads index -1; step 5 loads index 4.
    turbo_->LoadIndex(step >= 1 && step <= kTurboSteps ? step - 1 : -1);

    // The log controls are hidden for video servers and N5H devices whose firmware is below
    // "1007".
    const bool noLog = (facts.IsVideoServer() || facts.IsN5H()) && !facts.FirmwareAtLeast("1007");
    for (QWidget* widget : {static_cast<QWidget*>(events_), static_cast<QWidget*>(maxLabel_),
                            static_cast<QWidget*>(maxEvents_)})
        widget->setVisible(!noLog);

    // The values are reloaded on each Fill, and the edits show the texts as they were loaded.
    values_ = LoadToolBoxValues(WorkingSet());
    const bool described = facts.IsDvr() || facts.IsVideoServer();
    descriptionLabel_->setVisible(described);
    description_->setVisible(described);
    description_->Load(QString::fromStdString(values_.description.Loaded()));
    for (std::size_t n = 0; n < 2; ++n) {
        channelLabels_[n]->setVisible(facts.HasChannelNames());
        channelNames_[n]->setVisible(facts.HasChannelNames());
        channelNames_[n]->Load(QString::fromStdString(values_.channelNames[n].Loaded()));
    }
}

// Only boxes the person changed write into values_, so untouched fields keep their loaded texts.
void ToolBoxPropertyPage::Pull() {
    if (description_->Changed())
        values_.description.Edit(description_->Utf8());
    for (std::size_t n = 0; n < 2; ++n)
        if (channelNames_[n]->Changed())
            values_.channelNames[n].Edit(channelNames_[n]->Utf8());
}

// The turbo index is sent only when the combo was changed.
void ToolBoxPropertyPage::ContributeValues(SheetPageValues& values) const {
    if (turbo_->Changed())
        values.turboIndex = turbo_->Index();
}

void ToolBoxPropertyPage::AddSendRoutines(ApplyRoutines& routines) {
    // The routine captures a copy of values_ as it stands now, so an edit pulled later reaches it
    // only if AddSendRoutines runs again.
    routines[static_cast<std::size_t>(ApplyRoutine::ToolBox)] = [values = values_](ApplyContext& apply) {
        return SendToolBoxConfig(values, apply.Set(), [&apply](std::uint8_t option) { return apply.Store(option); },
                                 apply.App());
    };
}

void ToolBoxPropertyPage::OnServerEvents() {
    // The box read as the data exchange reads it: an empty one is asked for,
    // and the number stays the last one it held. The prompt runs its own loop:
    // the page may be gone afterwards, its fetch ended meanwhile, or the page
    // (with its sheet) or the run ended.
    const bool wasFetching = fetching_;
    QPointer<ToolBoxPropertyPage> self(this);
    const auto typed = maxEvents_->Exchange();
    // The method returns if the page was destroyed, if a fetch started or stopped during the
    // prompt, or if the page ended.
    if (!self || fetching_ != wasFetching || gui::Ended(this))
        return;
    if (typed)
        maxEventsValue_ = std::clamp<std::int64_t>(*typed, 0, kLogMaxRecords);
    // A press during a fetch cancels it. Because fetching_ is now false, a result already queued
    // is dropped by OnLogResult.
    if (fetching_) {
        job_.Cancel();
        SetIdle();
        g_lpSheetProgress().End();
        return;
    }
    const auto max = static_cast<std::uint32_t>(maxEventsValue_);
    QPointer<ToolBoxPropertyPage> page(this);
    // The callback may run off the GUI thread, so the page is held only through a QPointer and
    // reached through a queued call on the application object.
    const bool started = job_.Start(app_, timing_, max, g_lpSheetProgress(), [page](LogFetchResult result) {
        // Handed to the GUI thread; dropped when the page went away meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [page, result = std::move(result)]() mutable {
                if (page)
                    page->OnLogResult(std::move(result));
            },
            Qt::QueuedConnection);
    });
    // If the job does not start, the page stays idle with its idle caption.
    if (!started)
        return;
    fetching_ = true;
    events_->setText(busyCaption_);
}

void ToolBoxPropertyPage::OnLogResult(LogFetchResult result) {
    // A result that was on its way when the person cancelled is not shown.
    if (!fetching_)
        return;
    job_.Cancel();  // the job has ended; this joins it
    // Only a Records outcome opens a viewer; any other outcome just returns the page to idle.
    if (result.outcome == LogFetchResult::Outcome::Records)
        ShowLog(std::move(result.records));
    SetIdle();
}

void ToolBoxPropertyPage::ShowLog(std::vector<DeviceLogRecord> records) {
    // DVRs get the DVR viewer and all others the server viewer, each run through ExecDialog.
    if (WorkingSet().Facts().IsDvr()) {
        DvrLogDialog viewer(std::move(records), this);
        gui::ExecDialog(viewer);
    } else {
        ServerLogDialog viewer(app_, std::move(records), this);
        gui::ExecDialog(viewer);
    }
}

// Only the flag and the caption change here; the callers cancel the job and end the progress.
void ToolBoxPropertyPage::SetIdle() {
    fetching_ = false;
    events_->setText(idleCaption_);
}

}  // namespace config
