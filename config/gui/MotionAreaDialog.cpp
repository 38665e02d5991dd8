/*
 * Edits one detection row in a dialog: detection on/off, four numbers, an alarm type and a
 * motion-area grid drawn over a live picture. The grabber fills picture_, and its callback posts a
 * queued repaint of the picture rectangle to this dialog. Set Area enlarges the dialog, places the
 * grid and its two buttons, then starts the feed. Mouse events go to the grid, whose returned
 * repaint areas drive update, and paintEvent overlays the grid's masks on a copy of the picture.
 * Row() returns the original row carrying only the changed combos, the typed numbers and the
 * current mask.
 */
#include "config/gui/MotionAreaDialog.h"

#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "config/gui/IndexedCombo.h"
#include "config/gui/MotionAreaDialogTemplate.h"
#include "config/gui/NumberEdit.h"
#include "config/motion/MotionOverlay.h"
#include "gui/TemplateBuilder.h"
#include "session/AppData.h"

namespace config {

namespace {

// The picture is 320 wide; the constructor picks its height from the video mode: 228 when that is
// 0, 276 otherwise.
constexpr int kDisplayWidth = 320;
constexpr int kDisplayHeightNtsc = 228;
constexpr int kDisplayHeightPal = 276;

}  // namespace

MotionAreaDialog::MotionAreaDialog(session::AppData& app, const DetectionRow& row, const QString& rowText,
                                   QWidget* parent)
    : QDialog(parent),
      app_(app),
      row_(row),
      grabber_(app, picture_,
               [this] { QMetaObject::invokeMethod(this, [this] { update(PictureRect()); }, Qt::QueuedConnection); }),
      displayWidth_(kDisplayWidth),
      displayHeight_(app.by_VideoMode.load() == 0 ? kDisplayHeightNtsc : kDisplayHeightPal) {
    setWindowTitle(gui::TemplateText(kMotionAreaDialogTemplate.caption));
    setMouseTracking(true);
    const gui::TemplateControls controls = gui::BuildTemplate(
        *this, kMotionAreaDialogTemplate, [](const gui::TemplateControl& control, QWidget& dialog) -> QWidget* {
            if (control.kind == gui::ControlKind::ComboBox)
                return new IndexedCombo(&dialog);
            // Numeric fields get a maximum: control 1420 uses kMotionReMax, the other three
            // kMotionLevelMax.
            if (control.style & gui::kNumber) {
                NumberEdit::Rules rules;
                rules.max = control.id == 1420 ? kMotionReMax : kMotionLevelMax;
                return new NumberEdit(rules, &dialog);
            }
            return nullptr;
        });
    auto* number = controls.Get<QLabel>(1413);
    number->setObjectName(QStringLiteral("row"));
    number->setText(rowText);

    detection_ = controls.Get<IndexedCombo>(1416);
    detection_->setObjectName(QStringLiteral("detection"));
    detection_->SetItems({"OFF", "ON"});
    detection_->LoadIndex(row.detection);
    setArea_ = controls.Get<QPushButton>(1068);
    setArea_->setObjectName(QStringLiteral("setArea"));
    // Pairs each member pointer with its control id, name and loaded value, so one loop sets up
    // all four edits.
    const struct {
        NumberEdit** edit;
        int id;
        const char* name;
        int value;
    } numbers[] = {{&ls_, 1417, "ls", row.ls}, {&ss_, 1418, "ss", row.ss}, {&ts_, 1419, "ts", row.ts},
                   {&re_, 1420, "re", row.re}};
    for (const auto& field : numbers) {
        *field.edit = controls.Get<NumberEdit>(field.id);
        (*field.edit)->setObjectName(QString::fromLatin1(field.name));
        (*field.edit)->Load(field.value);
    }
    alarmType_ = controls.Get<IndexedCombo>(1421);
    alarmType_->setObjectName(QStringLiteral("alarmType"));
    const bool contact = (app.dw_DeviceCapability.load() & kCapabilityContactAlarm) != 0;
    QStringList alarmTypes;
    // Three alarm types, 0 to 2, worded by AlarmTypeText according to the contact capability.
    for (int type = 0; type < 3; ++type)
        alarmTypes << QString::fromLatin1(AlarmTypeText(type, contact).data());
    alarmType_->SetItems(alarmTypes);
    alarmType_->LoadIndex(row.alarmType);

    auto* ok = controls.Get<QPushButton>(1);
    ok->setObjectName(QStringLiteral("ok"));
    selectAll_ = controls.Get<QPushButton>(1423);
    selectAll_->setObjectName(QStringLiteral("selectAll"));
    removeAll_ = controls.Get<QPushButton>(1424);
    removeAll_->setObjectName(QStringLiteral("removeAll"));

    // The grid starts from the row's stored area mask, and Row() returns whatever mask the grid
    // then holds.
    grid_.Mask() = row.area;

    // OK reads the four numbers as the data exchange does (LS, RE, SS, TS): an
    // emptied one is asked for, and the editor stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        // Checked in the order LS, RE, SS, TS; the first failing Exchange returns without accept,
        // so the fields after it are not checked.
        for (NumberEdit* edit : {ls_, re_, ss_, ts_})
            if (!edit->Exchange())
                return;
        accept();
    });
    connect(setArea_, &QPushButton::clicked, this, &MotionAreaDialog::OnSetArea);
    connect(selectAll_, &QPushButton::clicked, this, &MotionAreaDialog::OnSelectAll);
    connect(removeAll_, &QPushButton::clicked, this, &MotionAreaDialog::OnRemoveAll);
    grabber_.Start();
}

MotionAreaDialog::~MotionAreaDialog() { grabber_.Stop(); }

void MotionAreaDialog::done(int result) {
    // Stopping here as well as in the destructor ends the feed as soon as the dialog closes, while
    // the object lives on for Row().
    grabber_.Stop();
    QDialog::done(result);
}

DetectionRow MotionAreaDialog::Row() const {
    DetectionRow row = row_;
    // A combo counts only if changed; an untouched one keeps the row's value.
    if (detection_->Changed())
        row.detection = detection_->Index();
    if (alarmType_->Changed())
        row.alarmType = alarmType_->Index();
    const std::pair<NumberEdit*, int*> numbers[] = {{ls_, &row.ls}, {ss_, &row.ss}, {ts_, &row.ts}, {re_, &row.re}};
    // An empty edit leaves that value as loaded.
    for (auto [edit, value] : numbers)
        if (const auto typed = edit->Value())
            *value = static_cast<int>(*typed);
    row.area = grid_.Mask();
    return row;
}

void MotionAreaDialog::OnSetArea() {
    // Grows the dialog by the picture height plus 20 pixels; disabling the button makes this
    // happen only once.
    setFixedSize(width(), height() + displayHeight_ + 20);
    setArea_->setEnabled(false);

    const int width = std::min<int>(app_.w_ImageWidth.load(), kMotionGridWidth);
    const int height = app_.w_ImageHeight.load();
    const float scale = app_.fl_DpiScale.load();
    // Centres the picture: with a 500-wide dialog and a 320-wide picture, left_ is 90.
    left_ = (this->width() - width) / 2;
    top_ = static_cast<int>(60 * scale);
    grid_.Place(left_, top_, height, app_.by_VideoSizeFamily.load());

    const QSize buttonSize(static_cast<int>(65 * scale), static_cast<int>(60 * scale));
    // The buttons stand just right of the picture: for width 320, x is left_ + 325. Select all
    // sits an eighth of the way down, remove all five eighths.
    const int x = left_ + width * 65 / 64;
    selectAll_->setGeometry(QRect(QPoint(x, top_ + height / 8), buttonSize));
    removeAll_->setGeometry(QRect(QPoint(x, top_ + height * 5 / 8), buttonSize));
    selectAll_->show();
    removeAll_->show();
    // Beside a full-width picture the buttons would stand past the dialog's edge.
    const int needed = x + buttonSize.width() + left_ / 4;
    // Example: with left_ 90, width 320 and scale 1, needed is 90 + 325 + 65 + 22 = 502, so a
    // 500-wide dialog widens to 502.
    if (needed > this->width())
        setFixedSize(needed, this->height());

    update();
    grabber_.StartFeed();
}

void MotionAreaDialog::OnSelectAll() {
    grid_.SelectAll();
    update();
}

void MotionAreaDialog::OnRemoveAll() {
    grid_.RemoveAll();
    update();
}

void MotionAreaDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Nothing is drawn over the dialog until a picture copy succeeds.
    if (!picture_.CopyTo(drawing_))
        return;
    DrawMotionOverlay(drawing_.pixels, drawing_.width, drawing_.height, grid_.Mask(), grid_.PointerMask());
    // The drawing is 24-bit BGR stored bottom row first, so the buffer is wrapped without a copy
    // and mirrored vertically before it is drawn.
    const QImage bottomUp(drawing_.pixels.data(), drawing_.width, drawing_.height, drawing_.width * 3,
                          QImage::Format_BGR888);
    QPainter painter(this);
    painter.drawImage(PictureRect(), bottomUp.mirrored());
}

void MotionAreaDialog::Repaint(const MotionRepaint& area) {
    // Kinds other than Whole and Area repaint nothing.
    if (area.kind == MotionRepaint::Kind::Whole)
        update();
    else if (area.kind == MotionRepaint::Kind::Area)
        update(QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom)));
}

void MotionAreaDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Before each mouse event the grid is told whether a picture is ready, then handles the
        // position.
        grid_.SetPictureReady(picture_.Ready());
        const QPoint p = event->position().toPoint();
        Repaint(grid_.OnButtonDown(p.x(), p.y()));
    }
    // The base handler still runs for every button, not only the left one.
    QDialog::mousePressEvent(event);
}

void MotionAreaDialog::mouseMoveEvent(QMouseEvent* event) {
    grid_.SetPictureReady(picture_.Ready());
    const QPoint p = event->position().toPoint();
    Repaint(grid_.OnMove(p.x(), p.y()));
    QDialog::mouseMoveEvent(event);
}

void MotionAreaDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        grid_.SetPictureReady(picture_.Ready());
        const QPoint p = event->position().toPoint();
        Repaint(grid_.OnButtonUp(p.x(), p.y()));
    }
    QDialog::mouseReleaseEvent(event);
}

}  // namespace config
