/*
 * The account page of the configuration sheet shows a list of accounts over a working copy,
 * values_, which Fill loads from the working set. Add and Edit open a group of edit fields that is
 * otherwise hidden, and Save reads those fields, closes the group and applies them to values_. A
 * nonzero result from values_ is a message number, shown in place of refreshing the list. The page
 * changes only values_, and AddSendRoutines hands the apply worker a copy of it. EditingChanged
 * tells listeners when the edit group opens or closes.
 */
#include "config/gui/AccountPropertyPage.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "config/ConfigWorkingSet.h"
#include "config/gui/AccountPageTemplate.h"
#include "config/gui/ConfigMessage.h"
#include "config/gui/LimitedTextEdit.h"
#include "config/gui/NumberEdit.h"
#include "gui/StringText.h"
#include "session/AppData.h"

namespace config {

namespace {

// The maximum-users field accepts 1 to 5 and answers a value outside that range with message 4043.
NumberEdit::Rules MaxUsersRules() {
    NumberEdit::Rules rules;
    rules.min = 1;
    rules.max = 5;
    rules.rangeMessage = 4043;
    rules.fallback = 5;
    rules.lowFallback = 3;
    return rules;  // an emptied maximum is refused when the page is left
}

}  // namespace

AccountPropertyPage::AccountPropertyPage(ConfigWorkingSet& set, session::AppData& app, QWidget* parent)
    : ConfigPage(gui::TemplateText(kAccountPageTemplate.caption), set, parent), app_(app) {
    // Only controls 1040 to 1042 get the page's own edit types; the name and password fields take
    // at most kAccountTextChars characters and no blanks.
    const gui::TemplateControls controls =
        BuildFromTemplate(kAccountPageTemplate, [](const gui::TemplateControl& control, QWidget& page) -> QWidget* {
            switch (control.id) {
            case 1040:
                return new NumberEdit(MaxUsersRules(), &page);
            case 1041:
            case 1042:
                return new LimitedTextEdit(int(kAccountTextChars), LimitedTextEdit::Mode::NoBlanks, &page);
            default:
                return nullptr;
            }
        });
    list_ = controls.Get<QTreeWidget>(1284);
    maxUsers_ = controls.Get<NumberEdit>(1040);
    add_ = controls.Get<QPushButton>(1285);
    delete_ = controls.Get<QPushButton>(1286);
    edit_ = controls.Get<QPushButton>(1287);
    exit_ = controls.Get<QPushButton>(1068);
    ok_ = controls.Get<QPushButton>(1288);
    name_ = controls.Get<LimitedTextEdit>(1041);
    password_ = controls.Get<LimitedTextEdit>(1042);
    activity_ = controls.Get<QComboBox>(1291);
    level_ = controls.Get<QComboBox>(1294);

    // Column widths are design pixels times the screen's DPI scale; at 1.5 the first column is 120
    // wide.
    const float scale = app.fl_DpiScale.load();
    list_->setObjectName(QStringLiteral("accounts"));
    list_->setHeaderLabels({session::LoadText(3015), session::LoadText(3016), session::LoadText(3017)});
    list_->header()->resizeSection(0, int(80 * scale));
    list_->header()->resizeSection(1, int(130 * scale));
    list_->header()->resizeSection(2, int(130 * scale));
    list_->setAllColumnsShowFocus(true);
    maxUsers_->setObjectName(QStringLiteral("maxUsers"));
    add_->setObjectName(QStringLiteral("add"));
    delete_->setObjectName(QStringLiteral("delete"));
    edit_->setObjectName(QStringLiteral("edit"));
    exit_->setObjectName(QStringLiteral("exit"));
    ok_->setObjectName(QStringLiteral("ok"));
    name_->setObjectName(QStringLiteral("name"));
    password_->setObjectName(QStringLiteral("password"));
    // The entries' order is the index that SaveAccount passes to values_ and that LevelIndexOf and
    // ActivityIndexOf return.
    activity_->addItems({"1    Min", "5    Min", "10  Min", "1    Hour", "1    Day", "INFINITY"});
    level_->addItems({"SUPERVISOR", "HIGH         USER", "NORMAL   USER", "GUEST"});
    // The controls shown, hidden, enabled and disabled together as the edit group.
    for (const int id : {1289, 1290, 1292, 1293, 1041, 1042, 1291, 1294, 1288, 1068})
        editGroup_ << controls.Widget(id);

    connect(add_, &QPushButton::clicked, this, &AccountPropertyPage::AddAccount);
    connect(delete_, &QPushButton::clicked, this, &AccountPropertyPage::DeleteAccount);
    connect(edit_, &QPushButton::clicked, this, &AccountPropertyPage::EditAccount);
    connect(ok_, &QPushButton::clicked, this, &AccountPropertyPage::SaveAccount);
    connect(exit_, &QPushButton::clicked, this, &AccountPropertyPage::CloseEdit);
    // Only a readable number reaches values_; an emptied field leaves the working value as it was,
    // and LeaveRefusal answers for the empty field.
    connect(maxUsers_, &NumberEdit::ValueEdited, this, [this] {
        if (const auto value = maxUsers_->Value())
            values_.maxUsers.Edit(*value);
    });
    // The page starts with the edit group hidden; editing_ is still false, so no EditingChanged is
    // sent.
    CloseEditGroup();
}

void AccountPropertyPage::Fill() {
    // Each fill starts over from the working set, with the logged-in user's name, dropping earlier
    // unsent edits on this page.
    values_ = LoadAccountValues(WorkingSet(), app_.CSettingINI.m_strUserName.Get());
    // The edit's change rule runs on the value it is filled with, and says so.
    const unsigned message = values_.FillMaxUsers();
    maxUsers_->Load(values_.maxUsers.Current());
    RefreshRows();
    if (message)
        ShowConfigMessage(this, message);
}

// The routine captures a copy of values_ as it stands at this call, so later edits on the page do
// not reach it.
void AccountPropertyPage::AddSendRoutines(ApplyRoutines& routines) {
    // The account list and login settings are replaced on the worker while the
    // sheet is disabled; nothing else reads them meanwhile.
    routines[std::size_t(ApplyRoutine::Account)] = [values = values_](ApplyContext& apply) {
        return SendAccountConfig(
            values, apply.Set(),
            [&apply](std::uint8_t option) { return apply.StoreOrReportText(option, kAccountStoreFailedText); },
            apply.App());
    };
}

// An empty maximum-users field keeps the operator on the page with message 4042; otherwise an open
// edit is discarded before leaving.
unsigned AccountPropertyPage::LeaveRefusal() {
    if (maxUsers_->text().isEmpty())
        return 4042;
    CloseEdit();
    return 0;
}

void AccountPropertyPage::OpenEditGroup(EditMode mode) {
    mode_ = mode;
    editing_ = true;
    for (QWidget* widget : editGroup_) {
        widget->show();
        widget->setEnabled(true);
    }
    // While the group is open, only its OK and Exit buttons can end the edit.
    add_->setEnabled(false);
    delete_->setEnabled(false);
    edit_->setEnabled(false);
    emit EditingChanged(true);
}

void AccountPropertyPage::CloseEditGroup() {
    for (QWidget* widget : editGroup_) {
        widget->hide();
        widget->setEnabled(false);
    }
    add_->setEnabled(true);
    delete_->setEnabled(true);
    edit_->setEnabled(true);
    list_->setEnabled(true);
    // The exchange sends EditingChanged(false) only when the group was open, not on the
    // constructor's first close.
    if (std::exchange(editing_, false))
        emit EditingChanged(false);
}

// Rebuilds every row from values_ and restores the selection by row index while that index still
// exists.
void AccountPropertyPage::RefreshRows() {
    const int selected = SelectedRow();
    list_->clear();
    for (const Account& account : values_.accounts) {
        const auto [level, activity] = AccountRowTexts(account);
        list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(account.name),
                                                               QString::fromStdString(level),
                                                               QString::fromStdString(activity)}));
    }
    if (selected >= 0 && selected < list_->topLevelItemCount())
        list_->topLevelItem(selected)->setSelected(true);
}

int AccountPropertyPage::SelectedRow() const {
    const auto selected = list_->selectedItems();
    // Gives -1 when nothing is selected.
    return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void AccountPropertyPage::AddAccount() {
    if (const unsigned refusal = values_.CanAdd()) {
        ShowConfigMessage(this, refusal);
        return;
    }
    OpenEditGroup(EditMode::Adding);
    // Both fields start empty and both choices start at index -1, so nothing is chosen until the
    // operator picks.
    name_->Load(QString());
    password_->Load(QString());
    activity_->setCurrentIndex(-1);
    level_->setCurrentIndex(-1);
}

void AccountPropertyPage::EditAccount() {
    // The message goes on to the selection unless the page ended inside it.
    if (values_.accounts.empty() && !ShowConfigMessage(this, 4046))
        return;
    const int row = SelectedRow();
    if (row < 0) {
        ShowConfigMessage(this, 4087);
        return;
    }
    const Account& account = values_.accounts[std::size_t(row)];
    OpenEditGroup(EditMode::Editing);
    level_->setCurrentIndex(LevelIndexOf(account.level));
    activity_->setCurrentIndex(ActivityIndexOf(account.activity));
    name_->Load(QString::fromStdString(account.name));
    password_->Load(QString::fromStdString(account.password));
    // The list is disabled so the selection stays on the edited row until SaveAccount reads it.
    list_->setEnabled(false);
}

void AccountPropertyPage::SaveAccount() {
    const std::string name = name_->Utf8();
    const std::string password = password_->Utf8();
    const int level = level_->currentIndex();
    const int activity = activity_->currentIndex();
    // The fields are read before the group closes; the row is taken after, since closing only
    // re-enables the list and leaves the selection unchanged.
    CloseEditGroup();
    const int row = SelectedRow();
    // An edit with no selected row is refused with 4022; otherwise values_ checks the entries and
    // returns 0 or its message number.
    const unsigned refusal = mode_ == EditMode::Editing
                                 ? (row < 0 ? 4022 : values_.Edit(std::size_t(row), name, password, level, activity))
                                 : values_.Add(name, password, level, activity);
    // On refusal the group is already closed and the list keeps its old rows.
    if (refusal) {
        ShowConfigMessage(this, refusal);
        return;
    }
    RefreshRows();
}

void AccountPropertyPage::DeleteAccount() {
    if (values_.accounts.empty() && !ShowConfigMessage(this, 4045))
        return;
    const int row = SelectedRow();
    if (row < 0) {
        ShowConfigMessage(this, 4086);
        return;
    }
    if (const unsigned refusal = values_.Delete(std::size_t(row))) {
        ShowConfigMessage(this, refusal);
        return;
    }
    // The deleted row's place now holds the next account, which nobody chose.
    list_->clearSelection();
    RefreshRows();
}

// Unlike SaveAccount, this clears both fields and both choices before closing, so a later Add or
// Edit never shows old input.
void AccountPropertyPage::CloseEdit() {
    name_->Load(QString());
    password_->Load(QString());
    activity_->setCurrentIndex(-1);
    level_->setCurrentIndex(-1);
    CloseEditGroup();
}

}  // namespace config
