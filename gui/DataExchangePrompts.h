#pragma once
// The prompts for a number field that a window's data exchange cannot take:
// one wording for every window.

#include <QString>

#include <cstdint>

namespace gui {

inline constexpr const char* kIntegerPromptText = "Please enter an integer.";

inline QString IntegerRangePrompt(std::int64_t min, std::int64_t max) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

}  // namespace gui
