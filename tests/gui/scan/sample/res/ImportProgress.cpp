// A modal progress dialog: every setValue() handles the waiting events.
#include <QProgressDialog>  // planted: a modal QProgressDialog

void Import(QWidget* parent, int files) {
    QProgressDialog progress(QStringLiteral("Importing"), QStringLiteral("Cancel"), 0, files, parent);  // planted: a modal QProgressDialog
    progress.setWindowModality(Qt::WindowModal);
    for (int i = 0; i < files; ++i)
        progress.setValue(i);
}

void KeepDrawn() {
    QCoreApplication::processEvents();  // planted: the events pumped in res/
}
