/*
 * Builds the playback-search dialog and drives its two exchanges with the device. The constructor
 * lays out four sorted selectors, a date and time group and the two buttons, then OnInitDialog
 * disables OK and the search type and runs FetchDiskMap on the device-command worker. Its answer,
 * or nothing when the command could not be started, reaches FillLists, which fills the disk and
 * channel lists and sets ready_ only when both can be filled. accept turns the controls into a
 * PlaybackSearchRequest and sends it the same way, and OnSearchSent re-enables OK. diskOfItem_
 * runs parallel to the disk selector's items, giving the disk each position stands for.
 */
#include "recording/gui/PlaybackSearchDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "recording/search/PlaybackSearch.h"
#include "recording/search/SearchRequests.h"
#include "session/AppData.h"

namespace recording {

namespace {

constexpr const char* kEventSearchItem = "EVENT SEARCH";
constexpr const char* kTimeSearchItem = "TIME SEARCH";
constexpr const char* kAlarmItem = "ALARM";

// The items of a sorted selector, sorted.
QComboBox* SortedCombo(QWidget* parent, const char* name, QStringList items = {}) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    items.sort();
    combo->addItems(items);
    return combo;
}

}  // namespace

PlaybackSearchDialog::PlaybackSearchDialog(session::AppData& app, platform::Timing timing, QWidget* parent)
    : QDialog(parent), app_(app), timing_(timing) {
    setWindowTitle(QStringLiteral("Playback Search"));
    // Sorting puts "EVENT SEARCH" at index 0 and "TIME SEARCH" at index 1; the event types become
    // "ALARM", then "MOTION".
    m_pSearchTypeCombo = SortedCombo(this, "searchType", {kTimeSearchItem, kEventSearchItem});
    m_pDiskCombo = SortedCombo(this, "disk");
    m_pChannelCombo = SortedCombo(this, "channel");
    m_pEventTypeCombo = SortedCombo(this, "eventType", {"MOTION", kAlarmItem});

    auto* when = new QGroupBox(QStringLiteral("Czas i Data"), this);
    m_pDateCtrl = new QDateEdit(when);
    m_pDateCtrl->setObjectName(QStringLiteral("date"));
    // The date shows in the locale's long format; the time always shows as HH:mm:ss.
    m_pDateCtrl->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    // The device's calendar values cover these years.
    m_pDateCtrl->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    m_pDateCtrl->setDate(QDate::currentDate());
    m_pDateCtrl->setAlignment(Qt::AlignRight);
    m_pTimeCtrl = new QTimeEdit(when);
    m_pTimeCtrl->setObjectName(QStringLiteral("time"));
    m_pTimeCtrl->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pTimeCtrl->setTime(QTime::currentTime());
    m_pTimeCtrl->setAlignment(Qt::AlignRight);
    auto* whenLayout = new QGridLayout(when);
    whenLayout->addWidget(m_pDateCtrl, 0, 0);
    whenLayout->addWidget(m_pTimeCtrl, 1, 0);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* grid = new QGridLayout(this);
    const std::pair<const char*, QComboBox*> rows[] = {{"Typ wyszukiwania :", m_pSearchTypeCombo},
                                                       {"Numer dysku :", m_pDiskCombo},
                                                       {"Numer kanału :", m_pChannelCombo},
                                                       {"Typ zdarzenia :", m_pEventTypeCombo}};
    // The four label rows fill rows 0 to 3; the row counter then places the date group across both
    // columns and the buttons on the row below.
    int row = 0;
    for (const auto& [label, combo] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(combo, row++, 1);
    }
    grid->addWidget(when, row++, 0, 1, 2);
    grid->addWidget(ok_, row, 0);
    grid->addWidget(cancel, row, 1);

    // Selecting the index a selector already has emits no change, so FillLists calls the handler
    // itself once the lists are ready.
    connect(m_pSearchTypeCombo, &QComboBox::currentIndexChanged, this, &PlaybackSearchDialog::OnSelchangeSearchType);
    // OK reaches the overridden accept, which sends the search rather than closing the dialog at
    // once.
    connect(ok_, &QPushButton::clicked, this, &PlaybackSearchDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

void PlaybackSearchDialog::OnInitDialog() {
    // Nothing acts until the start has filled the lists.
    ok_->setEnabled(false);
    m_pSearchTypeCombo->setEnabled(false);
    auto read = [app = &app_, timing = timing_](std::stop_token stop) { return FetchDiskMap(*app, timing, stop); };
    // When the command cannot be started, the start ends at once with no disk map, leaving OK and
    // the search type disabled.
    if (!gui::RunDeviceCommand(this, app_.h_DeviceCommandWorker, std::move(read),
                               [this](std::optional<DiskMap> disks) { FillLists(disks); }))
        FillLists(std::nullopt);
}

void PlaybackSearchDialog::FillLists(const std::optional<DiskMap>& disks) {
    // Set whether or not the start succeeded, so Started reports only that the start has finished.
    started_ = true;
    if (!disks)
        return;
    m_byDiskMap = *disks;
    for (const auto& [name, disk] : PlaybackDiskItems(m_byDiskMap)) {
        m_pDiskCombo->addItem(QString::fromStdString(name));
        diskOfItem_.push_back(disk);
    }
    // A product for which no channel count is known gives 0; the disk items stay listed but ready_
    // stays false and OK stays disabled.
    const unsigned channels = PlaybackChannelCount(app_.str_ProductID.Get());
    if (channels == 0)
        return;
    for (unsigned channel = 1; channel <= channels; ++channel)
        m_pChannelCombo->addItem(QString::number(channel));
    // Every selector starts on its first sorted item, so the dialog opens on an event search for
    // an alarm on the first disk and channel.
    for (QComboBox* combo : {m_pSearchTypeCombo, m_pDiskCombo, m_pChannelCombo, m_pEventTypeCombo})
        combo->setCurrentIndex(0);
    ready_ = true;
    ok_->setEnabled(true);
    m_pSearchTypeCombo->setEnabled(true);
    OnSelchangeSearchType();
}

void PlaybackSearchDialog::OnSelchangeSearchType() {
    // A time search greys out the event type and the channel; an event search enables both.
    const bool time = m_pSearchTypeCombo->currentText() == QLatin1String(kTimeSearchItem);
    m_pEventTypeCombo->setEnabled(!time);
    m_pChannelCombo->setEnabled(!time);
}

void PlaybackSearchDialog::accept() {
    // Ignores OK until the lists are filled and while an earlier search is still out.
    if (!ready_ || sending_)
        return;
    const QDate date = m_pDateCtrl->date();
    const QTime time = m_pTimeCtrl->time();
    PlaybackSearchRequest search;
    search.eventSearch = m_pSearchTypeCombo->currentText() == QLatin1String(kEventSearchItem);
    // The channel is sent zero-based, so the item "1" at index 0 is sent as 0; an empty list
    // (index -1) is also sent as 0.
    search.channelIndex = static_cast<unsigned>(std::max(0, m_pChannelCombo->currentIndex()));
    search.alarm = m_pEventTypeCombo->currentText() == QLatin1String(kAlarmItem);
    search.year = date.year();
    search.month = date.month();
    search.day = date.day();
    search.hour = time.hour();
    search.minute = time.minute();
    search.second = time.second();
    const int disk = m_pDiskCombo->currentIndex();
    // A position outside the recorded items sends no disk number.
    search.disk = disk >= 0 && static_cast<std::size_t>(disk) < diskOfItem_.size()
                      ? diskOfItem_[static_cast<std::size_t>(disk)]
                      : std::nullopt;

    auto send = [app = &app_, timing = timing_, search](std::stop_token stop) {
        return SendPlaybackSearch(*app, timing, search, stop);
    };
    const bool eventSearch = search.eventSearch;
    // When the command cannot be started, sending_ stays false and OK stays enabled for another
    // try.
    sending_ = gui::RunDeviceCommand(this, app_.h_DeviceCommandWorker, std::move(send),
                                     [this, eventSearch](bool sent) { OnSearchSent(eventSearch, sent); });
    ok_->setEnabled(!sending_);
}

// OK comes back after either result; only an event search that was sent closes the dialog.
void PlaybackSearchDialog::OnSearchSent(bool eventSearch, bool sent) {
    sending_ = false;
    ok_->setEnabled(true);
    if (eventSearch && sent)
        QDialog::accept();
}

// The dialog has no parent widget; ExecDialog runs it against owner instead.
void RunPlaybackSearch(session::AppData& app, platform::Timing timing, QWidget& owner) {
    PlaybackSearchDialog search(app, timing);
    gui::ExecDialog(search, &owner);
}

}  // namespace recording
