/*
 * A list page built from a dialog template: a flat, single-selection tree list of rows plus an
 * edit button. The edit button, a double click on a row and a double click on the empty part of
 * the list all lead to EditSelectedRow. That method either shows NoSelectionMessage or hands the
 * selected row's index to EditRow. After a successful edit the list is rebuilt from RowTexts, and
 * the selection is restored by index.
 */
#include "config/gui/RowTablePage.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "config/gui/ConfigMessage.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"

namespace config {

RowTablePage::RowTablePage(const gui::DialogTemplate& table, int listId, int editId, ConfigWorkingSet& set,
                           const QStringList& headers, QWidget* parent)
    : ConfigPage(gui::TemplateText(table.caption), set, parent) {
    // The two controls are looked up by their template ids, and Wire needs both pointers, so it
    // runs only after they are set.
    const gui::TemplateControls controls = BuildFromTemplate(table);
    table_ = controls.Get<QTreeWidget>(listId);
    edit_ = controls.Get<QPushButton>(editId);
    Wire(headers);
}

void RowTablePage::Wire(const QStringList& headers) {
    table_->setObjectName(QStringLiteral("rows"));
    table_->setHeaderLabels(headers);
    // No root decoration and no expanding, so the tree widget reads as a plain table of top-level
    // rows.
    table_->setRootIsDecorated(false);
    table_->setItemsExpandable(false);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAllColumnsShowFocus(true);
    edit_->setObjectName(QStringLiteral("edit"));

    connect(edit_, &QPushButton::clicked, this, &RowTablePage::EditSelectedRow);
    connect(table_, &QTreeWidget::itemDoubleClicked, this, &RowTablePage::OnDoubleClick);
    // A double click beside the rows reaches no item signal.
    table_->viewport()->installEventFilter(this);
}

// Widths go to columns 0, 1, 2… in order: {40, 120} sets column 0 to 40 and column 1 to 120, and
// later columns keep theirs until FitColumnsToHeadings runs.
void RowTablePage::SetColumnWidths(std::initializer_list<int> widths) {
    int column = 0;
    for (const int width : widths)
        table_->setColumnWidth(column++, width);
    gui::FitColumnsToHeadings(*table_);
}

bool RowTablePage::eventFilter(QObject* watched, QEvent* event) {
    // Only a double click where itemAt finds no row is handled here; a click on a row arrives
    // through itemDoubleClicked, so no click is handled twice.
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !table_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        OnDoubleClick();
        // The page ended inside its message or editor: the click goes no further.
        if (gui::Ended(this))
            return true;
    }
    return ConfigPage::eventFilter(watched, event);
}

// With no row selected, the no-selection message appears only when DoubleClickReportsNoSelection
// allows it; otherwise the double click does nothing.
void RowTablePage::OnDoubleClick() {
    if (SelectedRow() < 0 && !DoubleClickReportsNoSelection())
        return;
    EditSelectedRow();
}

// The headers are "NO." followed by the texts firstId..lastId inclusive: 10 and 12 give four
// headers, and a firstId above lastId gives "NO." alone.
QStringList RowTablePage::NumberedHeaders(unsigned firstId, unsigned lastId) {
    QStringList headers{QStringLiteral("NO.")};
    for (unsigned id = firstId; id <= lastId; ++id)
        headers << session::LoadText(id);
    return headers;
}

int RowTablePage::SelectedRow() const {
    const auto selected = table_->selectedItems();
    // The row is the selected item's index among the top-level items, or -1 when nothing is
    // selected.
    return selected.isEmpty() ? -1 : table_->indexOfTopLevelItem(selected.front());
}

void RowTablePage::EditSelectedRow() {
    const int row = SelectedRow();
    if (row < 0) {
        ShowConfigMessage(this, NoSelectionMessage());
        return;
    }
    // The list is rebuilt only when EditRow returns true and the page did not end while its editor
    // ran.
    if (EditRow(row) && !gui::Ended(this))
        RefreshRows();
}

void RowTablePage::RefreshRows() {
    // The selection is kept by index: if row 3 was selected and the new texts give only three rows
    // (0–2), nothing ends up selected.
    const int selected = SelectedRow();
    table_->clear();
    for (const QStringList& texts : RowTexts())
        table_->addTopLevelItem(new QTreeWidgetItem(texts));
    if (selected >= 0 && selected < table_->topLevelItemCount())
        table_->topLevelItem(selected)->setSelected(true);
}

}  // namespace config
