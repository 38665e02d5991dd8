#pragma once
// The image-file drive's question as a file dialog on the GUI thread.

#include <QPointer>

#include "recording/backup/CdBackupWriter.h"

class QWidget;

namespace recording {

// Asks for the image file ("Image.iso" by default, ISO images listed); on
// another thread the caller waits while the GUI thread shows the dialog, or
// until its stop is requested (then with no answer). The
// dialog has no parent: it runs as a loop of the window that holds an
// ImageFileOwner at the time, so that window's end (or the run's) ends it,
// and an ended dialog answers as its Cancel does.
ImageFileQuestion ImageFileDialogQuestion();

// While it lives, the image-file dialog belongs to `owner` (the backup page
// preparing a disc or running its download). GUI thread only.
class ImageFileOwner {
public:
    explicit ImageFileOwner(QWidget* owner);
    ~ImageFileOwner();
    ImageFileOwner(const ImageFileOwner&) = delete;
    ImageFileOwner& operator=(const ImageFileOwner&) = delete;

private:
    QPointer<QWidget> previous_;
};

}  // namespace recording
