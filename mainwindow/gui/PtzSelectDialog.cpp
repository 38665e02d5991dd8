/*
 * Builds the PTZ number dialog by hand at fixed positions multiplied by the DPI factor, and turns
 * OK into a parsed number. The constructor lays out the label, number box and three buttons, keeps
 * typing to digits and prefills the number one above the current ordinal. OnOK accepts only a
 * complete int parse of the trimmed text: it stores it in m_nPtzNumber and ends with kPtzSelectOk,
 * and on anything else it shows the integer prompt and keeps the dialog open with the box
 * selected.
 */
#include "mainwindow/gui/PtzSelectDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <charconv>
#include <string>

#include "gui/DataExchangePrompts.h"
#include "gui/NestedLoop.h"
#include "gui/StringText.h"
#include "mainwindow/control/PtzSelection.h"
#include "session/DeviceFamily.h"

namespace session {

namespace {

constexpr std::uint16_t kExitTipId = 3204;

}  // namespace

PtzSelectDialog::PtzSelectDialog(bool masterCurrent, int ordinal, float dpiScale, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select PTZ device"));
    // Each value is multiplied by dpiScale and truncated; at 1.5 the number box (92, 10, 60, 24)
    // becomes (138, 15, 90, 36).
    auto scaled = [dpiScale](int x, int y, int w, int h) {
        return QRect(static_cast<int>(x * dpiScale), static_cast<int>(y * dpiScale), static_cast<int>(w * dpiScale),
                     static_cast<int>(h * dpiScale));
    };
    auto* choose = new QLabel(QString::fromUtf8("WYBÓR NR :"), this);
    choose->setGeometry(scaled(10, 12, 80, 22));
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(scaled(92, 10, 60, 24));
    auto* ptz = new QLabel(QStringLiteral("PTZ"), this);
    ptz->setGeometry(scaled(160, 12, 40, 22));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setGeometry(scaled(10, 42, 80, 37));
    m_cancel = new QPushButton(QStringLiteral("ANULUJ"), this);
    m_cancel->setGeometry(scaled(91, 42, 80, 37));
    m_exit = new QPushButton(QString::fromUtf8("WYJŚCIE"), this);
    m_exit->setGeometry(scaled(172, 42, 98, 37));
    m_exit->setToolTip(LoadText(kExitTipId));
    // At 1.25 the 280 x 90 dialog becomes 350 x 112, since 112.5 is truncated.
    setFixedSize(scaled(0, 0, 280, 90).size());
    // With the master current there is nothing to exit to, so Exit goes and ANULUJ moves into
    // Exit's wider slot at the right.
    if (masterCurrent) {
        m_exit->hide();
        m_cancel->setGeometry(scaled(172, 42, 98, 37));
    }
    m_ok->setDefault(true);
    // Digits only, as the person types.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        std::string digits = text.toStdString();
        FilterNumericText(digits, 1);
        // The text is set back only when the filter changed it, because setText would otherwise
        // move the cursor on every keystroke.
        if (QString::fromStdString(digits) != text)
            m_edit->setText(QString::fromStdString(digits));
    });
    // Ordinal 0 shows "1".
    m_nPtzNumber = ordinal + 1;
    m_edit->setText(QString::number(m_nPtzNumber));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(mainwindow::kPtzSelectCancel); });
    connect(m_exit, &QPushButton::clicked, this, [this] { done(mainwindow::kPtzSelectExit); });
}

void PtzSelectDialog::OnOK() {
    const std::string text = m_edit->text().trimmed().toStdString();
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Each failing case is caught here: empty text, a value outside int (from_chars reports
    // result_out_of_range for "99999999999"), and trailing characters ("12a" stops at 'a', so end
    // is short of the text's end). Surrounding spaces were trimmed, so " 7 " parses as 7.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        const QString prompt = QString::fromLatin1(gui::kIntegerPromptText);
        if (m_showMessage)
            m_showMessage(prompt);
        else if (!gui::ExecBox(QMessageBox::Warning, windowTitle(), prompt, QMessageBox::Ok, this))
            return;  // this dialog ended with its owner or the run
        // Focus and selection return to the box so the next typing replaces the rejected text.
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // The number is stored only after a full parse, so a rejected OK leaves the earlier value in
    // m_nPtzNumber.
    m_nPtzNumber = number;
    done(mainwindow::kPtzSelectOk);
}

}  // namespace session
