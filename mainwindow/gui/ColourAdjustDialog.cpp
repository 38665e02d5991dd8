/*
 * A frameless, modal, skinned dialog for three colour values. Sliders and number fields edit a
 * shown copy that ShownFromDevice derives from the device's values for the server kind, and
 * UpdateControls rewrites both kinds of control from that copy after each change. OK converts the
 * copy back with DeviceFromShown and sends it as a device command while the dialog is disabled.
 * The outcome is reported by applyFinished, unless a failure message's wait ended the dialog. The
 * frame is painted from picture pieces, with flat colours for pictures that did not load, and a
 * press on the background drags the window.
 */
#include "mainwindow/gui/ColourAdjustDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QSlider>

#include "gui/DeviceCommand.h"
#include "gui/NestedLoop.h"
#include "gui/SkinPicture.h"
#include "gui/StringText.h"
#include "gui/TemplateBuilder.h"
#include "gui/VtxButton.h"
#include "mainwindow/gui/ColourAdjustDialogTemplate.h"
#include "res/StringTable.h"
#include "session/AppData.h"

namespace mainwindow {

using session::CVtxButton;

// Each piece's rectangle runs corner to corner inclusive, so the title's left corner covers 10 by
// 32 pixels. The sides, the title bar and the bottom surround the body that paintEvent fills.
const std::array<ColourAdjustDialog::Piece, 9> ColourAdjustDialog::kPieces{{
    {"BMP/TitleLeft.bmp", QRect(QPoint(0, 0), QPoint(9, 31))},
    {"BMP/TitleRight.bmp", QRect(QPoint(294, 0), QPoint(303, 31))},
    {"BMP/BottomLeft.bmp", QRect(QPoint(0, 183), QPoint(9, 195))},
    {"BMP/BottomRight.bmp", QRect(QPoint(294, 183), QPoint(303, 195))},
    {"BMP/TilteBar_ess.bmp", QRect(QPoint(10, 0), QPoint(293, 31))},
    {"BMP/LeftSide_ess.bmp", QRect(QPoint(0, 32), QPoint(9, 182))},
    {"BMP/RightSide_ess.bmp", QRect(QPoint(294, 32), QPoint(303, 182))},
    {"BMP/Bottom_ess.bmp", QRect(QPoint(10, 183), QPoint(293, 195))},
    {"BMP/Player_Logo.bmp", QRect(QPoint(10, 7), QPoint(30, 21))},
}};

namespace {

// Index of the logo in kPieces; a logo that did not load is filled in the lighter skin colour.
constexpr int kLogoPiece = 8;
// Top edge of each slider row, where paintEvent draws the row's minus and plus signs.
constexpr std::array<int, 3> kRowTops{47, 87, 127};
const QColor kBodyGrey{221, 221, 221};

// The pictures of the skinned buttons: id, pictures (flat, focus and selected),
// style, and the caption a button without its picture shows. Only the icons
// below carry tool tips.
struct ButtonRow {
    int id;
    unsigned flatNameId;  // string ids of the picture names; 0: the names below
    unsigned overNameId;
    const char* flat;
    const char* over;
    std::uint16_t style;
    const char* caption;
};
// Ids 1 and 2 and the default button are template push buttons; the close button is not in the
// template.
const ButtonRow kButtons[] = {
    {ColourAdjustDialog::kDefaultButton, 4212, 4213, nullptr, nullptr, CVtxButton::VTX_PUSH, "Domyślne"},
    {1, 4210, 4211, nullptr, nullptr, CVtxButton::VTX_PUSH, "Zastosuj"},
    {2, 4208, 4209, nullptr, nullptr, CVtxButton::VTX_PUSH, "OK"},
    {ColourAdjustDialog::kCloseButton, 0, 0, "BMP/Title_Bar_Close.bmp", "BMP/Title_Bar_Close_a.bmp",
     CVtxButton::VTX_HOVER, "Zamknij"},
};
// The close button is made at run time, in pixels.
const QRect kCloseRect(280, 8, 13, 13);

// The icon buttons beside the rows, with their tool tips by id.
struct IconRow {
    int id;
    QRect rect;
    const char* picture;
};
const IconRow kIcons[] = {
    {8523, QRect(15, 47, 20, 20), "BMP/Dialog_Brightness.bmp"},
    {8524, QRect(15, 87, 20, 20), "BMP/Dialog_Contrast.bmp"},
    {8525, QRect(15, 127, 20, 20), "BMP/Dialog_Hue.bmp"},
};

}  // namespace

ColourAdjustDialog::ColourAdjustDialog(session::AppData& app, platform::Timing timing, ColourValues device,
                                       QWidget* parent)
    : QDialog(parent),
      app_(app),
      timing_(timing),
      server_(CountsColourAroundZero(app.str_ProductID.Get())),
      device_(device),
      shown_(ShownFromDevice(device, server_)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 2.5, 2.5);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect work = screen->availableGeometry();
        move(work.left() + (work.width() - kWidth) / 2, work.top() + (work.height() - kHeight) / 2);
    }
    LoadPictures();
    CreateControls();
    UpdateControls();
}

void ColourAdjustDialog::LoadPictures() {
    const auto folder = session::ProgramFolderOf(app_);
    for (std::size_t i = 0; i < kPieces.size(); ++i)
        pictures_[i] = session::LoadSkinPicture(folder, kPieces[i].file);
}

void ColourAdjustDialog::CreateControls() {
    const auto folder = session::ProgramFolderOf(app_);
    // A non-zero id names the picture through the string table; zero uses the row's fixed name.
    auto name = [](unsigned id, const char* fixed) {
        return id != 0 ? std::string(res::LoadString(id)) : std::string(fixed);
    };
    const gui::TemplateControls controls =
        gui::BuildTemplate(*this, kColourAdjustDialogTemplate, [](const gui::TemplateControl& control, QWidget& dialog) {
            return control.kind == gui::ControlKind::PushButton ? new CVtxButton(&dialog) : nullptr;
        });
    for (const ButtonRow& row : kButtons) {
        // Requires the template to hold a push button for each of these ids except the close
        // button's.
        auto* button = row.id == kCloseButton ? new CVtxButton(this) : controls.Get<CVtxButton>(row.id);
        // The object name is what Button() looks up.
        button->setObjectName(QStringLiteral("button%1").arg(row.id));
        if (row.id == kCloseButton)
            button->setGeometry(kCloseRect);
        button->setText(QString::fromUtf8(row.caption));
        // The over picture serves as both the focus and the selected picture.
        const std::string over = name(row.overNameId, row.over);
        button->LoadButtonBitmap(folder, name(row.flatNameId, row.flat), over, over, row.style);
    }
    // Button 1 sends through OnOK; button 2 and the close button both reject.
    connect(Button(1), &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(Button(2), &QAbstractButton::clicked, this, [this] { reject(); });
    connect(Button(kCloseButton), &QAbstractButton::clicked, this, [this] { reject(); });
    connect(Button(kDefaultButton), &QAbstractButton::clicked, this, [this] { OnDefault(); });

    for (const IconRow& row : kIcons) {
        auto* icon = new CVtxButton(this);
        icon->setObjectName(QStringLiteral("button%1").arg(row.id));
        icon->setGeometry(row.rect);
        // The tool tip comes from the string table by the icon's id, and its first letter becomes
        // the caption.
        icon->setToolTip(session::LoadText(static_cast<unsigned>(row.id)));
        icon->setText(icon->toolTip().left(1));
        // Icons take no focus, so the keyboard never lands on them.
        icon->setFocusPolicy(Qt::NoFocus);
        icon->LoadButtonBitmap(folder, row.picture, CVtxButton::VTX_SINGLE);
    }

    for (std::size_t row = 0; row < sliders_.size(); ++row) {
        auto* slider = controls.Get<QSlider>(kSliderIds[row]);
        slider->setObjectName(QStringLiteral("slider%1").arg(kSliderIds[row]));
        slider->setRange(0, kColourMax);
        // A page step moves ten.
        slider->setPageStep(10);
        slider->setTickInterval(1);
        // The slider's own new position is the value: a page click moves one page.
        connect(slider, &QSlider::valueChanged, this, [this, row](int value) { OnSliderMoved(row, value); });
        sliders_[row] = slider;

        auto* edit = controls.Get<QLineEdit>(kEditIds[row]);
        edit->setObjectName(QStringLiteral("edit%1").arg(kEditIds[row]));
        // textEdited fires only for the user's typing, not for the setText in UpdateControls, so
        // rewriting a field does not call back here.
        connect(edit, &QLineEdit::textEdited, this, [this, row] { OnTextEdited(row); });
        edits_[row] = edit;
    }
}

session::CVtxButton* ColourAdjustDialog::Button(int id) const {
    // Searches direct children only, by the object name given in CreateControls. Template widgets
    // qualify because BuildTemplate parents them to the dialog.
    return findChild<CVtxButton*>(QStringLiteral("button%1").arg(id), Qt::FindDirectChildrenOnly);
}

int& ColourAdjustDialog::ShownValue(std::size_t row) {
    switch (row) {
    case 0: return shown_.brightness;
    case 1: return shown_.contrast;
    case 2: return shown_.hue;
    // Any row past the third reads and writes the spare value.
    default: return shown_.spare;
    }
}

void ColourAdjustDialog::UpdateControls() {
    // setValue below emits valueChanged. This flag makes OnSliderMoved ignore that signal, which
    // would otherwise re-enter UpdateControls.
    updating_ = true;
    for (std::size_t row = 0; row < sliders_.size(); ++row) {
        const int value = ShownValue(row);
        sliders_[row]->setValue(value);
        // A field already showing the value is left alone, so setText does not move the cursor of
        // a field being typed in.
        if (edits_[row]->text() != QString::number(value))
            edits_[row]->setText(QString::number(value));
    }
    updating_ = false;
}

void ColourAdjustDialog::OnSliderMoved(std::size_t row, int value) {
    if (updating_)
        return;
    // The value is clamped to 0..kColourMax, then the row's field follows the slider.
    ShownValue(row) = std::clamp(value, 0, kColourMax);
    UpdateControls();
}

void ColourAdjustDialog::OnTextEdited(std::size_t row) {
    // TypedColour gets the field's text and the current value; its result is then shown in both
    // the field and the slider.
    ShownValue(row) = TypedColour(edits_[row]->text().toStdString(), ShownValue(row));
    UpdateControls();
}

void ColourAdjustDialog::OnDefault() {
    // Only the shown copy changes; the device values stay as they were until OK.
    shown_ = DefaultColours(server_);
    UpdateControls();
}

void ColourAdjustDialog::OnOK() {
    // A second OK, by click or by Enter, does nothing while a command is out.
    if (applying_)
        return;
    device_ = DeviceFromShown(shown_, server_);
    applying_ = true;
    setEnabled(false);
    // The work gets the app by reference and copies of the timing and values, and nothing of the
    // dialog itself.
    session::AppData& app = app_;
    const platform::Timing timing = timing_;
    const ColourValues values = device_;
    const bool posted = gui::RunDeviceCommand(
        this, app_.h_DeviceCommandWorker,
        [&app, timing, values](std::stop_token stop) { return SendColour(app, timing, values, stop); },
        [this](int sent) {
            // The dialog is re-enabled before any message. On failure, a false result from
            // ShowMessage means the dialog or the run ended during the box, and nothing is
            // emitted.
            applying_ = false;
            setEnabled(true);
            if (sent != 1 && !ShowMessage(kColourCommandFailedMessage))
                return;
            emit applyFinished(sent == 1);
        });
    // A command that could not be posted takes the same failure path and emits false.
    if (!posted) {
        applying_ = false;
        setEnabled(true);
        if (!ShowMessage(kColourCommandFailedMessage))
            return;
        emit applyFinished(false);
    }
}

bool ColourAdjustDialog::ShowMessage(unsigned stringId) {
    const QString text = session::LoadText(stringId);
    // Without a hook, a warning box is shown over the dialog; it has a value only when no end
    // came.
    if (!showMessage_)
        return gui::ExecBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this).has_value();
    // The hook may run a loop that deletes the dialog; the guarded pointer lets Ended report
    // afterwards that the dialog is gone or ended.
    const QPointer<ColourAdjustDialog> self(this);
    showMessage_(text);
    return !gui::Ended(self);
}

// Enter sends, Esc ends without a request; nothing else of the keyboard ends it.
void ColourAdjustDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void ColourAdjustDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Pieces are drawn in kPieces order; a picture that did not load is filled flat, the logo in a
    // lighter colour.
    for (std::size_t i = 0; i < kPieces.size(); ++i) {
        const QRect& rect = kPieces[i].rect;
        if (!pictures_[i].isNull())
            painter.drawPixmap(rect, pictures_[i]);
        else
            painter.fillRect(rect, i == kLogoPiece ? session::kSkinLightBlue : session::kSkinBlue);
    }
    // The body is the area inside the frame pieces: right of the left side, below the title, left
    // of the right side and above the bottom.
    painter.fillRect(QRect(QPoint(10, 32), QPoint(293, 182)), kBodyGrey);
    painter.setPen(Qt::black);
    for (int top : kRowTops) {
        // A minus sign left and a plus sign right of each slider row.
        painter.drawText(QRect(50, top, 10, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("-"));
        painter.drawText(QRect(215, top, 10, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("+"));
    }
}

// Dragged by any point of its body: a press on its own background (or on a
// static text) starts the drag. Presses and moves a control leaves to its
// parent (a slider's track does with its moves) are the control's, not a drag.
void ColourAdjustDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QWidget* under = childAt(event->position().toPoint());
        // childAt is null on the bare background, and a label counts as background too.
        dragging_ = under == nullptr || qobject_cast<QLabel*>(under) != nullptr;
        // The press's offset from the window's top left, kept so that moving keeps the same point
        // under the pointer.
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void ColourAdjustDialog::mouseMoveEvent(QMouseEvent* event) {
    // Moves only while a drag that started on the background has the left button still held.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void ColourAdjustDialog::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the left button ends any drag.
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

}  // namespace mainwindow
