/*
 * Shows the address book held in m_book as four single-selection lists (user, address, port,
 * comment) kept on the same row, with a single scroll bar that moves the selection in all four.
 * Open loads the book from m_file once, and exec returns kUnusable when that fails. "DODAJ" and
 * "EDYCJA" swap the button row for an edit row, and OK passes the typed fields to m_book's Add or
 * Replace, where a nonzero result is a refusal message id. done saves the whole book once however
 * the dialog ends; OnSelect copies the chosen entry and closes with kChosen.
 */
#include "session/gui/AddressBookDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/DataExchangePrompts.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"

namespace session {

namespace {

// Each list's fixed height fits this many rows, and the scroll bar is enabled only when the book
// holds more.
constexpr int kVisibleRows = 10;      // the shared scroll bar is needed from 11 entries on
constexpr int kPageRows = 5;          // a page of the scroll bar moves the selection by 5
// Typing limit for the user field; OnEditButton may raise it for one edit and OnAdd restores it.
constexpr int kMaxUserLength = 15;

// Heading, widget object names and fixed pixel width of one column.
struct Column {
    const char* label;
    const char* listName;
    const char* editName;
    int width;
};
// user, address, port, comment
constexpr Column kColumns[4] = {
    {"Użytk", "userList", "userEdit", 120},
    {"Adres IP", "addressList", "addressEdit", 200},
    {"Port", "portList", "portEdit", 60},
    {"Komentarz", "commentList", "commentEdit", 180},
};

// fromStdString and toStdString convert as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

CAddressBookDialog::CAddressBookDialog(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), m_file(std::move(file)) {
    setWindowTitle("IP Address Book");

    auto* grid = new QGridLayout;
    for (int c = 0; c < 4; ++c) {
        grid->addWidget(new QLabel(QString::fromUtf8(kColumns[c].label), this), 0, c);

        auto* list = new QListWidget(this);
        list->setObjectName(kColumns[c].listName);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The four lists scroll only through the shared scroll bar.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setFixedWidth(kColumns[c].width);
        // A temporary row gives sizeHintForRow its height. Example: 16 px rows with a 1 px frame
        // give 16 * 10 + 2 = 162 px.
        list->addItem("0");  // measures a row
        list->setFixedHeight(list->sizeHintForRow(0) * kVisibleRows + 2 * list->frameWidth());
        list->clear();
        // A click in any list reaches OnSelchange, which moves the other three lists to the same
        // row.
        connect(list, &QListWidget::currentRowChanged, this, &CAddressBookDialog::OnSelchange);
        // The wheel arrives at the viewport, not the list, so the filter sits there.
        list->viewport()->installEventFilter(this);
        grid->addWidget(list, 1, c);
        m_lists[c] = list;

        auto* edit = new QLineEdit(this);
        edit->setObjectName(kColumns[c].editName);
        edit->setFixedWidth(kColumns[c].width);
        grid->addWidget(edit, 2, c);
        m_edits[c] = edit;
    }
    // Tab walks the fields from left to right, not down each column's list.
    for (std::size_t c = 1; c < m_edits.size(); ++c)
        setTabOrder(m_edits[c - 1], m_edits[c]);
    m_edits[0]->setMaxLength(kMaxUserLength);
    // Digits only, and empty is allowed; the port's range is checked by m_book, which reports
    // kRefusalPortNotHeld.
    m_edits[2]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_edits[2]));
    m_edits[2]->setText("0");

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName("scrollBar");
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(kPageRows);
    // actionTriggered fires before the slider moves, so OnVScroll can set the final position
    // itself.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CAddressBookDialog::OnVScroll);
    grid->addWidget(m_scrollBar, 1, 4);

    auto button = [this](const char* text, const char* name, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        // With auto-default off, only the default set in ShowEditRow answers Enter.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_okButton = button("OK", "okButton", &CAddressBookDialog::OnOkButton);
    m_okButton->setFixedWidth(m_okButton->fontMetrics().horizontalAdvance("OK") + 16);
    grid->addWidget(m_okButton, 2, 4);

    m_addButton = button("DODAJ", "addButton", &CAddressBookDialog::OnAdd);
    m_deleteButton = button("USUŃ", "deleteButton", &CAddressBookDialog::OnDelete);
    m_editButton = button("EDYCJA", "editButton", &CAddressBookDialog::OnEditButton);
    m_selectButton = button("WYBIERZ", "selectButton", &CAddressBookDialog::OnSelect);
    m_cancelButton = button("ANULUJ", "cancelButton", [this] { done(kCancelled); });

    auto* buttons = new QHBoxLayout;
    for (auto* b : {m_addButton, m_deleteButton, m_editButton, m_selectButton, m_cancelButton})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog's size follows the layout, so it shrinks and grows as ShowEditRow hides or shows
    // the edit row.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_scrollBar->setEnabled(false);
    ShowEditRow(false);
}

// A second call does nothing. On failure m_opened stays false, so done never saves over a file
// that could not be read.
bool CAddressBookDialog::Open() {
    if (m_opened)
        return true;
    const auto loaded = m_book.Load(m_file);
    if (!loaded) {
        ShowMessageText(QString::fromStdString(loaded.error));
        return false;
    }
    // Rows are inserted in book order, so list row i is always entry i.
    for (std::size_t i = 0; i < m_book.Count(); ++i)
        SetRow(static_cast<int>(i), m_book.Entries()[i], true);
    const int count = static_cast<int>(m_book.Count());
    if (count > 0) {
        // The last entry is selected and the scroll bar moved to it.
        UpdateScrollBar(count - 1);
        SelectRow(count - 1);
    }
    m_opened = true;
    return true;
}

int CAddressBookDialog::exec() {
    if (!Open())
        return kUnusable;
    return QDialog::exec();
}

void CAddressBookDialog::done(int result) {
    // The whole book goes back however the dialog ends; an unreadable file is
    // left alone.
    if (m_opened && !m_saved) {
        // Set before saving so that a second done (for example OnSelect's after a close) does not
        // save again; a failed save is reported but the dialog still closes.
        m_saved = true;
        const auto saved = m_book.Save(m_file);
        if (!saved)
            ShowMessageText(QString::fromStdString(saved.error));
    }
    QDialog::done(result);
}

void CAddressBookDialog::reject() {
    // Escape and the window's close button end with kClosed, and the book is still saved.
    done(kClosed);
}

// The wheel over a list goes to the shared scroll bar, so no list scrolls alone.
bool CAddressBookDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // The event is consumed so that the list under the cursor does not scroll its own view.
        QCoreApplication::sendEvent(m_scrollBar, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CAddressBookDialog::ShowMessageText(const QString& text) {
    gui::ExecBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
}

void CAddressBookDialog::ShowMessage(unsigned id) {
    ShowMessageText(LoadText(id));
}

void CAddressBookDialog::ShowRefusal(unsigned refusal) {
    // The port refusal is shown as the allowed range and sends focus back to the port field; any
    // other refusal is a message id.
    if (refusal == kRefusalPortNotHeld) {
        ShowMessageText(gui::IntegerRangePrompt(0, kMaxRecordPort));
        m_edits[2]->setFocus();
    } else {
        ShowMessage(refusal);
    }
}

void CAddressBookDialog::ShowEditRow(bool show) {
    for (auto* e : m_edits)
        e->setVisible(show);
    m_okButton->setVisible(show);
    for (auto* b : {m_addButton, m_deleteButton, m_editButton, m_selectButton, m_cancelButton})
        b->setVisible(!show);
    // Enter commits the entry being typed instead of closing the dialog.
    m_okButton->setDefault(show);
    // While editing, OK is the default button; otherwise Cancel is.
    m_cancelButton->setDefault(!show);
    if (show)
        m_edits[0]->setFocus();
}

void CAddressBookDialog::SetRow(int row, const IPRecord& entry, bool insert) {
    // The port is shown as the record's number, not as the text that was typed.
    const QString texts[4] = {Q(entry.user), Q(entry.address), QString::number(entry.webPort), Q(entry.comment)};
    for (int c = 0; c < 4; ++c) {
        if (insert)
            m_lists[c]->insertItem(row, texts[c]);
        else
            m_lists[c]->item(row)->setText(texts[c]);
    }
}

void CAddressBookDialog::SelectRow(int row) {
    for (auto* list : m_lists) {
        // Only a list whose current row differs is moved; its change signal comes back here
        // through OnSelchange and finds the others already on the row. A list already on the row
        // just has its item marked selected again.
        if (list->currentRow() != row)
            list->setCurrentRow(row);
        else if (auto* item = list->item(row))
            item->setSelected(true);
    }
    m_nSelected = row;
}

void CAddressBookDialog::UpdateScrollBar(int position) {
    const int count = static_cast<int>(m_book.Count());
    // The range runs one step per entry, not per page. Example: 12 entries give 0..11 with the bar
    // enabled; 1 entry gives 0..0.
    m_scrollBar->setRange(0, std::max(0, count - 1));
    m_scrollBar->setValue(std::max(0, position));
    m_scrollBar->setEnabled(count > kVisibleRows);
}

int CAddressBookDialog::SelectedRow() const {
    const int row = m_lists[0]->currentRow();
    // The first list stands for all four. A current row without a selection counts as none (-1).
    return row >= 0 && row < static_cast<int>(m_book.Count()) && m_lists[0]->item(row)->isSelected() ? row : -1;
}

AddressFields CAddressBookDialog::ReadFields() const {
    // Raw texts; m_book checks them and reports what it refuses.
    return {S(m_edits[0]->text()), S(m_edits[1]->text()), S(m_edits[2]->text()), S(m_edits[3]->text())};
}

void CAddressBookDialog::OnAdd() {
    // The edits keep what they last held.
    m_wEditMode = EditMode::Adding;
    m_edits[0]->setMaxLength(kMaxUserLength);
    ShowEditRow(true);
}

void CAddressBookDialog::OnEditButton() {
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(kMsgSelectEntry);
        return;
    }
    // The lists are disabled until OK succeeds, so m_editedRow cannot drift from the selected row
    // while editing.
    m_wEditMode = EditMode::Editing;
    m_editedRow = row;
    const auto& entry = m_book.Entries()[row];
    // A longer name from an older file is kept, not cut to the typing limit.
    const QString user = Q(entry.user);
    m_edits[0]->setMaxLength(std::max<int>(kMaxUserLength, user.size()));
    m_edits[0]->setText(user);
    m_edits[1]->setText(Q(entry.address));
    m_edits[2]->setText(QString::number(entry.webPort));
    m_edits[3]->setText(Q(entry.comment));
    ShowEditRow(true);
    for (auto* list : m_lists)
        list->setEnabled(false);
}

void CAddressBookDialog::OnOkButton() {
    const AddressFields fields = ReadFields();

    if (m_wEditMode == EditMode::Adding) {
        const unsigned refusal = m_book.Add(fields);
        // Text the file cannot hold stays open in the edit row, to be corrected.
        if (refusal == kMsgTextWithoutWindows1250) {
            ShowRefusal(refusal);
            return;
        }
        m_wEditMode = EditMode::None;
        ShowEditRow(false);
        // A refused entry stays in the edits for the next "DODAJ".
        if (refusal) {
            ShowRefusal(refusal);
            return;
        }
        const int last = static_cast<int>(m_book.Count()) - 1;
        // A successful Add appends to the book, so the new entry is always the last row.
        SetRow(last, m_book.Entries()[last], true);
        UpdateScrollBar(last);
        SelectRow(last);
    } else if (m_wEditMode == EditMode::Editing) {
        // What the record cannot hold leaves the entry open as typed.
        if (const unsigned refusal = m_book.Replace(static_cast<std::size_t>(m_editedRow), fields)) {
            ShowRefusal(refusal);
            return;
        }
        m_wEditMode = EditMode::None;
        ShowEditRow(false);
        for (auto* list : m_lists)
            list->setEnabled(true);
        SetRow(m_editedRow, m_book.Entries()[m_editedRow], false);
        SelectRow(m_editedRow);
    }
}

void CAddressBookDialog::OnDelete() {
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(kMsgSelectEntry);
        return;
    }
    m_book.Remove(static_cast<std::size_t>(row));
    // takeItem gives up ownership of the item, so it is deleted here.
    for (auto* list : m_lists)
        delete list->takeItem(row);
    const int count = static_cast<int>(m_book.Count());
    if (count > 0) {
        // After a delete, the last entry is selected, not the neighbour of the removed row.
        UpdateScrollBar(count - 1);
        SelectRow(count - 1);
    } else {
        m_nSelected = -1;
    }
}

void CAddressBookDialog::OnSelect() {
    m_nSelected = SelectedRow();
    // Nothing is chosen; the dialog stays open.
    if (m_nSelected < 0) {
        ShowMessage(kMsgChooseSomething);
        return;
    }
    m_chosen = m_book.Entries()[m_nSelected];
    done(kChosen);
}

void CAddressBookDialog::OnSelchange(int row) {
    const int count = static_cast<int>(m_book.Count());
    // row is -1 when the lists are emptied, and the bar then goes to 0.
    m_nSelected = row;
    if (row >= 0 && row < count)
        SelectRow(row);
    m_scrollBar->setValue(std::max(0, m_nSelected));
    m_scrollBar->setEnabled(count > kVisibleRows);
}

// The scroll bar moves the selection of all four lists, not just the view.
void CAddressBookDialog::OnVScroll(int action) {
    const int count = static_cast<int>(m_book.Count());
    if (count == 0)
        return;
    int p = m_scrollBar->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: p -= 1; break;
    case QAbstractSlider::SliderSingleStepAdd: p += 1; break;
    case QAbstractSlider::SliderPageStepSub: p -= kPageRows; break;
    case QAbstractSlider::SliderPageStepAdd: p += kPageRows; break;
    case QAbstractSlider::SliderMove: p = m_scrollBar->sliderPosition(); break;
    default: break;  // to top / to bottom leave the position
    }
    // Example: value 3 with a page-down gives 8; with 6 entries it is clamped to 5, the last row.
    p = std::clamp(p, 0, count - 1);
    // Replaces the position the slider was about to take, so the bar and the selection agree.
    m_scrollBar->setSliderPosition(p);
    SelectRow(p);
}

}  // namespace session
