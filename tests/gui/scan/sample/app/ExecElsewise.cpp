// A dialog's exec() reached without a call written as one.
#include <QDialog>
#include <QMetaObject>
#include <QPushButton>

#include <functional>

void RunThroughInvoke(QDialog& dialog) {
    std::invoke(&QDialog::exec, dialog);  // planted: &QDialog::exec through std::invoke
}

void RunThroughAMemberPointer(QDialog& dialog) {
    int (QDialog::*run)() = &QDialog::exec;  // planted: &QDialog::exec in a member pointer
    (dialog.*run)();
}

void RunOnAClick(QPushButton* button, QDialog* dialog) {
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::exec);  // planted: &QDialog::exec as a slot
}

void RunByName(QDialog* dialog) {
    QMetaObject::invokeMethod(dialog, "exec", Qt::QueuedConnection);  // planted: "exec" by name
}

void RunByAJoinedName(QDialog* dialog) {
    QMetaObject::invokeMethod(dialog, "ex" "ec");  // planted: "exec" by name, in two texts
}

void RunBySignature(QDialog* dialog) {
    const int index = dialog->metaObject()->indexOfMethod("exec()");  // planted: "exec()" by its signature
    dialog->metaObject()->method(index).invoke(dialog);
}
