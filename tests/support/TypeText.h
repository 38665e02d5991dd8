#pragma once
// Types a text into a widget key by key, as a person would.

#include <QChar>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testutil {

// A character no key names (a Polish or Cyrillic letter) comes as the key's text.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace testutil
