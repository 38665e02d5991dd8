/*
 * Shows device log records in a tree list that a bit mask filters, in a DVR variant and a server
 * variant built from different templates. The base constructor builds the template and sets the
 * headers, with a fourth column only for the DVR viewer. It then ties each filter check box to one
 * mask bit, and every toggle rebuilds the list from the stored records through FillList.
 * DvrLogDialog only wires OK to accept. ServerLogDialog adds a clear button: after a Yes it sends
 * a clear-log request with the session cookie, and it closes with accept when the send returns
 * nonzero.
 */
#include "config/gui/DeviceLogDialog.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <span>

#include "config/DeviceRequest.h"
#include "config/gui/DeviceLogDialogTemplates.h"
#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "gui/TemplateBuilder.h"
#include "session/AppData.h"
#include "session/net/CgiCommandTable.h"

namespace config {

DeviceLogDialog::DeviceLogDialog(LogViewer viewer, std::vector<DeviceLogRecord> records, QWidget* parent)
    : QDialog(parent), viewer_(viewer), records_(std::move(records)), mask_(InitialLogMask(viewer)) {
    const gui::DialogTemplate& table = viewer == LogViewer::Dvr ? kDvrLogDialogTemplate : kServerLogDialogTemplate;
    setWindowTitle(gui::TemplateText(table.caption));
    controls_ = gui::BuildTemplate(*this, table);
    // 1435 is the list-view control in both templates.
    list_ = controls_.Get<QTreeWidget>(1435);
    list_->setObjectName(QStringLiteral("events"));
    list_->setAllColumnsShowFocus(true);
    QStringList headers{"NO.", session::LoadText(8570), session::LoadText(8571)};
    if (viewer == LogViewer::Dvr)
        headers << session::LoadText(8572);
    list_->setHeaderLabels(headers);
    for (int column = 0; column < headers.size(); ++column)
        list_->headerItem()->setTextAlignment(column, Qt::AlignCenter);

    // Each box starts checked. Toggling sets or clears only its own bit: with bit 4 and a mask of
    // 7, unchecking gives 3 and rechecking gives 7 again.
    for (const LogFilterBox& box : LogFilterBoxes(viewer)) {
        auto* check = controls_.Get<QCheckBox>(box.id);
        check->setObjectName(QString::number(box.id));
        check->setChecked(true);
        // The bit is captured by value, so each connection keeps its own bit after the loop moves
        // on.
        const std::uint32_t bit = box.bit;
        connect(check, &QCheckBox::toggled, this, [this, bit](bool shown) {
            mask_ = shown ? mask_ | bit : mask_ & ~bit;
            FillList();
        });
    }
    FillList();
}

void DeviceLogDialog::FillList() {
    // Clearing first makes each rebuild show only the rows the current mask passes.
    list_->clear();
    for (const LogRow& row : LogRows(viewer_, records_, mask_)) {
        QStringList texts;
        for (const std::string& text : row)
            texts << QString::fromStdString(text);
        auto* item = new QTreeWidgetItem(texts);
        for (int column = 0; column < texts.size(); ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
        list_->addTopLevelItem(item);
    }
    // The given widths, where the rows' texts and the list's width allow: every
    // text whole, and the time beside the events without scrolling.
    constexpr int kWidths[] = {40, 210, 150, 40};
    // Only as many widths as the list has columns are passed: three for the server list, dropping
    // the last 40, and all four for the DVR list.
    gui::FitColumnsToValues(*list_, std::span(kWidths).first(std::size_t(list_->columnCount())));
}

DvrLogDialog::DvrLogDialog(std::vector<DeviceLogRecord> records, QWidget* parent)
    : DeviceLogDialog(LogViewer::Dvr, std::move(records), parent) {
    // Control 1 is the OK push button of the DVR template.
    auto* ok = Controls().Get<QPushButton>(1);
    ok->setObjectName(QStringLiteral("ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

ServerLogDialog::ServerLogDialog(session::AppData& app, std::vector<DeviceLogRecord> records, QWidget* parent)
    : DeviceLogDialog(LogViewer::Server, std::move(records), parent), app_(app) {
    auto* clear = Controls().Get<QPushButton>(1068);
    clear->setObjectName(QStringLiteral("clear"));
    auto* exit = Controls().Get<QPushButton>(1069);
    exit->setObjectName(QStringLiteral("exit"));
    connect(clear, &QPushButton::clicked, this, &ServerLogDialog::OnClearHistory);
    // Exit rejects; only a successful clear ends the dialog with accept.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool ServerLogDialog::ConfirmClear() {
    // An end inside the question is no Yes: nothing is cleared.
    return gui::ExecBox(QMessageBox::Critical, QString(), session::LoadText(4117), QMessageBox::Yes | QMessageBox::No,
                        this) == QMessageBox::Yes;
}

void ServerLogDialog::OnClearHistory() {
    if (!ConfirmClear())
        return;
    // The cookie is read at click time, so the request carries the session's cookie as it stands
    // then.
    auto request = RequestWithCookie(session::CMD_CLEAR_LOG, app_.SessionCookie.Get());
    gui::RunDeviceCommand(
        this, app_.h_DeviceCommandWorker,
        [app = &app_, request](std::stop_token stop) { return SendDeviceRequest(*app, {}, request, stop); },
        [this](int sent) {
            // A zero result leaves the dialog open, showing the records it was given.
            if (sent)
                accept();
        });
}

}  // namespace config
