/*
 * Sets the device's clock either from an SNTP server, which is named or automatic and needs a time
 * zone, or from the date and time the person picks. The constructor builds the template controls
 * plus its own pickers and ties the two radio groups and the zone list to values_. The picked mode
 * decides which widget group is visible and whether the sync button is enabled. Fill loads the
 * values from the working set, and Pull takes the server text and a changed zone. Synchronise
 * sends a sync-time request on the worker, stores the block and then treats the synchronised
 * values as loaded. The working set is held through a shared_ptr so that the job can keep it
 * alive.
 */
#include "config/gui/CSNTPPage.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <utility>

#include "config/ConfigWorkingSet.h"
#include "config/gui/ChoiceBindings.h"
#include "config/gui/ConfigMessage.h"
#include "config/gui/IndexedCombo.h"
#include "config/gui/LimitedTextEdit.h"
#include "config/gui/SntpPageTemplate.h"
#include "config/pages/TimeZoneTable.h"
#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "session/AppData.h"
#include "session/net/CgiCommandTable.h"
#include "session/net/CommandSender.h"

namespace config {

CSNTPPage::CSNTPPage(std::shared_ptr<ConfigWorkingSet> set, session::AppData& app, QWidget* parent)
    : ConfigPage(gui::TemplateText(kSntpPageTemplate.caption), *set, parent),
      set_(std::move(set)),
      app_(app),
      timeMode_(new RadioGroup(this)),
      serverMode_(new RadioGroup(this)) {
    const gui::TemplateControls controls =
        BuildFromTemplate(kSntpPageTemplate, [](const gui::TemplateControl& control, QWidget& page) -> QWidget* {
            // Only these two template ids get their own control types; the server edit accepts
            // only kSntpServerChars.
            switch (control.id) {
            case 1195:
                return new IndexedCombo(&page);
            case 1040:
                return new LimitedTextEdit(kSntpServerChars, LimitedTextEdit::Mode::Plain, &page);
            default:
                return nullptr;
            }
        });
    serverTime_ = controls.Get<QRadioButton>(1449);
    personTime_ = controls.Get<QRadioButton>(1450);
    sync_ = controls.Named<QPushButton>(1068, "sync");
    zone_ = controls.Get<IndexedCombo>(1195);
    named_ = controls.Get<QRadioButton>(1452);
    automatic_ = controls.Get<QRadioButton>(1453);
    server_ = controls.Named<LimitedTextEdit>(1040, "server");

    // The pickers and their labels stand at pixel places of their own, scaled by the display's DPI factor.
    const float scale = app.fl_DpiScale.load();
    // Worked case: with a scale of 1.5 the pickers sit at (150,150) and the labels at (60,150).
    // The sizes and the 40-pixel row step are not scaled.
    const QPoint pickerAt(int(100 * scale), int(100 * scale));
    const QPoint labelAt(int(40 * scale), int(100 * scale));
    const QPoint nextRow(0, 40);
    date_ = new QDateEdit(this);
    date_->setGeometry(QRect(pickerAt, QSize(120, 20)));
    date_->setDisplayFormat(QStringLiteral("yyyy / MM / dd"));
    auto* dateLabel = new QLabel(QStringLiteral("Date"), this);
    dateLabel->setGeometry(QRect(labelAt, QSize(50, 20)));
    time_ = new QTimeEdit(this);
    time_->setGeometry(QRect(pickerAt + nextRow, QSize(120, 20)));
    time_->setDisplayFormat(QStringLiteral("HH : mm : ss"));
    auto* timeLabel = new QLabel(QStringLiteral("Time"), this);
    timeLabel->setGeometry(QRect(labelAt + nextRow, QSize(50, 20)));
    for (QLabel* label : {dateLabel, timeLabel})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    timeMode_->Add(serverTime_, kTimeFromServer);
    timeMode_->Add(personTime_, kTimeByPerson);
    serverMode_->Add(named_, kServerNamed);
    serverMode_->Add(automatic_, kServerAutomatic);
    QStringList zones;
    for (const TimeZoneRow& row : TimeZoneTable)
        zones << session::LoadText(row.stringId);
    zone_->SetItems(zones);
    // These widgets are visible only while the time comes from a server; personGroup_ is visible
    // otherwise.
    for (const int id : {1454, 1455, 1453, 1452, 1040, 1195})
        serverGroup_ << controls.Widget(id);
    personGroup_ << date_ << dateLabel << time_ << timeLabel;

    connect(timeMode_, &RadioGroup::Picked, this, [this] {
        // When no button reports a value, the mode is taken as time from a server.
        values_.timeMode.Edit(timeMode_->Value().value_or(kTimeFromServer));
        ShowTimeMode(values_.timeMode.Current());
    });
    connect(serverMode_, &RadioGroup::Picked, this, [this] {
        values_.serverMode.Edit(serverMode_->Value().value_or(kServerAutomatic));
        ShowServerMode(values_.serverMode.Current());
    });
    // Picking a zone may enable or disable sync, because server time needs a valid zone.
    connect(zone_, &IndexedCombo::Picked, this, [this] {
        values_.timeZone.Edit(zone_->Index());
        UpdateSyncButton();
    });
    connect(sync_, &QPushButton::clicked, this, &CSNTPPage::Synchronise);
}

void CSNTPPage::Fill() {
    values_ = LoadSntpValues(WorkingSet());
    zone_->LoadIndex(values_.timeZone.Loaded());  // a zone outside the table selects nothing
    server_->Load(QString::fromStdString(values_.server.Loaded()));
    // The pickers start at the computer's current local time on each fill; the block does not
    // supply them.
    const QDateTime now = QDateTime::currentDateTime();
    date_->setDate(now.date());
    time_->setTime(now.time());
    timeMode_->Load(values_.timeMode.Loaded() != 0 ? kTimeFromServer : kTimeByPerson);
    serverMode_->Load(values_.serverMode.Loaded());
    ShowTimeMode(values_.timeMode.Loaded());
    ShowServerMode(values_.serverMode.Loaded());
}

void CSNTPPage::ShowTimeMode(int mode) {
    // Any mode other than kTimeByPerson counts as time from a server.
    const bool fromServer = mode != kTimeByPerson;
    for (QWidget* widget : serverGroup_)
        widget->setVisible(fromServer);
    for (QWidget* widget : personGroup_)
        widget->setVisible(!fromServer);
    UpdateSyncButton();
}

// The server name can be edited only in named mode.
void CSNTPPage::ShowServerMode(int mode) { server_->setEnabled(mode == kServerNamed); }

void CSNTPPage::UpdateSyncButton() {
    // Time from a server needs a zone; without one there is nothing to send.
    sync_->setEnabled(values_.timeMode.Current() == kTimeByPerson || TimeZoneAt(values_.timeZone.Current()));
}

void CSNTPPage::Pull() {
    values_.server.Edit(server_->Utf8());
    // The zone is taken only when the list changed, so a loaded zone outside the table is not
    // replaced by -1.
    if (zone_->Changed())
        values_.timeZone.Edit(zone_->Index());
}

void CSNTPPage::AddSendRoutines(ApplyRoutines& routines) {
    routines[std::size_t(ApplyRoutine::Sntp)] = [values = values_](ApplyContext& apply) {
        return SendSntpConfig(values, apply.Set(), [&apply](std::uint8_t option) { return apply.StoreOrReport(option); });
    };
}

void CSNTPPage::Synchronise() {
    // Pulled first so that the request and the snapshot carry the current server text and zone.
    Pull();
    if (values_.serverMode.Current() == kServerAutomatic && values_.timeMode.Current() != kTimeByPerson) {
        values_.server.Edit(std::string());  // automatic: no name goes with the request
        server_->setText(QString());
    }
    const PersonTime personTime{date_->date().year(), date_->date().month(), date_->date().day(),
                                time_->time().hour(), time_->time().minute(), time_->time().second()};
    const std::string request = SyncTimeRequest(values_, personTime, app_.SessionCookie.Get());
    // An empty request sends nothing and shows no message.
    if (request.empty())
        return;
    // This snapshot is both what the job stores and what the values are rebased onto afterwards.
    const SntpValues synced = values_;
    session::AppData& app = app_;
    const platform::Timing timing = timing_;
    // The block is the sheet's, changed on the worker like Apply changes it; the
    // worker runs one job at a time, so the two never overlap. The job holds the
    // copies: a sheet closed meanwhile is deleted before the job ends.
    gui::RunDeviceCommand(
        this, app.h_DeviceCommandWorker,
        [&app, set = set_, timing, request, synced](std::stop_token stop) {
            session::CommandOptions options;
            options.connectTimeout = timing.connectTimeout;
            // The send and receive timeouts both use the command timeout.
            options.sendTimeout = options.receiveTimeout = timing.commandTimeout;
            options.stop = stop;
            // Only a return of exactly 1 counts as sent.
            const bool sent = session::SorelSendCommand(app, options, session::CMD_SYNC_TIME, request, nullptr, 0,
                                                        nullptr, {}, nullptr) == 1;
            // The block's store follows whatever the device said; its own result is not told.
            ApplyContext context(app, *set, timing, stop, {});
            StoreSynchronisedSntp(synced, *set, [&context](std::uint8_t option) { return context.Store(option); });
            return sent;
        },
        [this, synced](bool sent) {
            // An answer that comes after the page ended, or an end inside
            // the message, leaves the page's values as they are.
            if (gui::Ended(this) || (!sent && !ShowConfigMessage(this, 4064)))
                return;
            // What was synchronised counts as loaded, stored or not: Apply sends
            // block 8 only for later edits, and those against these values.
            const auto rebase = [](auto& value, const auto& to) {
                // Worked case: synced zone 5, and the person picks 7 while the job runs.
                // Afterwards Loaded is 5 and Current is 7, so Apply sends only the later edit.
                const auto current = value.Current();
                value.Load(to.Current());
                value.Edit(current);
            };
            rebase(values_.server, synced.server);
            rebase(values_.timeZone, synced.timeZone);
            rebase(values_.timeMode, synced.timeMode);
            rebase(values_.serverMode, synced.serverMode);
            // Emitted only after all four values have been rebased.
            emit Synchronised();
        });
}

}  // namespace config
