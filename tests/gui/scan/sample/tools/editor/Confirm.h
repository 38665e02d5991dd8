#pragma once
// A dialog with an exec() override: its base's exec() is its own loop, any
// other exec() inside it a loop of its own.
#include <QDialog>
#include <QMessageBox>

class Confirm : public QDialog {
public:
    int exec() override;

private:
    QDialog* other_ = nullptr;
    QMessageBox* box_ = nullptr;
};
