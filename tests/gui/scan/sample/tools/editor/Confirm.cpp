#include "Confirm.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

int Confirm::exec() {
    other_->QDialog::exec();  // planted: another dialog's exec, qualified, in an exec() override
    box_ -> QMessageBox::exec();  // planted: a box's exec, qualified, in an exec() override
    QMenu::exec(actions(), QCursor::pos());  // planted: the menu's static exec in an exec() override
    QCoreApplication::exec();  // planted: the application's loop in an exec() override
    return QDialog::exec();
}

class Sheet : public QDialog {
public:
    int exec() override {
        QApplication::exec();  // planted: the application's loop in an inline exec() override
        return QDialog::exec();
    }
};
