#pragma once
// The message boxes of the configuration sheet and its pages: a string-table
// text with an OK button. Tests take the texts through the hook instead.

#include <QString>

#include <functional>

class QWidget;

namespace config {

// Shows the box over `parent`. False when the parent or the run ended before
// or inside it: the caller then goes on to nothing (no signal, no send, no
// further box).
bool ShowConfigMessage(QWidget* parent, const QString& text);
bool ShowConfigMessage(QWidget* parent, unsigned stringId);

// Replaces the box with the hook (none: the box again); returns the previous hook.
using ConfigMessageHook = std::function<void(const QString&)>;
ConfigMessageHook SetConfigMessageHook(ConfigMessageHook hook);

}  // namespace config
