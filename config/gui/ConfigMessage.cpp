#include "config/gui/ConfigMessage.h"

#include <QMessageBox>
#include <QPointer>

#include <utility>

#include "gui/NestedLoop.h"
#include "gui/StringText.h"

namespace config {

namespace {

// GUI thread only, like the boxes themselves.
ConfigMessageHook& Hook() {
    static ConfigMessageHook hook;
    return hook;
}

}  // namespace

bool ShowConfigMessage(QWidget* parent, const QString& text) {
    if (Hook()) {
        const QPointer<QWidget> owner(parent);
        Hook()(text);
        // The hook may end the run or the window as the box's loop would.
        return parent ? !gui::Ended(owner) : !gui::RunEnding();
    }
    return gui::ExecBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent).has_value();
}

bool ShowConfigMessage(QWidget* parent, unsigned stringId) {
    return ShowConfigMessage(parent, session::LoadText(stringId));
}

ConfigMessageHook SetConfigMessageHook(ConfigMessageHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace config
