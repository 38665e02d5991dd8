/*
 * Runs the device search window. A broadcast search on a worker reports replies, which fill a list
 * newest first and the detail fields, and the operator can then push a new IP setting or a reset
 * to the selected device. The Port class is the worker's way back: it queues each report onto the
 * dialog's thread, so the handlers here run there. m_form holds the results, the selection and the
 * fields, while the dialog mirrors them into widgets. SetSearching, SetIdle and SetExchanging
 * decide which controls are usable in each phase. The search starts on the first show and is
 * stopped by done() and the destructor.
 */
#include "session/gui/DeviceSearchDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "session/gui/ConfirmAuthorityDialog.h"
#include "gui/DataExchangePrompts.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"

namespace session {

namespace {

constexpr unsigned kFirstColumnText = 3022;  // 3022-3026: the list's column titles
// Pixel widths in column order, matched by index to the titles loaded below.
constexpr int kColumnWidths[kSearchColumnCount] = {120, 130, 60, 100, 90};
constexpr unsigned kSearchWords = 3028;      // "searching" and "search stopped", one per line
// Highest web port the fields accept; ReadFields refuses anything above it with the range prompt.
constexpr int kMaxWebPort = 9999;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Hands the search's reports, made on its worker thread, to the dialog's thread.
class DeviceSearchDialog::Port : public DeviceSearchPort {
public:
    // A plain pointer: the dialog owns the port through m_port, so the dialog outlives it.
    explicit Port(DeviceSearchDialog* dialog) : m_dialog(dialog) {}

    // Each override copies its arguments into the lambda, so the queued call does not depend on
    // the worker's values still existing when it runs.
    void ShowMessageBox(unsigned id) override {
        Post([d = m_dialog, id] { d->ShowMessageId(id); });
    }
    void ShowMessageText(const std::string& text) override {
        Post([d = m_dialog, text] { d->ShowMessage(FromStd(text)); });
    }
    void DeviceReplied(const SearchRecord& reply) override {
        Post([d = m_dialog, reply] { d->OnDeviceReplied(reply); });
    }
    void SearchStopped(bool listened) override {
        Post([d = m_dialog, listened] { d->OnSearchStopped(listened); });
    }
    void ExchangeFinished(const ExchangeOutcome& outcome) override {
        Post([d = m_dialog, outcome] { d->OnExchangeFinished(outcome); });
    }

private:
    template <class F>
    void Post(F call) {
        // The dialog as context: a call still queued when it goes is dropped.
        QMetaObject::invokeMethod(m_dialog, std::move(call), Qt::QueuedConnection);
    }

    DeviceSearchDialog* m_dialog;
};

// m_form gets the last MAC bytes so it can mark the previous device; m_search is built after
// m_port, which it is given by reference.
DeviceSearchDialog::DeviceSearchDialog(QWidget* parent, DeviceSearchOptions options)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_options(std::move(options)),
      m_form(m_options.lastMac1, m_options.lastMac2),
      m_list(new QTreeWidget(this)),
      m_editIpAddress(new QLineEdit(this)),
      m_editMacAddress(new QLineEdit(this)),
      m_editSubnetMask(new QLineEdit(this)),
      m_editGateway(new QLineEdit(this)),
      m_editDnsServer(new QLineEdit(this)),
      m_editWebPort(new QLineEdit(this)),
      m_btnSearchAgain(new QPushButton(QStringLiteral("SZUKAJ PONOWNIE"), this)),
      m_btnApply(new QPushButton(QStringLiteral("ZASTOSUJ"), this)),
      m_btnDefaults(new QPushButton(QStringLiteral("USTAW DOMYŚLNE"), this)),
      m_btnOk(new QPushButton(QStringLiteral("OK"), this)),
      m_timer(new QTimer(this)),
      m_port(std::make_unique<Port>(this)),
      m_search(std::make_unique<DeviceSearch>(*m_port, m_options.endpoints, m_options.timing)) {
    setWindowTitle(QStringLiteral("WYSZUKIWANIE"));

    m_list->setObjectName(QStringLiteral("deviceList"));
    m_list->setColumnCount(static_cast<int>(kSearchColumnCount));
    QStringList titles;
    // Titles come from consecutive string ids starting at kFirstColumnText, one per column.
    for (unsigned i = 0; i < kSearchColumnCount; ++i)
        titles << LoadText(kFirstColumnText + i);
    m_list->setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(kSearchColumnCount); ++i)
        m_list->setColumnWidth(i, kColumnWidths[i]);
    // A flat list: no root decoration or expansion, one row per device.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumWidth(520);

    m_editIpAddress->setObjectName(QStringLiteral("ipAddress"));
    m_editMacAddress->setObjectName(QStringLiteral("macAddress"));
    m_editSubnetMask->setObjectName(QStringLiteral("subnetMask"));
    m_editGateway->setObjectName(QStringLiteral("gateway"));
    m_editDnsServer->setObjectName(QStringLiteral("dnsServer"));
    m_editWebPort->setObjectName(QStringLiteral("webPort"));
    m_editIpAddress->setMaxLength(16);
    m_editMacAddress->setMaxLength(18);
    // The MAC is shown but never typed into; ReadFields still copies it back into the form.
    m_editMacAddress->setReadOnly(true);
    // Digits only; an empty text passes this validator, so the range and the empty case are
    // checked later in ReadFields.
    m_editWebPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_editWebPort));
    m_editWebPort->setText(QStringLiteral("0"));

    m_btnSearchAgain->setObjectName(QStringLiteral("searchAgain"));
    m_btnApply->setObjectName(QStringLiteral("apply"));
    m_btnDefaults->setObjectName(QStringLiteral("setDefaults"));
    m_btnOk->setObjectName(QStringLiteral("ok"));
    m_btnOk->setDefault(true);

    auto* listGroup = new QGroupBox(QStringLiteral("Lista urządzeń"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_list);

    auto* detailGroup = new QGroupBox(QStringLiteral("Informacje szczegółowe"), this);
    auto* details = new QGridLayout(detailGroup);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Adres IP :", m_editIpAddress},       {"Adres Mac :", m_editMacAddress},
        {"Maska podsieci :", m_editSubnetMask}, {"Brama sieciowa :", m_editGateway},
        {"Server DNS :", m_editDnsServer},     {"Port Web :", m_editWebPort},
    };
    // Two label-field pairs per grid row: entry n goes to row n/2, its label to column (n%2)*2 and
    // its field one column further; e.g. the third, subnet mask, lands on row 1, columns 0 and 1.
    int row = 0;
    for (const auto& [label, edit] : rows) {
        details->addWidget(new QLabel(QString::fromUtf8(label), detailGroup), row / 2, (row % 2) * 2);
        details->addWidget(edit, row / 2, (row % 2) * 2 + 1);
        ++row;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSearchAgain);
    buttons->addWidget(m_btnApply);
    buttons->addWidget(m_btnDefaults);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);

    auto* layout = new QVBoxLayout(this);
    // Stretch 1: the list takes all spare height when the window grows.
    layout->addWidget(listGroup, 1);
    layout->addWidget(detailGroup);
    layout->addLayout(buttons);

    connect(m_btnSearchAgain, &QPushButton::clicked, this, &DeviceSearchDialog::OnSearchAgain);
    // Both buttons share OnNetworkChange; the kind decides whether the typed fields are read.
    connect(m_btnApply, &QPushButton::clicked, this, [this] { OnNetworkChange(NetworkChange::SetIp); });
    connect(m_btnDefaults, &QPushButton::clicked, this, [this] { OnNetworkChange(NetworkChange::Reset); });
    connect(m_btnOk, &QPushButton::clicked, this, &DeviceSearchDialog::accept);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &DeviceSearchDialog::OnItemChanged);
    connect(m_timer, &QTimer::timeout, this, &DeviceSearchDialog::OnTimer);
    // One animation frame per tick; StartSearch starts the timer and OnSearchStopped stops it.
    m_timer->setInterval(static_cast<int>(m_options.timing.searchAnimationPeriod.count()));

    // The default hooks run nested boxes through gui::ExecBox and gui::ExecDialog; the credentials
    // hook gives nullopt unless the confirmation dialog was accepted.
    m_showMessage = [this](const QString& text) {
        gui::ExecBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, this);
    };
    m_askCredentials = [this]() -> std::optional<SearchCredentials> {
        ConfirmAuthorityDialog confirm(this);
        if (gui::ExecDialog(confirm) != QDialog::Accepted)
            return std::nullopt;
        return SearchCredentials{confirm.UserName(), confirm.Password()};
    };
    // Everything starts disabled, so nothing is usable before the first stop.
    SetSearching();
}

DeviceSearchDialog::~DeviceSearchDialog() {
    // Also covers a dialog destroyed without done(), stopping the worker while m_search and m_port
    // still exist.
    m_search->Stop();
}

void DeviceSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Guarded so a second show does not start another search; OnSearchAgain is the way to search
    // again.
    if (!m_bStarted) {
        m_bStarted = true;
        StartSearch();
    }
}

QString DeviceSearchDialog::SearchWord(int which) {
    // An index past the last line gives an empty title instead of failing.
    const QStringList words = LoadText(kSearchWords).split(QLatin1Char('\n'));
    return which < words.size() ? words[which] : QString();
}

void DeviceSearchDialog::StartSearch() {
    // Resets the dots so each search's animation begins with one dot.
    m_nAnimationStep = 0;
    SetSearching();
    m_timer->start();
    // When the search cannot start, the same stop path runs with listened false, which leaves only
    // OK enabled.
    if (!m_search->StartSearch()) {
        ShowMessageId(kSearchCannotListenMessage);
        OnSearchStopped(false);
    }
}

void DeviceSearchDialog::OnSearchAgain() {
    // The rows and the form's results are cleared together, because row positions are mapped onto
    // result indices.
    m_list->clear();
    m_form.ClearResults();
    StartSearch();
}

void DeviceSearchDialog::OnTimer() {
    // Steps 0, 1, 2 and 3 give one to four dots, and step 4 starts again at one.
    const int dots = m_nAnimationStep % 4 + 1;
    setWindowTitle(QStringLiteral(" %1 %2").arg(SearchWord(0), QString(dots, QLatin1Char('.'))));
    ++m_nAnimationStep;
}

void DeviceSearchDialog::OnDeviceReplied(const SearchRecord& reply) {
    const SearchResultNode& node = m_form.AddReply(reply);
    auto* item = new QTreeWidgetItem;
    const auto texts = SearchRowTexts(node);
    for (std::size_t i = 0; i < texts.size(); ++i)
        item->setText(static_cast<int>(i), FromStd(texts[i]));
    // Newest first: row 0 is the latest reply, so row r holds result Count()-1-r, which
    // OnExchangeFinished relies on.
    m_list->insertTopLevelItem(0, item);
    // The latest reply shows in the (still disabled) fields while the search runs.
    DeviceNetworkFields shown;
    shown.ipAddress = node.ipAddress;
    shown.macAddress = node.macAddress;
    shown.subnetMask = node.subnetMask;
    shown.gateway = node.gateway;
    shown.dnsServer = node.dnsServer;
    shown.webPort = static_cast<int>(node.webPort);
    WriteFields(shown);
}

void DeviceSearchDialog::OnSearchStopped(bool listened) {
    // The title shows the stopped word whatever the reason for the stop.
    m_timer->stop();
    setWindowTitle(SearchWord(1));
    if (listened)
        SetIdle();
    else
        m_btnOk->setEnabled(true);  // message 4006 asked to close and try again
}

void DeviceSearchDialog::OnItemChanged() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;  // the last selection stays in force
    // A nonzero return from SelectRow is a message id; the fields then keep what they showed and
    // stay as enabled as they were.
    if (const unsigned message = m_form.SelectRow(m_list->indexOfTopLevelItem(selected.first()))) {
        ShowMessageId(message);
        return;
    }
    WriteFields(m_form.Fields());
    // The fields become editable only once a row is selected without refusal.
    EnableEdits(true);
}

void DeviceSearchDialog::OnNetworkChange(NetworkChange kind) {
    // The checks run in order: a selection exists, the typed fields are valid (change only), the
    // target is acceptable, then the credentials; each refusal shows its message and sends
    // nothing.
    if (const unsigned message = m_form.CheckSelection())
        return ShowMessageId(message);
    // A change sends what the operator typed; a reset the fields as last read.
    if (kind == NetworkChange::SetIp && !ReadFields())
        return;
    if (const unsigned message = m_form.CheckTarget())
        return ShowMessageId(message);
    // Asked only once every check before it has passed.
    const std::optional<SearchCredentials> credentials = m_askCredentials();
    // Cancelled, or the run or this dialog ended while they were asked: nothing goes out.
    if (!credentials || gui::Ended(this))
        return;
    if (const unsigned message = m_form.AcceptCredentials(kind, credentials->userName, credentials->password))
        return ShowMessageId(message);
    // Disabled before the exchange starts, so the list and OK cannot change the selection until
    // OnExchangeFinished.
    SetExchanging();
    if (!m_search->StartExchange(kind, m_form.ChangeRequest(kind))) {
        // A socket that cannot be opened is reported as an outcome at the NoSocket stage, then the
        // dialog returns to idle.
        ShowMessageId(ExchangeMessage({kind, ExchangeOutcome::Stage::NoSocket, 0}));
        SetIdle();
    }
}

void DeviceSearchDialog::OnExchangeFinished(const ExchangeOutcome& outcome) {
    // Captured before ApplyOutcome runs, so the row refreshed is the one the exchange was about.
    const int index = m_form.SelectedResult();
    if (m_form.ApplyOutcome(outcome)) {
        // Maps the result index to its row, newest first; e.g. with 5 results, index 1 is row 3. A
        // missing row is skipped.
        if (QTreeWidgetItem* row = m_list->topLevelItem(m_form.Results().Count() - 1 - index)) {
            const auto texts = SearchRowTexts(*m_form.Results().Find(index));
            for (std::size_t i = 0; i < texts.size(); ++i)
                row->setText(static_cast<int>(i), FromStd(texts[i]));
        }
    }
    // Back to idle whatever the outcome.
    SetIdle();
}

void DeviceSearchDialog::SetSearching() {
    for (QWidget* w : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_btnSearchAgain),
                       static_cast<QWidget*>(m_btnApply), static_cast<QWidget*>(m_btnDefaults),
                       static_cast<QWidget*>(m_btnOk)})
        w->setEnabled(false);
    EnableEdits(false);
}

void DeviceSearchDialog::SetIdle() {
    for (QWidget* w : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_btnSearchAgain),
                       static_cast<QWidget*>(m_btnApply), static_cast<QWidget*>(m_btnDefaults),
                       static_cast<QWidget*>(m_btnOk)})
        w->setEnabled(true);
    // The fields follow whether the form still has a selected result, so a fresh list with no
    // selection leaves them disabled.
    EnableEdits(m_form.Results().Find(m_form.SelectedResult()) != nullptr);
}

void DeviceSearchDialog::SetExchanging() {
    // The exchange runs on the worker; nothing that reads the list or ends the
    // dialog is usable until its answer is in.
    SetSearching();
}

void DeviceSearchDialog::EnableEdits(bool enable) {
    for (QLineEdit* edit : {m_editIpAddress, m_editMacAddress, m_editSubnetMask, m_editGateway,
                            m_editDnsServer, m_editWebPort})
        edit->setEnabled(enable);
}

void DeviceSearchDialog::WriteFields(const DeviceNetworkFields& f) {
    m_editIpAddress->setText(FromStd(f.ipAddress));
    m_editMacAddress->setText(FromStd(f.macAddress));
    m_editSubnetMask->setText(FromStd(f.subnetMask));
    m_editGateway->setText(FromStd(f.gateway));
    m_editDnsServer->setText(FromStd(f.dnsServer));
    m_editWebPort->setText(QString::number(f.webPort));
}

bool DeviceSearchDialog::ReadFields() {
    // Writes straight into the form's fields, so the text ones are stored even when the port check
    // then fails.
    DeviceNetworkFields& f = m_form.Fields();
    f.ipAddress = m_editIpAddress->text().toStdString();
    f.macAddress = m_editMacAddress->text().toStdString();
    f.subnetMask = m_editSubnetMask->text().toStdString();
    f.gateway = m_editGateway->text().toStdString();
    f.dnsServer = m_editDnsServer->text().toStdString();
    bool isNumber = false;
    // An empty field fails as no number, and e.g. 12345 fails as above kMaxWebPort.
    const int port = m_editWebPort->text().toInt(&isNumber);
    if (!isNumber || port < 0 || port > kMaxWebPort) {
        ShowMessage(gui::IntegerRangePrompt(0, kMaxWebPort));
        m_editWebPort->setFocus();
        return false;
    }
    f.webPort = port;
    return true;
}

void DeviceSearchDialog::ShowMessage(const QString& text) {
    m_showMessage(text);
}

void DeviceSearchDialog::ShowMessageId(unsigned id) {
    ShowMessage(LoadText(id));
}

void DeviceSearchDialog::accept() {
    // OK validates the fields as a change does; a bad port keeps the dialog open and chooses
    // nothing.
    if (!ReadFields())
        return;
    m_form.ChooseSelected();
    QDialog::accept();
}

void DeviceSearchDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // swallowed here, so it reaches no other window
        return;
    }
    QDialog::keyPressEvent(event);
}

void DeviceSearchDialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; done() and reject() are unaffected.
    event->ignore();
}

void DeviceSearchDialog::done(int result) {
    // Stopped before QDialog::done hands control back to the caller.
    m_search->Stop();
    QDialog::done(result);
}

DeviceSearchChoice RunDeviceSearch(QWidget* parent, const DeviceSearchOptions& options) {
    DeviceSearchDialog dialog(parent, options);
    // An end inside it chooses nothing, whatever was selected.
    if (!gui::ExecDialog(dialog))
        return {};
    return dialog.Choice();
}

}  // namespace session
