#include "recording/gui/ImageFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QThread>

#include "gui/NestedLoop.h"

namespace recording {
namespace {

QPointer<QWidget>& Owner() {
    static QPointer<QWidget> owner;
    return owner;
}

std::optional<std::string> AskOnGuiThread() {
    QFileDialog dialog(nullptr, {}, QStringLiteral("Image.iso"), QStringLiteral("Image Files (*.iso);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing image is a disc that gets one more session, so no overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const std::optional<int> result = gui::ExecDialog(dialog, Owner().data());
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QString file = dialog.selectedFiles().value(0);
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

}  // namespace

ImageFileOwner::ImageFileOwner(QWidget* owner) : previous_(Owner()) { Owner() = owner; }

ImageFileOwner::~ImageFileOwner() { Owner() = previous_; }

ImageFileQuestion ImageFileDialogQuestion() {
    return [] {
        auto* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            return app ? AskOnGuiThread() : std::nullopt;
        std::optional<std::string> answer;
        QMetaObject::invokeMethod(app, [&answer] { answer = AskOnGuiThread(); }, Qt::BlockingQueuedConnection);
        return answer;
    };
}

}  // namespace recording
