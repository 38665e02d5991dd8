#include "config/gui/ConfigMessage.h"

#include <QMessageBox>
#include <QPointer>

#include <utility>

#include "gui/StringText.h"

namespace config {

namespace {

// GUI thread only, like the boxes themselves.
ConfigMessageHook& Hook() {
    static ConfigMessageHook hook;
    return hook;
}

}  // namespace

void ShowConfigMessage(QWidget* parent, const QString& text) {
    if (Hook()) {
        Hook()(text);
        return;
    }
    // The box's loop lets other windows work; its parent may be deleted in it, and the box with it.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box->exec();
    delete box.data();
}

void ShowConfigMessage(QWidget* parent, unsigned stringId) { ShowConfigMessage(parent, session::LoadText(stringId)); }

ConfigMessageHook SetConfigMessageHook(ConfigMessageHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace config
