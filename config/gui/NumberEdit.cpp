/*
 * A line edit that holds a number under its Rules. Load shows the device's value without checks
 * and resets the edited state. Each keystroke is filtered and clamped above the range, while the
 * low bound and emptiness are checked only when editing finishes after a change. Exchange is the
 * strict read used at data exchange time.
 */
#include "config/gui/NumberEdit.h"

#include <QSignalBlocker>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/gui/ConfigMessage.h"
#include "session/DeviceFamily.h"

namespace config {

NumberEdit::NumberEdit(Rules rules, QWidget* parent) : QLineEdit(parent), rules_(rules) {
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::OnTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::OnEditingFinished);
}

void NumberEdit::Load(std::int64_t value) {
    loaded_ = value;
    edited_ = false;
    Show(value);
}

std::optional<std::int64_t> NumberEdit::Value() const {
    const std::string digits = text().toStdString();
    // A lone minus is not yet a number.
    if (digits.empty() || digits == "-")
        return std::nullopt;
    try {
        return std::stoll(digits);
    } catch (...) {
        // Any parse failure reads as the maximum, which OnTextEdited then clamps.
        return rules_.max;  // more digits than any field holds
    }
}

std::optional<std::int64_t> NumberEdit::Exchange() {
    const std::string digits = text().toStdString();
    std::optional<std::int64_t> value;
    bool outOfRange = false;
    try {
        std::size_t used = 0;
        const long long parsed = std::stoll(digits, &used);
        // The whole text must parse: "12x" uses 2 of its 3 characters and gives nothing.
        if (used == digits.size())
            value = parsed;
    } catch (const std::out_of_range&) {
        outOfRange = true;
    } catch (const std::invalid_argument&) {
    }
    // For example, with min 0 and max 255, "300" is refused and shows the range prompt.
    if (value && rules_.rangeOnExchange && (*value < rules_.min || *value > rules_.max)) {
        outOfRange = true;
        value.reset();
    }
    if (value)
        return value;
    setFocus();
    selectAll();
    // Without rangeOnExchange, even an overflowing value gets the plain integer prompt.
    ShowConfigMessage(this, outOfRange && rules_.rangeOnExchange ? IntegerRangePrompt(rules_.min, rules_.max)
                                                                 : QString::fromLatin1(kIntegerPromptText));
    return std::nullopt;
}

void NumberEdit::Show(std::int64_t value) {
    // Text set by the code emits none of this field's signals.
    const QSignalBlocker block(this);
    setText(QString::number(value));
}

void NumberEdit::OnTextEdited(const QString& typed) {
    edited_ = true;
    std::string text = typed.toStdString();
    session::FilterNumericText(text, rules_.filterMode);
    const QString filtered = QString::fromStdString(text);
    if (filtered != typed) {
        // The cursor moves back by the number of characters removed; for example, "1a2" with the
        // cursor at 3 becomes "12" with the cursor at 2.
        const int cursor = std::max(0, cursorPosition() - int(typed.size() - filtered.size()));
        const QSignalBlocker block(this);
        setText(filtered);
        setCursorPosition(std::min(cursor, int(filtered.size())));
    }
    // Above the range is clear at once; below it only when the person is done typing.
    if (const auto value = Value(); value && *value > rules_.max && !rules_.rangeOnExchange) {
        if (rules_.rangeMessage) {
            Show(rules_.fallback.value_or(rules_.max));
            if (!ShowConfigMessage(this, rules_.rangeMessage))
                return;  // the page ended inside the box: nothing follows the edit
        } else {
            Show(rules_.max);
        }
    }
    emit ValueEdited();
}

void NumberEdit::OnEditingFinished() {
    // An untouched field is not checked, so a loaded value below min stays as it is.
    if (!edited_)
        return;
    const auto value = Value();
    if (!value) {
        if (rules_.emptyMessage) {
            // Without an empty message, an emptied field simply stays empty.
            Show(loaded_.value_or(rules_.min));
            if (ShowConfigMessage(this, rules_.emptyMessage))
                emit ValueEdited();
        }
        return;
    }
    if (*value < rules_.min && !rules_.rangeOnExchange) {
        // For example, with min 1 and 0 typed: with a range message the field shows lowFallback,
        // else fallback, else min; without one it shows min.
        Show(rules_.rangeMessage ? rules_.lowFallback.value_or(rules_.fallback.value_or(rules_.min)) : rules_.min);
        if (rules_.rangeMessage && !ShowConfigMessage(this, rules_.rangeMessage))
            return;
        emit ValueEdited();
    }
}

}  // namespace config
