// The toolkit's static colour and font dialogs: each runs a loop of its own.
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>

QColor PickColour(QWidget* parent) {
    return QColorDialog::getColor(Qt::white, parent);  // planted: QColorDialog::getColor
}

QFont PickFont(QWidget* parent) {
    bool ok = false;
    return QFontDialog::getFont(&ok, parent);  // planted: QFontDialog::getFont
}

QColor PickAgain(QWidget* parent) {
    // Through a pointer to the static function.
    const auto pick = &QColorDialog::getColor;  // planted: a pointer to QColorDialog::getColor
    return pick(Qt::black, parent, {}, {});
}

void SayTheSkinIsMissing(QWidget* parent) {
    QMessageBox::warning(parent, QStringLiteral("quenlo"), QStringLiteral("BMP/"));  // planted: a static box in skins/
}
