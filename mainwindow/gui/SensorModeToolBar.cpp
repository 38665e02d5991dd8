/*
 * A frameless, round-cornered tool window of sensor buttons built from the kSensorButtons table:
 * mode buttons and mirror buttons. The mode buttons light the frame mode last reported through
 * OnPostSensorMode, not the one last clicked. A click builds a job for the device-command worker.
 * Its answer comes back on the GUI thread, where a failure is told to the operator before
 * requestFinished reports the result. Enter and Esc are swallowed so the keyboard never closes the
 * bar.
 */
#include "mainwindow/gui/SensorModeToolBar.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/SkinPicture.h"
#include "gui/StringText.h"
#include "gui/VtxButton.h"
#include "session/AppData.h"

namespace mainwindow {

using session::CVtxButton;

namespace {

constexpr int kButtonSize = 30;
// The drawn buttons' captions where their pictures are missing.
constexpr const char* kCaptions[] = {"1", "LT", "RT", "LB", "RB", "CN", "H", "V"};

}  // namespace

SensorModeToolBar::SensorModeToolBar(session::AppData& app, platform::Timing timing, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), app_(app), timing_(timing) {
    setFixedSize(kSensorBarWidth, kSensorBarHeight);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, kSensorBarWidth, kSensorBarHeight), 5, 5);
    // The rounded path becomes a mask, so the 5-pixel corners are neither painted nor clickable.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    const auto folder = session::ProgramFolderOf(app_);
    background_ = session::LoadSkinPicture(folder, kSensorBarBackground);
    // Every button is made whatever pictures there are: a missing one is drawn in place.
    for (std::size_t i = 0; i < kSensorButtons.size(); ++i) {
        const SensorButtonRow& row = kSensorButtons[i];
        auto* button = new CVtxButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(row.id));
        button->setGeometry(row.x, row.y, kButtonSize, kButtonSize);
        button->setToolTip(session::LoadText(row.id));
        // kCaptions is indexed with the table's index, so it must hold a caption for every
        // kSensorButtons row, in the same order.
        button->setText(QString::fromLatin1(kCaptions[i]));
        if (row.mirror) {
            // A mirror button is a plain push button with up, down and down pictures.
            button->LoadButtonBitmap(folder, row.up, row.down, row.down, CVtxButton::VTX_PUSH);
        } else {
            // A mode button gets one picture pair per image state, so SetImageState(0) shows its
            // up picture and SetImageState(1) its down picture.
            const CVtxButton::StatePair pairs[] = {{row.up, row.up}, {row.down, row.down}};
            button->LoadButtonBitmap(folder, pairs, CVtxButton::VTX_STATE_CLICK);
        }
        // The lambda captures the table row itself, not a copy, so OnButton reads the row's id and
        // mirror flag from the table.
        connect(button, &QAbstractButton::clicked, this, [this, &row] { OnButton(row); });
        buttons_[i] = button;
    }
    UpdateModeButtons();
}

CVtxButton* SensorModeToolBar::Button(std::uint16_t id) const {
    // The id is promoted to int before the subtraction, so an id below kFirstSensorButton goes
    // negative and wraps in the cast. The >= test rejects it before the index is used;
    // kFirstSensorButton + 2 gives buttons_[2].
    const std::size_t i = static_cast<std::size_t>(id - kFirstSensorButton);
    return id >= kFirstSensorButton && i < buttons_.size() ? buttons_[i] : nullptr;
}

void SensorModeToolBar::UpdateModeButtons() {
    // The mode buttons are the first kSensorModeCount entries. Only the one whose index equals the
    // reported frame mode shows state 1; an out-of-range mode leaves all of them at 0.
    for (int mode = 0; mode < kSensorModeCount; ++mode)
        buttons_[static_cast<std::size_t>(mode)]->SetImageState(mode == reported_.frameMode ? 1 : 0);
}

void SensorModeToolBar::OnPostSensorMode(unsigned byte) {
    const SensorState state = DecodeSensorByte(byte);
    // Headers that repeat the same state return here, so the button pictures are not reset on
    // every frame.
    if (state == reported_)
        return;
    reported_ = state;
    UpdateModeButtons();
}

void SensorModeToolBar::OnButton(const SensorButtonRow& row) {
    session::AppData& app = app_;
    const platform::Timing timing = timing_;
    std::function<int(std::stop_token)> job;
    if (row.mirror) {
        const bool horizontal = row.id == kHorizontalMirrorButton;
        // The reported state is copied at click time, so the worker computes the mirror request
        // from what the bar showed when it was pressed, even if a newer header arrives meanwhile.
        job = [&app, timing, horizontal, reported = reported_](std::stop_token stop) {
            return SendMirror(app, timing, horizontal, reported, stop);
        };
    } else {
        // The click moved the pressed button's own state: the buttons show the reported mode until a header says otherwise.
        UpdateModeButtons();
        // Mode ids must run consecutively from kFirstSensorButton: the third mode button gives
        // mode 2.
        const int mode = row.id - kFirstSensorButton;
        job = [&app, timing, mode](std::stop_token stop) { return SendSensorMode(app, timing, mode, stop); };
    }
    auto done = [this](int sent) {
        // Only 1 counts as sent; every other value, including the 0 of a job that could not be
        // posted, is told to the operator first.
        if (sent != 1) {
            const QString text = session::LoadText(kSensorCommandFailedMessage);
            if (showMessage_)
                showMessage_(text);
            else if (!gui::ExecBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this))
                return;  // the bar's window or the run ended while the box stood
        }
        // requestFinished is emitted only when no box ended the bar's window or the run.
        emit requestFinished(sent == 1);
    };
    if (!gui::RunDeviceCommand(this, app_.h_DeviceCommandWorker, std::move(job), done))
        done(0);
}

void SensorModeToolBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background picture is stretched over the whole bar; without it the bar is filled with
    // the skin blue.
    if (!background_.isNull())
        painter.drawPixmap(rect(), background_);
    else
        painter.fillRect(rect(), session::kSkinBlue);
}

// Enter and Esc do nothing here (the bar never closes by the keyboard).
void SensorModeToolBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace mainwindow
