/*
 * Shows the users connected to the device as rows of a tree list, decoded from the ONLINE option
 * block. Fill sets the headings and column widths from the working set's facts, then shows the
 * block loaded with the sheet. Refresh queries the block again on the device-command worker and
 * hands the answer back to the page. Both paths end in ShowRows, which rebuilds the whole list
 * from a 240-byte block. Nothing on this page is written back to the device.
 */
#include "config/gui/COnlineUserPage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "config/ConfigWorkingSet.h"
#include "config/gui/ConfigMessage.h"
#include "config/gui/OnlineUserPageTemplate.h"
#include "config/pages/OnlineUsers.h"
#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "session/AppData.h"
#include "session/net/OptionBlocks.h"

namespace config {

// The list and the button are found by their template ids; the button's clicks run Refresh.
COnlineUserPage::COnlineUserPage(ConfigWorkingSet& set, session::AppData& app, QWidget* parent)
    : ConfigPage(gui::TemplateText(kOnlineUserPageTemplate.caption), set, parent), app_(app) {
    const gui::TemplateControls controls = BuildFromTemplate(kOnlineUserPageTemplate);
    list_ = controls.Get<QTreeWidget>(1349);
    refresh_ = controls.Get<QPushButton>(1311);
    list_->setObjectName(QStringLiteral("users"));
    list_->setAllColumnsShowFocus(true);
    refresh_->setObjectName(QStringLiteral("refresh"));
    connect(refresh_, &QPushButton::clicked, this, &COnlineUserPage::Refresh);
}

void COnlineUserPage::Fill() {
    const auto columns = OnlineColumns(WorkingSet().Facts());
    QStringList headings;
    for (const OnlineColumn& column : columns)
        headings << session::LoadText(column.headingId);
    list_->setHeaderLabels(headings);
    // Cleared before refilling so that widths_ holds exactly one width per heading, in the same
    // order.
    widths_.clear();
    for (const OnlineColumn& column : columns)
        widths_.push_back(column.width);
    // Zero-initialised so that a short loaded block leaves the rest at 0; for example, with 100
    // bytes loaded, bytes 100 to 239 stay 0, and a longer block is cut at 240.
    std::array<std::uint8_t, 240> block{};
    const auto loaded = WorkingSet().Working(session::kOptionOnline);
    std::copy_n(loaded.begin(), std::min(loaded.size(), block.size()), block.begin());
    ShowRows(block);
}

void COnlineUserPage::ShowRows(const std::array<std::uint8_t, 240>& block) {
    list_->clear();
    // The video-size family is read from the shared app data on each call, so every refresh
    // decodes with its value at that moment.
    for (const auto& row : OnlineRows(block, WorkingSet().Facts(), app_.by_VideoSizeFamily.load())) {
        QStringList texts;
        for (const std::string& text : row)
            texts << QString::fromStdString(text);
        list_->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    // Some given widths are narrower than their headings or values ("SUPERVISOR") in any font.
    gui::FitColumnsToValues(*list_, widths_);
}

void COnlineUserPage::Refresh() {
    struct Answer {
        bool ok = false;
        std::array<std::uint8_t, 240> block{};
    };
    session::AppData& app = app_;
    // The timing is copied by value into the job, so a SetTiming call made after Refresh does not
    // affect a query that is already running.
    const platform::Timing timing = timing_;
    const bool posted = gui::RunDeviceCommand(
        this, app.h_DeviceCommandWorker,
        [&app, timing](std::stop_token stop) {
            Answer answer;
            // Only a return of exactly 1 counts as an answer; any other result leaves ok false and
            // the block unused.
            answer.ok = session::QuerySystemConfig(app, timing, session::kOptionOnline, answer.block,
                                                   kOnlineBlockSize, stop) == 1;
            return answer;
        },
        [this](Answer answer) {
            // An answer that comes after the page ended is dropped.
            if (gui::Ended(this))
                return;
            // On failure the message is shown, and Refreshed is emitted only if the page survives
            // it.
            if (answer.ok)
                ShowRows(answer.block);
            else if (!ShowConfigMessage(this, 4029))  // the rows stay as they were
                return;
            emit Refreshed();
        });
    // If the job could not be posted, the same message is shown but Refreshed is not emitted.
    if (!posted)
        ShowConfigMessage(this, 4029);
}

}  // namespace config
