// Tests start loops of their own; the scan does not read this folder.
void Drive(QDialog& dialog) {
    dialog.exec();
    QCoreApplication::processEvents();
}
