#include "recording/gui/ImageFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QThread>

#include <atomic>
#include <memory>
#include <stop_token>

#include "gui/NestedLoop.h"
#include "platform/SyncObjects.h"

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
    return [](std::stop_token stop) -> std::optional<std::string> {
        auto* app = QCoreApplication::instance();
        if (!app)
            return std::nullopt;
        if (QThread::currentThread() == app->thread())
            return AskOnGuiThread();
        // Another thread waits for the GUI thread's answer, but never past its
        // stop: the GUI thread may be waiting for that thread to end (the
        // progress dialog's close joins it), and would never answer. A question
        // given up before the GUI thread reaches it shows nothing.
        struct Pending {
            platform::Event answered{platform::Event::ResetMode::Manual};
            std::atomic<bool> givenUp{false};
            std::optional<std::string> answer;
        };
        auto pending = std::make_shared<Pending>();
        QMetaObject::invokeMethod(
            app,
            [pending] {
                if (pending->givenUp)
                    return;
                pending->answer = AskOnGuiThread();
                pending->answered.Set();
            },
            Qt::QueuedConnection);
        if (pending->answered.Wait(platform::kInfinite, stop))
            return pending->answer;
        pending->givenUp = true;
        return std::nullopt;
    };
}

}  // namespace recording
