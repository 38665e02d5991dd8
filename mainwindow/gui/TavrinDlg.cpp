/*
 * The main video window: a frameless, skinned dialog whose every rectangle comes from the layout
 * row selected by w_VideoLayout. Its first show installs the window's UI port, an application-wide
 * event filter and the frame-display callback, then runs the start job on the device-command
 * worker. FinishInitDialog builds the channel bar, panel, tool buttons and skins from that job's
 * result. Pictures are taken from display_ into m_videoImage and painted by VideoWidget. Button
 * presses post device jobs whose answers return on the GUI thread and are told through
 * TellOperator. DestroyWindow is the one close path, and it stops the workers and resources in
 * order.
 */
#include "mainwindow/gui/TavrinDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWindow>
#include <QMouseEvent>
#include <QPainterPath>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "gui/ConfigSheetPort.h"
#include "gui/DeviceCommand.h"
#include "gui/FontStandIns.h"
#include "gui/NestedLoop.h"
#include "gui/SkinPicture.h"
#include "gui/StringText.h"
#include "gui/VtxButton.h"
#include "mainwindow/StatusDrawing.h"
#include "mainwindow/UserLevelTable.h"
#include "mainwindow/control/ClickToPosition.h"
#include "mainwindow/control/PanelCommands.h"
#include "mainwindow/gui/PtzSelectDialog.h"
#include "session/devices/PanelButtonTable.h"
#include "res/StringTable.h"
#include "session/AlarmSoundControl.h"
#include "session/AppData.h"
#include "session/DeviceFamily.h"
#include "session/login/LoginExchange.h"
#include "session/login/ReLoginThread.h"
#include "session/SessionResources.h"
#include "session/TextHelpers.h"

namespace session {

namespace {

// The status codes no re-login posts (the others: ReLoginThread.h).
constexpr int kStatusServerBusy = 2;
// OnShowStatus handles this code: outside full screen it sets dw_TooManyUsers and repaints the
// status field.
constexpr int kStatusRepaint = 8;

using mainwindow::LayoutField;

QRect FieldRect(const mainwindow::WindowLayoutRow& row, std::size_t field) {
    // The row gives left, top, right and bottom with right and bottom exclusive, while QRect's
    // two-point form is inclusive, hence the -1. For example, 10, 20, 110, 60 becomes a 100 x 40
    // rectangle at (10, 20).
    return QRect(QPoint(row[field], row[field + 1]), QPoint(row[field + 2] - 1, row[field + 3] - 1));
}

// Fields given as left, top, width, height.
QRect FieldBox(const mainwindow::WindowLayoutRow& row, std::size_t field) {
    // For example, 10, 20, 100, 40 is the same 100 x 40 rectangle at (10, 20).
    return QRect(row[field], row[field + 1], row[field + 2], row[field + 3]);
}


}  // namespace

// The video area: paints the newest picture at its place, clipped to the area.
class CTavrinDlg::VideoWidget : public QWidget {
public:
    explicit VideoWidget(CTavrinDlg& owner) : QWidget(&owner), owner_(owner) {
        // The widget promises to cover every pixel itself, so Qt skips clearing it before each
        // paint, and paintEvent fills with black whatever the picture leaves.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The picture's place is in window coordinates; black around it.
        const QImage& image = owner_.m_videoImage;
        // The origin is in window coordinates; subtracting the widget's position converts it. With
        // origin (12, 40) and the widget at (10, 30), the picture is drawn at (2, 10).
        const QRect place(owner_.m_videoOrigin - pos(), image.size());
        // The widget's area minus the picture is filled black; with no picture the whole area is
        // black.
        for (const QRect& part : QRegion(rect()).subtracted(image.isNull() ? QRegion() : QRegion(place)))
            painter.fillRect(part, Qt::black);
        if (!image.isNull())
            painter.drawImage(place.topLeft(), image);
        painter.end();
        // pictureShown goes out once per picture sequence, however often the same picture is
        // repainted.
        if (owner_.m_picture.sequence != painted_) {
            painted_ = owner_.m_picture.sequence;
            emit owner_.pictureShown(painted_);
        }
    }

private:
    CTavrinDlg& owner_;
    std::uint64_t painted_ = 0;
};

CTavrinDlg::CTavrinDlg(AppData& app, SessionResources& resources, platform::Timing timing, QWidget* parent)
    : QDialog(parent), m_app(app), m_resources(resources), m_timing(timing), display_(app), port_(*this) {
    setWindowTitle(QStringLiteral("quenlo"));
    // Skinned: no frame; dragged by its background.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_videoArea = new VideoWidget(*this);
    // Tracking on both widgets delivers moves with no button held, so pt_MousePos stays current
    // for the status hover that RefreshInfo computes.
    setMouseTracking(true);
    m_videoArea->setMouseTracking(true);
    // The buttons must exist before PlaceItems, which sets their geometry.
    CreateButtons();

    PlaceItems();
    const auto& row = Row();
    // The window takes the third and fourth fields of the closed rectangle as its size until
    // FinishInitDialog and ApplyLayout size it from the start job's results.
    setFixedSize(row[mainwindow::kClosedRect + 2], row[mainwindow::kClosedRect + 3]);

}

void CTavrinDlg::CreateButtons() {
    auto make = [this](std::uint16_t id, const QString& caption, QSize size) {
        auto* button = new CVtxButton(this);
        // Every button of this window is named "button<id>", which is how Button() finds it.
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setText(caption);
        button->resize(size);
        return button;
    };
    const QString titleCaptions[] = {QStringLiteral("_"), QStringLiteral("[ ]"), QStringLiteral("X")};
    for (std::size_t i = 0; i < m_btnTitle.size(); ++i) {
        m_btnTitle[i] = make(kTitleButtonIds[i], titleCaptions[i], QSize(13, 13));
        m_btnTitle[i]->setToolTip(LoadText(kTitleButtonIds[i]));
    }
    // The title buttons, in kTitleButtonIds order, are minimise, full screen and close.
    connect(m_btnTitle[0], &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(m_btnTitle[1], &QAbstractButton::clicked, this, [this] { OnFullScreenButton(); });
    // The close button takes the same single close path as Esc, reject and the close event.
    connect(m_btnTitle[2], &QAbstractButton::clicked, this, [this] { DestroyWindow(); });
    m_btnPower = make(kPowerButton, QStringLiteral("POWER"), QSize(40, 20));
    m_btnPower->setToolTip(LoadText(kPowerButton));
    m_btnPanelOpen = make(kOpenPanelButton, QStringLiteral("PANEL"), QSize(40, 20));
    m_btnPanelClose = make(kClosePanelButton, QStringLiteral("PANEL"), QSize(40, 20));
    // All three start hidden; FinishInitDialog shows one of the panel pair after the start job.
    for (CVtxButton* button : {m_btnPower, m_btnPanelOpen, m_btnPanelClose})
        button->hide();
    connect(m_btnPanelOpen, &QAbstractButton::clicked, this, [this] { OnCameraToolButton(); });
    connect(m_btnPanelClose, &QAbstractButton::clicked, this, [this] { OnCameraToolButtonDown(); });
    connect(m_btnPower, &QAbstractButton::clicked, this, [this] { OnPower(); });
}

CVtxButton* CTavrinDlg::Button(std::uint16_t controlId) const {
    // Only direct children are searched. The result is null for an id that has no button for this
    // device type, and every caller checks for that.
    return findChild<CVtxButton*>(QStringLiteral("button%1").arg(controlId), Qt::FindDirectChildrenOnly);
}

void CTavrinDlg::CreatePanelButtons(std::uint8_t type) {
    const auto& buttons = mainwindow::LinkedTypeRow(type).Buttons;
    // Every slot of m_btnPanel gets a hidden, connected button, even beyond the type's row. Those
    // extra buttons stay unnamed and without a tip, so Button() never finds them.
    for (std::size_t i = 0; i < m_btnPanel.size(); ++i) {
        auto* button = new CVtxButton(this);
        button->hide();
        m_btnPanel[i] = button;
        connect(button, &QAbstractButton::clicked, this, [this, i] { OnPanelButton(i); });
        if (i >= buttons.size())
            continue;
        const mainwindow::PanelButtonDescriptor& row = buttons[i];
        button->setObjectName(QStringLiteral("button%1").arg(row.wControlId));
        button->setEnabled((row.wFlags & mainwindow::kPanelEnabled) != 0);
        QString tip = LoadText(row.wTipId);
        // A tip flag replaces the plain tip with one part of the control's own '$'-separated text.
        // With "Open$Close", kPanelTipFirst gives "Open" and kPanelTipSecond gives "Close"; when
        // both flags are set the first part wins, and a missing part gives an empty tip.
        if (row.wFlags & (mainwindow::kPanelTipFirst | mainwindow::kPanelTipSecond)) {
            const QStringList parts = LoadText(row.wControlId).split('$');
            tip = parts.value((row.wFlags & mainwindow::kPanelTipFirst) ? 0 : 1);
        }
        button->setToolTip(tip);
    }
}

// Entries 6 and 7 of the user's row: the open- and close-panel buttons,
// enabled by the row and hidden when it disables them.
void CTavrinDlg::ApplyUserLevelToPanelButtons() {
    const mainwindow::UserLevelRow& row = mainwindow::UserLevelRowAt(m_app.by_UserLevelIndex.load());
    // Buttons not created for this device type are skipped. A disabled entry is hidden; an enabled
    // one keeps whatever visibility it already had.
    for (std::size_t entry = mainwindow::kOpenPanelEntry; entry < row.dwCount; ++entry) {
        CVtxButton* button = Button(static_cast<std::uint16_t>(row.dwControlId[entry]));
        if (!button)
            continue;
        const bool enabled = row.dwEnabled[entry] != 0;
        button->setEnabled(enabled);
        if (!enabled)
            button->hide();
    }
}

CTavrinDlg::~CTavrinDlg() {
    // The application-wide filter installed by OnInitDialog must go before this object does, or
    // events would still be routed to it.
    qApp->removeEventFilter(this);
    // Destroyed without the close path (start-up ended early): nothing may
    // draw into this window or call it any more.
    m_resources.SetFrameDisplay({});
    // The previous port is restored here only when OnInitDialog installed this window's port and
    // DestroyWindow has not already restored it.
    if (m_initialised && !m_closed)
        m_app.SetUiPort(m_previousPort);
}

QWidget* CTavrinDlg::VideoArea() const { return m_videoArea; }

void CTavrinDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The start sequence runs on the first show only; hiding and showing the window again does not
    // repeat it.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CTavrinDlg::OnInitDialog() {
    m_app.h_DeviceCommandWorker.Restart();  // a window of an earlier login stopped it
    // Application-wide, so presses and keys of every child widget pass eventFilter first.
    qApp->installEventFilter(this);
    // Kept so that DestroyWindow or the destructor can hand the UI back.
    m_previousPort = &m_app.Ui();
    m_app.SetUiPort(&port_);
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // Full screen covers the desktop's work area.
        const QRect r = screen->availableGeometry();
        // Converted to exclusive right and bottom: a 1920 x 1040 work area at (0, 0) becomes {0,
        // 0, 1920, 1040}.
        display_.SetFullScreenRect({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    display_.LeaveFullScreen();
    // The callback calls into this window; DestroyWindow and the destructor clear it, so nothing
    // calls this window after it has gone.
    m_resources.SetFrameDisplay([this] { return DisplayFrame(); });
    // A frame header's alarm switch goes through the channel bar, on the switch worker's thread.
    {
        AppData& app = m_app;
        const platform::Timing timing = m_timing;
        // The switcher captures the application data and the timing, not this window, because it
        // runs on the switch worker's thread.
        m_app.CRTPHeader.ChannelSwitch().SetSwitcher([&app, timing](int channel, std::stop_token stop) {
            app.ChannelButtonBar.SwitchChannel(static_cast<std::uint8_t>(channel), timing, stop);
        });
    }

    // The device side (device information, control devices, blocks, user
    // level) runs on the device-command worker; the window goes on from its
    // result on the GUI thread.
    StartJob job = m_startJob;
    // A start job set beforehand replaces RunMainWindowStart.
    if (!job) {
        AppData& app = m_app;
        const platform::Timing timing = m_timing;
        job = [&app, timing](std::stop_token stop) { return mainwindow::RunMainWindowStart(app, timing, stop); };
    }
    const bool posted = gui::RunDeviceCommand(this, m_app.h_DeviceCommandWorker, std::move(job),
                                              [this](mainwindow::StartOutcome outcome) { FinishInitDialog(outcome); });
    if (!posted)
        FinishInitDialog({mainwindow::kDeviceInfoFailedMessage, std::nullopt});
}

void CTavrinDlg::FinishInitDialog(const mainwindow::StartOutcome& outcome) {
    // The window may have ended while the start job ran.
    if (gui::Ended(this))
        return;
    if (outcome.failureMessage != 0) {
        // Without the device's facts the window cannot run: the orderly close
        // (an end that came while the box stood closes the window itself).
        if (!TellOperator(outcome.failureMessage))
            return;
        emit startFinished(false);
        DestroyWindow();
        return;
    }
    // The type is read only now, after the start job has filled in the control devices.
    const std::uint8_t type = m_app.C_ControlD.GetCurrentType();
    // The size family starts equal to the video mode before the size selector lays out.
    m_app.by_VideoSizeFamily.store(m_app.by_VideoMode.load());
    m_app.VideoSizeSelector.InitLayout();
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        m_rcWorkArea = screen->availableGeometry();
    {
        const auto& row = Row();
        move(row[mainwindow::kClosedRect], row[mainwindow::kClosedRect + 1]);
        // The mask uses the closed rectangle's width and height with 20-pixel corners, i.e. radius
        // 10.
        SetWindowRegion(row[mainwindow::kClosedRect + 2] - row[mainwindow::kClosedRect],
                        row[mainwindow::kClosedRect + 3] - row[mainwindow::kClosedRect + 1], 20);
    }
    // The channel bar, panel buttons and tool buttons are created before LoadTitleSkin, which
    // loads pictures onto them by id and reads which panel buttons already hold pictures.
    LoadBackgrounds();
    setWindowTitle(QStringLiteral("Quenlo : ") + QString::fromStdString(m_app.CSettingINI.m_strServerName.Get()));
    setToolTip(QStringLiteral("Quenlo : ") + QString::fromStdString(m_app.str_APVersion.Get()));
    CreateChannelBar();
    CreatePanelButtons(type);
    CreateToolButtons();
    LoadTitleSkin();
    m_btnPower->hide();
    // The retr state is applied only when the start job produced one and a linked recorder exists.
    if (outcome.retrState && m_app.C_ControlD.HasLinkedDvr())
        m_app.C_ControlD.SetRetrState(*outcome.retrState);
    // A type without a panel shows the close-panel key instead of the open one, so exactly one of
    // the two is visible before the user level is applied.
    const bool noPanel = (mainwindow::LinkedTypeRow(type).dwFlags &
                          mainwindow::kLinkedTypeNoPanel) != 0;
    m_btnPanelClose->setVisible(noPanel);
    m_btnPanelOpen->setVisible(!noPanel);
    ApplyUserLevelToPanelButtons();
    // Panel skins and tips first, then the window size and button places, then the resolution and
    // quality pictures on the tool buttons.
    ChangeItemPositionForDeviceModified();
    ApplyLayout();
    SetResolutionAndQualityStates();
    SetStatusText("Start to get image!!");
    if (IsN5HFamily(m_app.str_ProductID.Get()))
        if (CVtxButton* slowPlay = Button(kSlowPlayButton))
            slowPlay->setToolTip(QStringLiteral("slow play"));
    CreateSensorBar();
    // From here on OnFrameSize may relayout the window.
    m_started = true;
    emit startFinished(true);
    // These events are set last, after startFinished, so the threads waiting on them are released
    // only once the window is fully built.
    m_app.h_StartToGetJpegImageEvent.Set();
    m_app.h_StartConnectionThreadEvent.Set();
}

int CTavrinDlg::DisplayFrame() {
    const ImageSlotInfo header = m_app.CRTPHeader.LastHeader();
    FrameOverlay overlay;
    overlay.alarmData = m_app.CRTPHeader.m_wAlarmData.load();
    // The header text is copied up to its first NUL or the array's full size, so a text without a
    // terminator is still read within bounds.
    overlay.headerText.assign(header.szText, strnlen(header.szText, sizeof header.szText));
    return display_.DisplayFrame(overlay);
}

void CTavrinDlg::TakeNewestPicture() {
    // When no new picture is ready, the last one stays shown.
    if (!display_.TakePicture(m_picture))
        return;
    // The picture is already in the layout the window paints: the image only
    // looks at its pixels, which stay ours until the next picture is taken.
    m_videoImage = QImage(m_picture.pixels.data(), m_picture.width, m_picture.height, m_picture.stride,
                          QImage::Format_RGB32);
    m_videoOrigin = QPoint(m_picture.x, m_picture.y);
    // Painted at once: the port already merges picture requests, so an update
    // request would only add one more round through the event loop per picture.
    m_videoArea->repaint();
}

void CTavrinDlg::EnterFullScreen() {
    // Every button is hidden in full screen.
    ShowToolButtons(0);
    for (CVtxButton* button : m_btnChannel)
        button->hide();
    for (CVtxButton* button : m_btnTitle)
        button->hide();
    for (CVtxButton* button : {m_btnPower, m_btnPanelOpen, m_btnPanelClose})
        button->hide();
    for (CVtxButton* button : m_btnPanel)
        if (button)
            button->hide();
    const ScreenRect r = display_.FullScreenRect();
    // Without the mask the full-screen window has square corners. The window and video area then
    // take the full-screen rectangle: {0, 0, 1920, 1040} gives a 1920 x 1040 window at (0, 0) with
    // the video at its origin.
    clearMask();
    setFixedSize(r.Width(), r.Height());
    move(r.left, r.top);
    m_videoArea->setGeometry(0, 0, r.Width(), r.Height());
}

// Esc in full screen: the buttons back by the user's level, the window at
// its rectangle of the panel's state, centred in the work area.
void CTavrinDlg::LeaveFullScreen() {
    // display_ leaves full screen first, because LayoutChannelBar below hides every channel button
    // while the flag is still set.
    display_.LeaveFullScreen();
    for (CVtxButton* button : m_btnTitle)
        button->show();
    LayoutChannelBar();
    // Mode 1 shows every tool button; enablement is not touched here.
    ShowToolButtons(1);
    PlaceItems();
    const auto& level = mainwindow::UserLevelRowAt(m_app.by_UserLevelIndex.load());
    const std::uint8_t type = m_app.C_ControlD.GetCurrentType();
    const bool hasPanel = !(mainwindow::LinkedTypeRow(type).dwFlags &
                            mainwindow::kLinkedTypeNoPanel);
    if (m_bPanelOpen) {
        // With the panel open, the first eight entries of the user's row set the enablement of
        // their buttons again. A type without a panel closes the panel.
        for (std::size_t k = 0; k < 8; ++k)
            if (CVtxButton* button = Button(static_cast<std::uint16_t>(level.dwControlId[k])))
                button->setEnabled(level.dwEnabled[k] != 0);
        if (!hasPanel)
            m_bPanelOpen = false;
    }
    const auto& row = Row();
    const std::size_t field = m_bPanelOpen ? mainwindow::kOpenRect : mainwindow::kClosedRect;
    // The window takes the rectangle of the panel state and is then centred. In a 1920 x 1040 work
    // area the centre is (959, 519), so a 640 x 480 window goes to (639, 279).
    MoveWindowTo(row[field], row[field + 1], row[field + 2], row[field + 3]);
    move(m_rcWorkArea.center() - QPoint(width() / 2, height() / 2));
    if (m_bPanelOpen) {
        m_btnPanelOpen->hide();
        // The close key is shown by the second panel entry of the user's row; the open key needs
        // both a panel for the type and the first entry.
        m_btnPanelClose->setVisible(level.dwEnabled[mainwindow::kOpenPanelEntry + 1] != 0);
        PlacePanelButtons();
    } else {
        m_btnPanelOpen->setVisible(hasPanel && level.dwEnabled[mainwindow::kOpenPanelEntry] != 0);
        m_btnPanelClose->hide();
        HidePanelButtons();
    }
    update();
}

// The status text lives only here, set by queued calls on the GUI thread;
// texts that come in full screen are dropped.
void CTavrinDlg::SetStatusText(const std::string& text) {
    if (display_.m_bFullScreen.load())
        return;
    m_strStatusText = QString::fromStdString(text);
    // Only the status field is repainted.
    update(FieldRect(Row(), mainwindow::kStatusRect));
}

void CTavrinDlg::RefreshInfo() {
    if (display_.m_bFullScreen.load())
        return;
    const MousePoint mouse = m_app.pt_MousePos.Get();
    const auto& row = Row();
    // The hover item is computed from the last stored pointer position, so moves that occur while
    // the pointer is stored keep it current.
    m_app.by_StatusHover.store(mainwindow::StatusHoverAt(row, mouse.x, mouse.y));
    // The repaint covers one pixel more than the info area's width and height.
    update(row[mainwindow::kInfoOrigin], row[mainwindow::kInfoOrigin + 1], mainwindow::kInfoAreaWidth + 1,
           mainwindow::kInfoAreaHeight + 1);
}

mainwindow::StatusFacts CTavrinDlg::StatusFactsNow() const {
    mainwindow::StatusFacts facts;
    facts.statusText = m_strStatusText.toStdString();
    facts.extraStatus = m_app.m_strSensorText.Get();
    facts.alarmText = m_app.m_strAlarmChannel.Get();
    // The header counts channels from 0 (channel 16 is 15 in its four bits).
    facts.channel = m_app.CRTPHeader.LastHeader().byChannel + 1;
    facts.dvrFamily = IsDvrFamily(m_app.str_ProductID.Get());
    facts.deviceName = m_app.str_DeviceName.Get();
    facts.serverName = m_app.CSettingINI.m_strServerName.Get();
    facts.statusHover = m_app.by_StatusHover.load();
    facts.clock = m_app.st_FrameTime.Get();
    return facts;
}

// The same font is used for measuring in StatusDrawn and for painting, so the computed positions
// match the drawn text.
QFont CTavrinDlg::StatusFont() { return gui::StandInFontPixels("Arial", 12); }

mainwindow::StatusDrawing CTavrinDlg::StatusDrawn() const {
    const QFontMetrics metrics(StatusFont());
    return mainwindow::DrawStatus(Row(), StatusFactsNow(), [&metrics](const std::string& text) {
        const QString shown = QString::fromStdString(text);
        const QRect ink = metrics.boundingRect(shown);
        // A width is the larger of the advance and the ink's right edge, so overhanging glyphs are
        // counted. For example, an advance of 50 with ink at x = -1 and width 53 gives 52.
        return std::max(metrics.horizontalAdvance(shown), ink.x() + ink.width());
    });
}

void CTavrinDlg::OnShowStatus(int code, unsigned value) {
    switch (code) {
    case kStatusElapsed:
        // The value is seconds: 125 gives a minutes part of 2 and a seconds part of 5.
        SetStatusText("ESCAPED TIME:  " + TwoDigitText(static_cast<int>(value / 60)) + ":" +
                      TwoDigitText(static_cast<int>(value % 60)));
        break;
    case kStatusStartLogin:
        SetStatusText("Start login");
        break;
    case kStatusServerBusy:
        SetStatusText("Server is too busy!! Try later !!");
        break;
    case kStatusLoginFailed:
        SetStatusText("Login process is failed,wait a moment !!");
        break;
    case kStatusConnected:
        // Connected shows link state 0 and disconnected shows 1; SetButtonState records the state
        // in m_linkState as well.
        SetButtonState(kLinkButtonFlag, 0);
        break;
    case kStatusDisconnected:
        SetButtonState(kLinkButtonFlag, 1);
        break;
    case kStatusTooManyUsers:
        SetStatusText("System relogin too many user.Wait for 40 sec!!\nApplication will try again.");
        break;
    case kStatusRepaint:
        if (!display_.m_bFullScreen.load()) {
            m_app.dw_TooManyUsers.store(1);
            update(FieldRect(Row(), mainwindow::kStatusRect));
        }
        break;
    default:
        break;
    }
}

// The first tool button whose role shares a bit with the flags takes the state.
void CTavrinDlg::SetButtonState(std::uint32_t flagMask, int state) {
    // The link state is recorded even when no tool button takes it, e.g. before the tool buttons
    // exist.
    if (flagMask & kLinkButtonFlag)
        m_linkState = state;
    // Only the low byte of the state reaches the picture. Nothing changes when no button has the
    // role or its index is beyond the buttons created.
    if (auto k = m_toolPanel.ButtonForRole(flagMask); k && *k < m_btnTool.size())
        m_btnTool[*k]->SetImageState(state & 0xFF);
}

void CTavrinDlg::ShowToolButtons(int mode) {
    // Other modes are ignored.
    if (mode != 0 && mode != 1)
        return;
    for (CVtxButton* button : m_btnTool)
        button->setVisible(mode == 1);
}

void CTavrinDlg::CreateToolButtons() {
    // When the panel cannot be created for the product, there are no tool buttons and nothing is
    // positioned.
    if (!m_toolPanel.Create(m_app.str_ProductID.Get(), m_app.by_MultiChannel.load() != 0))
        return;
    for (std::size_t k = 0; k < m_toolPanel.ButtonCount(); ++k) {
        const mainwindow::ToolButtonRow& row = *m_toolPanel.Buttons()[k];
        auto* button = new CVtxButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(row.wControlId));
        // A record button takes the first '$' part of text 1005; every other role takes its own
        // tip id.
        const QString tip = row.dwRoleFlag == mainwindow::kToolRecord ? LoadText(1005).split('$').value(0)
                                                                      : LoadText(row.wTipId);
        button->setToolTip(tip);
        // An empty tip leaves the control id as the caption.
        button->setText(tip.isEmpty() ? QString::number(row.wControlId) : tip);
        button->show();
        connect(button, &QAbstractButton::clicked, this, [this, id = row.wControlId] { OnToolCommand(id); });
        m_btnTool.push_back(button);
    }
    RepositionToolButtons();
}

void CTavrinDlg::LoadToolBitmaps() {
    const auto folder = ProgramFolderOf(m_app);
    const std::uint8_t level = m_app.by_UserLevelIndex.load();
    for (std::size_t k = 0; k < m_btnTool.size(); ++k) {
        const mainwindow::ToolButtonRow& row = *m_toolPanel.Buttons()[k];
        const auto pictures = m_toolPanel.PicturesFor(k, level);
        const auto& names = pictures.names;
        // The user level can disable a button here but never re-enables one.
        if (!pictures.enabled)
            m_btnTool[k]->setEnabled(false);
        if (row.byStyle == CVtxButton::VTX_STATE_CLICK || row.byStyle == CVtxButton::VTX_STATE_HOVER) {
            std::vector<CVtxButton::StatePair> pairs;
            // State styles take the names two by two; five names give two pairs and the fifth is
            // ignored.
            for (std::size_t i = 0; i + 1 < names.size(); i += 2)
                pairs.push_back({names[i], names[i + 1]});
            m_btnTool[k]->LoadButtonBitmap(folder, pairs, row.byStyle);
        } else if (names.size() >= 3) {
            m_btnTool[k]->LoadButtonBitmap(folder, names[0], names[1], names[2], row.byStyle);
        }
    }
}

void CTavrinDlg::RepositionToolButtons() {
    const std::uint16_t layout = m_app.w_VideoLayout.load();
    for (std::size_t k = 0; k < m_btnTool.size(); ++k) {
        const auto place = m_toolPanel.Place(k, layout);
        // The place is left, top, width and height for the current layout.
        m_btnTool[k]->setGeometry(place[0], place[1], place[2], place[3]);
    }
}

void CTavrinDlg::SetResolutionAndQualityStates() {
    // The stored setting values are used directly as button states.
    SetButtonState(mainwindow::kToolResolution, static_cast<int>(m_app.CSettingINI.m_dwImageResolution.load()));
    SetButtonState(mainwindow::kToolQuality, static_cast<int>(m_app.CSettingINI.m_dwImageQuality.load()));
}

// ---- Channel bar ------------------------------------------------------------------

void CTavrinDlg::CreateChannelBar() {
    mainwindow::ChannelButtonBar& bar = m_app.ChannelButtonBar;
    // The bar's rows exist only after Create.
    bar.Create();
    const auto folder = ProgramFolderOf(m_app);
    const auto& rows = bar.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const mainwindow::ChannelButtonRow& row = rows[i];
        auto* button = new CVtxButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(row.wControlId));
        const QString tip = LoadText(row.wTipId);
        button->setToolTip(tip);
        // The first channel id is captioned "DVR" and the others by their offset from it, so first
        // + 3 reads "3". Every non-channel row that is not a left arrow reads ">".
        button->setText(row.dwKind == mainwindow::kChannelKey
                            ? (row.wControlId == mainwindow::kFirstChannelId
                                   ? QStringLiteral("DVR")
                                   : QString::number(row.wControlId - mainwindow::kFirstChannelId))
                            : (row.dwKind == mainwindow::kLeftArrow ? QStringLiteral("<") : QStringLiteral(">")));
        button->resize(row.wWidth, row.wHeight);
        // Images 0 and 1 form state 0's pair, and images 2 and 3 form state 1's pair.
        const CVtxButton::StatePair pairs[2] = {{row.images[0], row.images[1]}, {row.images[2], row.images[3]}};
        button->LoadButtonBitmap(folder, pairs, CVtxButton::VTX_STATE_HOVER);
        button->SetImageState(bar.ButtonState(i));
        // The button stays hidden until LayoutChannelBar shows the ones on the current page.
        button->hide();
        m_btnChannel.push_back(button);
        if (row.dwKind == mainwindow::kLeftArrow || row.dwKind == mainwindow::kRightArrow) {
            const bool left = row.dwKind == mainwindow::kLeftArrow;
            connect(button, &QAbstractButton::clicked, this, [this, left] {
                mainwindow::ChannelButtonBar& channels = m_app.ChannelButtonBar;
                // The bar is laid out again only when the page actually changed.
                if (left ? channels.OnPageLeft() : channels.OnPageRight())
                    LayoutChannelBar();
            });
            continue;
        }
        // Channels count from the first channel id, so that id is channel 0.
        const auto channel = static_cast<std::uint8_t>(row.wControlId - mainwindow::kFirstChannelId);
        connect(button, &QAbstractButton::clicked, this, [this, channel] { OnChannelButton(channel); });
    }
    LayoutChannelBar();
}

// A channel button asks the device on the device-command worker; the buttons
// change when pictures of the channel arrive.
void CTavrinDlg::OnChannelButton(std::uint8_t channel) {
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    // Each press takes a new number; an answer that belongs to an older press is dropped.
    const unsigned press = ++m_channelPresses;
    // The channel's PTZ devices first. The switch follows whatever that query
    // gave, but only after its failure (4065) has been told, so a failed
    // switch's 4064 comes second.
    gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, timing](std::stop_token stop) { return mainwindow::QueryChannelPtzDevices(app, timing, stop); },
        [this, &app, timing, channel, press](mainwindow::ControlOutcome query) {
            // The window may have ended, or a newer press may have replaced this one, while the
            // query ran.
            if (gui::Ended(this) || press != m_channelPresses)
                return;
            // The query's message is shown before the switch; when the window ends during the box,
            // the switch never runs.
            if (query.messageId != 0 && !TellOperator(query.messageId))
                return;
            // The box let the operator press again: the later press switches.
            if (press != m_channelPresses)
                return;
            RunPanelRequest([&app, timing, channel](std::stop_token stop) {
                app.ChannelButtonBar.SwitchChannel(channel, timing, stop);
                // The switch job itself always reports sent with no message, so RunPanelRequest
                // shows nothing for it.
                return mainwindow::ControlOutcome{true, 0};
            });
        });
}

void CTavrinDlg::LayoutChannelBar() {
    const auto places = m_app.ChannelButtonBar.Layout();
    // Places and buttons are matched by index; extras on either side are ignored.
    for (std::size_t i = 0; i < places.size() && i < m_btnChannel.size(); ++i) {
        const mainwindow::ChannelPlace& place = places[i];
        if (place.shown)
            m_btnChannel[i]->setGeometry(place.x, place.y, place.width, place.height);
        // Geometry is kept up to date in full screen, but the buttons stay hidden there.
        m_btnChannel[i]->setVisible(place.shown && !display_.m_bFullScreen.load());
    }
}

bool CTavrinDlg::FrameChangesNothing(std::uint16_t width, std::uint16_t height, std::uint8_t viewChannel) const {
    // true only when neither the frame size nor the channel sync would change anything.
    return m_app.VideoSizeSelector.FrameSizeChangesNothing(width, height) &&
           m_app.ChannelButtonBar.SyncChangesNothing(mainwindow::BarChannelOfView(viewChannel));
}

void CTavrinDlg::SyncCurrentChannel(std::uint8_t viewChannel) {
    mainwindow::ChannelButtonBar& bar = m_app.ChannelButtonBar;
    // When the sync changes nothing, the buttons and items stay as they are.
    if (!bar.SyncCurrentChannel(mainwindow::BarChannelOfView(viewChannel)))
        return;
    for (std::size_t i = 0; i < m_btnChannel.size(); ++i)
        if (bar.Rows()[i].dwKind == mainwindow::kChannelKey)
            m_btnChannel[i]->SetImageState(bar.ButtonState(i));
    ChangeItemPositionForDeviceModified();
}

// ---- Painting -------------------------------------------------------------------

void CTavrinDlg::paintEvent(QPaintEvent*) {
    // In full screen the video widget covers the whole window, so nothing else is painted.
    if (isMinimized() || display_.m_bFullScreen.load())
        return;
    QPainter painter(this);
    const auto& row = Row();
    const int layoutClass = static_cast<int>(mainwindow::LayoutClass(m_app.w_VideoLayout.load()));
    const QRect backgroundRect = FieldRect(row, m_bPanelOpen ? mainwindow::kOpenRect : mainwindow::kPaintClosedRect);
    // The background depends on both the layout class and the panel state; Background wraps the
    // class into kSkinClasses.
    const QPixmap& background = Background(layoutClass, m_bPanelOpen);
    if (!background.isNull()) {
        painter.drawPixmap(backgroundRect, background);
    } else {
        // The row's background drawn in place: a framed face with the black video rectangle.
        painter.fillRect(backgroundRect, kSkinGrey);
        painter.setPen(kSkinBlue);
        painter.drawRect(backgroundRect.adjusted(0, 0, -1, -1));
        painter.fillRect(FieldRect(row, mainwindow::kVideoRect), Qt::black);
    }
    const QRect statusRect = FieldRect(row, mainwindow::kStatusRect);
    const QPixmap& strip = m_hStatusBar[static_cast<std::size_t>(layoutClass)];
    if (!strip.isNull())
        painter.drawPixmap(statusRect, strip);
    else
        painter.fillRect(statusRect, kSkinLightBlue);

    painter.setFont(StatusFont());
    // Icon and text positions come from DrawStatus, measured with the font just set.
    const mainwindow::StatusDrawing drawing = StatusDrawn();
    for (const mainwindow::DrawnIcon& icon : drawing.icons) {
        const QRect place(icon.left, icon.top, icon.width, icon.height);
        const QPixmap& picture =
            icon.which == mainwindow::DrawnIcon::Which::Alarm ? m_hAlarmIcon : m_hOnlineUserIcon;
        if (!picture.isNull())
            painter.drawPixmap(place, picture);
        else
            painter.fillRect(place, icon.which == mainwindow::DrawnIcon::Which::Alarm ? QColor(Qt::red) : kSkinBlue);
    }
    for (const mainwindow::DrawnText& text : drawing.texts) {
        painter.setPen(QColor::fromRgb(text.rgb));
        // Each text gets a box 16 pixels high from its x to the window's right edge.
        painter.drawText(QRect(text.x, text.y, width() - text.x, 16), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(text.text));
    }
}

void CTavrinDlg::DestroyWindow() {
    // Title X, Esc through reject, the close event and a failed start all call this; the flag lets
    // only the first one through.
    if (m_closed)
        return;
    m_closed = true;
    // The dialogs and boxes above this window close first, from the top down
    // (the lifetime's close reaches them as a signal does); their callers
    // find the window ended and go on to nothing.
    gui::EndWindow(this, gui::AfterEnd::Keep);
    // The sheet ends with its owner, before the session it works on: whatever
    // waits inside it (a disc preparation's drive scan) is cancelled here, as
    // by a disconnect, and nothing of it runs after the settings are saved.
    if (gui::ConfigSheetPort* sheet = gui::GetConfigSheetPort())
        sheet->CloseSheet();
    // The sensor bar is hidden, not deleted.
    if (m_sensorBar)
        m_sensorBar->hide();
    // The alarm switch reaches the device no more, then the device requests end.
    m_app.CRTPHeader.ChannelSwitch().SetSwitcher({});
    // The switcher is cleared before the switch worker stops, so a header still in flight cannot
    // reach the device.
    m_app.CRTPHeader.ChannelSwitch().Stop();
    m_app.h_DeviceCommandWorker.Stop();
    // Resources begin closing before the records stop and the login and process resources exit.
    m_resources.BeginClose();
    m_app.CAlarmRecord().TerminateRecord();
    m_app.CUserRecord().StopRecord();
    m_app.CSchRecord().StopRecord();
    m_resources.ExitLoginResource();
    m_resources.ExitProcessResource();
    // The kernel thread has ended: nothing draws into this window any more.
    m_resources.SetFrameDisplay({});
    std::uint8_t turboRepeatStep = m_app.by_TurboRepeatStep.load();
    // Settings are saved only after every worker and resource has stopped, so the values stored
    // are final.
    m_app.CSettingINI.SaveSetting(turboRepeatStep);
    m_app.h_EndofShowImageEvent.Set();
    // The destructor sees m_closed and does not restore the port a second time.
    m_app.SetUiPort(m_previousPort);
    // The dialog ends as Accepted whatever started the close.
    QDialog::done(QDialog::Accepted);
}

// Any reject goes through the same single close path.
void CTavrinDlg::reject() { DestroyWindow(); }

void CTavrinDlg::closeEvent(QCloseEvent* event) {
    DestroyWindow();
    // The event is accepted because the close path has already run.
    event->accept();
}

// ---- Message boxes ----------------------------------------------------------------
//
// A message box runs its own event loop, as every wait does that keeps the
// windows alive (a nested dialog, an event pump). Meanwhile queued calls go on:
// the worker's answers to earlier presses (which may open boxes of their own),
// the core's calls through the port (the lifetime limit closes this window), a
// signal's end of the run (the box first, this window after it); and where the
// wait is not modal the operator reaches every window. The rule for every such
// wait: afterwards it reads nothing that the operator or those calls could have
// changed during it without checking it (a later press of the same button:
// m_channelPresses, m_loginPresses), and every way the run can end cancels what
// was to follow it. TellOperator checks the end for the main window's boxes.

void CTavrinDlg::ShowMessageBox(unsigned stringId) { TellOperator(stringId); }

// Whether the window survived the box is not needed here.
void CTavrinDlg::ShowMessageText(const std::string& text) { TellOperatorText(text); }

bool CTavrinDlg::TellOperator(unsigned stringId) { return TellOperatorText(std::string(res::LoadString(stringId))); }

// Returns whether the window is still alive after the message. Without a sink the box's empty
// result means the window ended; with a sink the window is checked afterwards.
bool CTavrinDlg::TellOperatorText(const std::string& text) {
    const QString message = QString::fromStdString(text);
    if (!m_showMessage)
        return gui::ExecBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this).has_value();
    // The guarded pointer turns null if the sink deleted this window, so the check never touches a
    // freed object.
    const QPointer<CTavrinDlg> self(this);
    m_showMessage(message);
    return !gui::Ended(self);
}

// ---- Layout and skins ---------------------------------------------------------


const mainwindow::WindowLayoutRow& CTavrinDlg::Row() const { return mainwindow::LayoutRow(m_app.w_VideoLayout.load()); }

// The items the window itself places, by the current row.
void CTavrinDlg::PlaceItems() {
    const auto& row = Row();
    const QRect video = FieldRect(row, mainwindow::kVideoRect);
    m_videoArea->setGeometry(video);
    // The video area and the display's origin are set together, so pictures placed in window
    // coordinates line up with the widget.
    display_.SetVideoOrigin(video.left(), video.top());
    for (std::size_t i = 0; i < m_btnTitle.size(); ++i)
        m_btnTitle[i]->setGeometry(row[mainwindow::kTitleButtons] +
                                       static_cast<int>(i) * (row[mainwindow::kTitleButtons + 2] +
                                                              row[mainwindow::kTitleButtons + 4]),
                                   row[mainwindow::kTitleButtons + 1], row[mainwindow::kTitleButtons + 2],
                                   row[mainwindow::kTitleButtons + 3]);
    const int powerWidth = row[mainwindow::kPowerButton], powerHeight = row[mainwindow::kPowerButton + 1];
    // The power field gives width, height, right and top, so the button is right-aligned: right
    // 700 and width 40 give x = 660.
    m_btnPower->setGeometry(row[mainwindow::kPowerButton + 2] - powerWidth, row[mainwindow::kPowerButton + 3],
                            powerWidth, powerHeight);
    m_btnPanelOpen->setGeometry(FieldBox(row, mainwindow::kOpenPanelButton));
    m_btnPanelClose->setGeometry(FieldBox(row, mainwindow::kClosePanelButton));
}

void CTavrinDlg::SetWindowRegion(int width, int height, int corner) {
    QPainterPath path;
    // The corner size is halved into a radius, so 20 rounds with radius 10.
    path.addRoundedRect(QRectF(0, 0, width, height), corner / 2.0, corner / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// The window takes the rectangle's size where it stands (its size is fixed).
void CTavrinDlg::MoveWindowTo(int left, int top, int right, int bottom) {
    setFixedSize(right - left, bottom - top);
    // The corners here are 15, i.e. radius 7.5.
    SetWindowRegion(right - left, bottom - top, 15);
}

std::array<bool, mainwindow::kPanelButtonCount> CTavrinDlg::PanelPictures() const {
    std::array<bool, mainwindow::kPanelButtonCount> holds{};
    for (std::size_t i = 0; i < m_btnPanel.size(); ++i)
        holds[i] = m_btnPanel[i] && m_btnPanel[i]->HasPictures();
    return holds;
}

void CTavrinDlg::ApplyLoads(const std::vector<mainwindow::SkinLoad>& loads) {
    const auto folder = ProgramFolderOf(m_app);
    for (const mainwindow::SkinLoad& load : loads) {
        // A non-negative panel index selects the button by slot; otherwise it is selected by
        // control id.
        CVtxButton* button = load.panelIndex >= 0 ? PanelButton(static_cast<std::size_t>(load.panelIndex))
                                                  : Button(load.controlId);
        // Every requested file is recorded, even when its button does not exist.
        m_skinFilesAsked.insert(m_skinFilesAsked.end(), load.files.begin(), load.files.end());
        if (!button)
            continue;
        if (load.kind == mainwindow::SkinLoad::Kind::Three) {
            button->LoadButtonBitmap(folder, load.files[0], load.files[1], load.files[2], load.style);
        } else {
            std::vector<CVtxButton::StatePair> pairs;
            // The files are paired two by two, and an odd last file is ignored.
            for (std::size_t i = 0; i + 1 < load.files.size(); i += 2)
                pairs.push_back({load.files[i], load.files[i + 1]});
            button->LoadButtonBitmap(folder, pairs, load.style);
        }
    }
}

void CTavrinDlg::LoadBackgrounds() {
    const auto folder = ProgramFolderOf(m_app);
    // Each picture on its own: a missing one is drawn in place by the painting.
    constexpr const char* kBackgrounds[kSkinClasses] = {"N_VGA", "N_QVGA", "P_VGA", "P_QVGA", "N_QVGA", "P_QVGA"};
    for (int i = 0; i < kSkinClasses; ++i) {
        // For class 2 the files are "BMP/P_VGA_BG.bmp" and "BMP/P_VGA_BG_EX.bmp".
        const std::string base = std::string("BMP/") + kBackgrounds[i] + "_BG";
        m_hBackground[i] = LoadSkinPicture(folder, base + ".bmp");
        m_hBackgroundPanel[i] = LoadSkinPicture(folder, base + "_EX.bmp");
        // Classes 0 and 2 take the VGA status strip; the others take the plain one.
        m_hStatusBar[i] = LoadSkinPicture(folder, i == 0 || i == 2 ? "BMP/VGA_Status_Bar.bmp" : "BMP/StatusBar.bmp");
    }
    m_hOnlineUserIcon = LoadSkinPicture(folder, "BMP/Online_User_ICON.bmp");
    m_hAlarmIcon = LoadSkinPicture(folder, "BMP/alarm.bmp");
}

const QPixmap& CTavrinDlg::Background(int layoutClass, bool panelOpen) const {
    // The class wraps around, so class 7 uses the pictures of class 1.
    const int i = layoutClass % kSkinClasses;
    return panelOpen ? m_hBackgroundPanel[i] : m_hBackground[i];
}

void CTavrinDlg::LoadTitleSkin() {
    const auto& buttons = mainwindow::LinkedTypeRow(m_app.C_ControlD.GetCurrentType()).Buttons;
    const auto& level = mainwindow::UserLevelRowAt(m_app.by_UserLevelIndex.load());
    const auto holds = PanelPictures();
    // The title skin depends on the layout class, the resolution, whether the user's level allows
    // power, the type's buttons and which panel buttons already hold pictures. The tool pictures
    // load after it.
    ApplyLoads(mainwindow::TitleSkinLoads(mainwindow::LayoutClass(m_app.w_VideoLayout.load()),
                                          m_app.CSettingINI.m_dwImageResolution.load(),
                                          level.dwEnabled[mainwindow::kPowerEntry] != 0, buttons, holds));
    LoadToolBitmaps();
}

void CTavrinDlg::SwitchTo(mainwindow::SkinFormat format) {
    const auto& buttons = mainwindow::LinkedTypeRow(m_app.C_ControlD.GetCurrentType()).Buttons;
    const auto holds = PanelPictures();
    ApplyLoads(mainwindow::PanelSkinLoads(format, m_app.dw_TurboMode.load() != 0, buttons, holds));
    // After new panel pictures, the whole layout is applied again.
    ApplyLayout();
}

// The panel buttons at their rectangles of the layout class, shown by their
// flags and the user's level, enabled by their flag.
void CTavrinDlg::PlacePanelButtons() {
    const std::uint8_t type = m_app.C_ControlD.GetCurrentType();
    const auto& buttons = mainwindow::LinkedTypeRow(type).Buttons;
    const auto& level = mainwindow::UserLevelRowAt(m_app.by_UserLevelIndex.load());
    // The layout class, taken modulo 4, selects one of the button's four rectangles; class 5 uses
    // rcPos[1].
    const std::size_t format = static_cast<std::size_t>(mainwindow::LayoutClass(m_app.w_VideoLayout.load())) % 4;
    for (std::size_t i = 0; i < m_btnPanel.size(); ++i) {
        CVtxButton* button = m_btnPanel[i];
        if (i >= buttons.size()) {
            button->hide();
            continue;
        }
        std::uint16_t flags = buttons[i].wFlags;
        // When record search is removed and the type lacks it, slot 25's flags are cleared, which
        // hides that button below.
        if (i == 25 && m_app.dw_RecordSearchRemoved.load() && mainwindow::LacksRecordSearch(type))
            flags = 0;
        if (!(flags & mainwindow::kPanelPresent)) {
            button->hide();
            continue;
        }
        const mainwindow::PanelRect& r = buttons[i].rcPos[format];
        // The rectangle's right and bottom are exclusive, so width = right - left.
        button->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // Visibility depends on the flags, the user level and the row's rank; enablement depends
        // on the enabled flag alone.
        button->setVisible(mainwindow::PanelButtonShown(flags, m_app.w_UserLevel.load(), level.byRank));
        button->setEnabled((flags & mainwindow::kPanelEnabled) != 0);
    }
    // A multi-channel recorder chooses its PTZ by channel, not by this key.
    if (m_app.by_MultiChannel.load() != 0)
        m_btnPanel[mainwindow::kPanelPtzControl]->hide();
}

void CTavrinDlg::HidePanelButtons() {
    for (CVtxButton* button : m_btnPanel)
        if (button)
            button->hide();
}

void CTavrinDlg::ApplyLayout() {
    // The order is: items, tool buttons, window size for the panel state, panel buttons, then one
    // full repaint.
    PlaceItems();
    RepositionToolButtons();
    const auto& row = Row();
    const std::size_t field = m_bPanelOpen ? mainwindow::kOpenRect : mainwindow::kClosedRect;
    MoveWindowTo(row[field], row[field + 1], row[field + 2], row[field + 3]);
    if (m_bPanelOpen)
        PlacePanelButtons();
    else
        HidePanelButtons();
    update();
}

void CTavrinDlg::ChangeItemPositionForDeviceModified() {
    // Panel pictures are reloaded only when a format exists for the video mode and resolution.
    if (auto format = mainwindow::PanelFormatFor(m_app.by_VideoMode.load(), m_app.CSettingINI.m_dwImageResolution.load())) {
        const auto& buttons = mainwindow::LinkedTypeRow(m_app.C_ControlD.GetCurrentType()).Buttons;
        const auto holds = PanelPictures();
        ApplyLoads(mainwindow::PanelSkinLoads(*format, m_app.dw_TurboMode.load() != 0, buttons, holds));
    }
    const std::uint8_t type = m_app.C_ControlD.GetCurrentType();
    const auto& typeRow = mainwindow::LinkedTypeRow(type);
    // Plain tips first; the keys below then take the '$' part that matches their state.
    for (std::size_t i = 0; i < m_btnPanel.size() && i < typeRow.Buttons.size(); ++i)
        m_btnPanel[i]->setToolTip(LoadText(typeRow.Buttons[i].wTipId));
    auto pairTip = [this](std::uint16_t id, bool first) {
        if (CVtxButton* button = Button(id))
            button->setToolTip(LoadText(id).split('$').value(first ? 0 : 1));
    };
    // The key shows its first part while the current device is not the master.
    pairTip(8312, !m_app.C_ControlD.IsCurrentMaster());
    pairTip(8310, m_app.dw_TurboMode.load() != 0);
    pairTip(mainwindow::kRetrButtonId, false);
    pairTip(8356, m_app.dw_PresetMode.load() == 0);

    const auto& level = mainwindow::UserLevelRowAt(m_app.by_UserLevelIndex.load());
    const auto& row = Row();
    if (typeRow.dwFlags & mainwindow::kLinkedTypeNoPanel) {
        // A type without a panel closes an open panel: the window shrinks to the row's first
        // rectangle, is recentred in the work area, and loses both panel keys.
        if (m_bPanelOpen) {
            m_bPanelOpen = false;
            MoveWindowTo(row[0], row[1], row[2], row[3]);
            move(m_rcWorkArea.center() - QPoint(width() / 2, height() / 2));
            HidePanelButtons();
            m_btnPanelOpen->hide();
            m_btnPanelClose->hide();
        } else {
            PlacePanelButtons();
            m_btnPanelOpen->hide();
            // With the panel already closed, the close key is still shown when the second panel
            // entry allows it.
            m_btnPanelClose->setVisible(level.dwEnabled[mainwindow::kOpenPanelEntry + 1] != 0);
        }
    } else if (m_bPanelOpen) {
        PlacePanelButtons();
        m_btnPanelOpen->hide();
        m_btnPanelClose->setVisible(level.dwEnabled[mainwindow::kOpenPanelEntry + 1] != 0);
    } else {
        HidePanelButtons();
        m_btnPanelOpen->setVisible(level.dwEnabled[mainwindow::kOpenPanelEntry] != 0);
        m_btnPanelClose->hide();
    }
    const std::string product = m_app.str_ProductID.Get();
    const bool dvrFrom1035 = IsDvrFamily(product) && CompareFirmwareVersion("1035", m_app.str_FWVersion.Get()) != 2;
    // The mouse mode follows the type, whether the product is a recorder whose firmware does not
    // compare as 2 against "1035", and capability bit 0x2. StorePointer and mousePressEvent read
    // it.
    m_app.by_MouseMode.store(mainwindow::MouseModeFor(type, dvrFrom1035, (m_app.dw_DeviceCapability.load() & 0x2) != 0));
    if (m_app.by_MultiChannel.load() != 0)
        m_btnPanel[mainwindow::kPanelPtzControl]->hide();
    RepaintPanelStrip();
}

// The strip below the video area of the panel-open rectangle.
void CTavrinDlg::RepaintPanelStrip() {
    const auto& row = Row();
    // The strip runs from the open rectangle's top plus the video height to its bottom-right
    // corner; an open top of 0 with video height 480 starts it at y 480.
    const int top = row[mainwindow::kOpenRect + 1] + row[mainwindow::kVideoRect + 3];
    update(QRect(QPoint(row[mainwindow::kOpenRect], top),
                 QPoint(row[mainwindow::kOpenRect + 2], row[mainwindow::kOpenRect + 3])));
}

// ---- Control panel ----------------------------------------------------------------

// The window takes the row's panel-open or panel-closed rectangle where it
// stands, with 20 x 20 corners.
void CTavrinDlg::ResizeToPanelRect(bool open) {
    const auto& row = Row();
    const std::size_t field = open ? mainwindow::kOpenRect : mainwindow::kClosedRect;
    // The fields are edges, so width = right - left and height = bottom - top.
    const int width = row[field + 2] - row[field], height = row[field + 3] - row[field + 1];
    setFixedSize(width, height);
    SetWindowRegion(width, height, 20);
}

void CTavrinDlg::OnCameraToolButton() {
    m_bPanelOpen = !m_bPanelOpen;
    // The window grows to the open rectangle where it stands, and the close key takes the open
    // key's place.
    ResizeToPanelRect(true);
    m_btnPanelClose->show();
    m_btnPanelOpen->hide();
    PlacePanelButtons();
    RepaintPanelStrip();
}

void CTavrinDlg::OnCameraToolButtonDown() {
    m_bPanelOpen = !m_bPanelOpen;
    // Closing shrinks the window where it stands and hides every panel button.
    ResizeToPanelRect(false);
    m_btnPanelClose->hide();
    m_btnPanelOpen->show();
    HidePanelButtons();
    RepaintPanelStrip();
}

void CTavrinDlg::OnFullScreenButton() { display_.EnterFullScreen(); }

void CTavrinDlg::RunPanelRequest(std::function<mainwindow::ControlOutcome(std::stop_token)> job) {
    // Only a message from the answer is shown; whether the job was posted is not checked.
    gui::RunDeviceCommand(this, m_app.h_DeviceCommandWorker, std::move(job), [this](mainwindow::ControlOutcome outcome) {
        if (outcome.messageId != 0)
            ShowMessageBox(outcome.messageId);
    });
}

void CTavrinDlg::OnPanelButton(std::size_t index) {
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    const auto panelIndex = static_cast<std::uint16_t>(index);
    switch (mainwindow::PanelKeyActionOf(index)) {
    case mainwindow::PanelKeyAction::Menu:
        // Menu keys need the recorder key to be allowed for the level and product; they then send
        // like plain keys.
        if (!mainwindow::RecorderKeyAllowed(m_app.by_UserLevelIndex.load(), m_app.str_ProductID.Get()))
            return;
        [[fallthrough]];
    case mainwindow::PanelKeyAction::Send:
    case mainwindow::PanelKeyAction::SendTurbo: {
        // Turbo applies only to SendTurbo keys while turbo mode is on.
        const bool turbo = mainwindow::PanelKeyActionOf(index) == mainwindow::PanelKeyAction::SendTurbo &&
                           m_app.dw_TurboMode.load() != 0;
        RunPanelRequest([&app, timing, turbo, panelIndex](std::stop_token stop) {
            return mainwindow::SendPanelCommand(app, turbo, panelIndex, timing, stop);
        });
        return;
    }
    case mainwindow::PanelKeyAction::RecordSearch: OnRecordSearch(); return;
    case mainwindow::PanelKeyAction::Turbo: OnTurbo(); return;
    case mainwindow::PanelKeyAction::PtzControl: OnPtzControl(); return;
    case mainwindow::PanelKeyAction::ActionPreset: OnActionPreset(); return;
    case mainwindow::PanelKeyAction::Retr:
        RunPanelRequest([&app, timing](std::stop_token stop) { return mainwindow::SendRetr(app, timing, stop); });
        return;
    }
}

void CTavrinDlg::OnPower() {
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    RunPanelRequest([&app, timing](std::stop_token stop) { return mainwindow::SendPower(app, timing, stop); });
}

void CTavrinDlg::OnTurbo() {
    // fetch_xor returns the old value, so flipping its low bit again gives the new one: an old 0
    // gives on.
    const bool on = (m_app.dw_TurboMode.fetch_xor(1) ^ 1) != 0;
    CVtxButton* turbo = m_btnPanel[mainwindow::kPanelTurbo];
    turbo->SetImageState(on ? 1 : 0);
    // The first '$' part is the tip while turbo is on.
    turbo->setToolTip(LoadText(mainwindow::kPanelTurboId).split('$').value(on ? 0 : 1));
    ReloadTurboPictures();
    RepaintPanelStrip();
}

// The zoom, focus and joystick direction keys of the layout's format, turbo or plain.
void CTavrinDlg::ReloadTurboPictures() {
    ApplyLoads(mainwindow::TurboToggleLoads(mainwindow::LayoutClass(m_app.w_VideoLayout.load()),
                                            m_app.dw_TurboMode.load() != 0));
}

void CTavrinDlg::OnActionPreset() {
    // Any value other than 1 becomes 1, and 1 becomes 0. The tip takes the second part when preset
    // is on, the opposite of turbo.
    const bool preset = m_app.dw_PresetMode.load() != 1;
    m_app.dw_PresetMode.store(preset ? 1 : 0);
    CVtxButton* button = m_btnPanel[mainwindow::kPanelActionPreset];
    button->SetImageState(preset ? 1 : 0);
    button->setToolTip(LoadText(mainwindow::kPanelActionPresetId).split('$').value(preset ? 1 : 0));
}

void CTavrinDlg::OnRecordSearch() {
    // With no runner set, or when it reports failure, the operator gets the text.
    if (!m_runRecordSearch || !m_runRecordSearch(*this))
        ShowMessageText("Dialog box could not be created!");
}

// ---- PTZ slave selection and click-to-position ------------------------------------

void CTavrinDlg::OnPtzControl() {
    if (!mainwindow::RecorderKeyAllowed(m_app.by_UserLevelIndex.load(), m_app.str_ProductID.Get()))
        return;
    if (!IsDvrFamily(m_app.str_ProductID.Get())) {
        // Non-recorders open the dialog at once, without asking the device first.
        RunPtzSelectDialog();
        return;
    }
    // A recorder tells its slaves first; the dialog opens only when it answered.
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, timing](std::stop_token stop) {
            const auto reply = mainwindow::QueryPtzReset(app, timing, stop);
            if (!reply)
                return mainwindow::ControlOutcome{false, stop.stop_requested() ? 0u : mainwindow::kMsgCommandNotSent};
            // The slave list is refreshed on the worker before the dialog opens.
            mainwindow::RefreshSlaves(app, *reply);
            return mainwindow::ControlOutcome{true, 0};
        },
        [this](mainwindow::ControlOutcome outcome) {
            if (outcome.sent)
                RunPtzSelectDialog();
            else if (outcome.messageId != 0)
                ShowMessageBox(outcome.messageId);
        });
}

void CTavrinDlg::RunPtzSelectDialog() {
    mainwindow::ControlDeviceList& list = m_app.C_ControlD;
    const bool master = list.IsCurrentMaster();
    // On the heap: a window deleted while the dialog stands takes it along.
    const QPointer<PtzSelectDialog> dialog =
        new PtzSelectDialog(master, list.GetCurrentOrdinal(), m_app.fl_DpiScale.load(), this);
    const QPointer<CTavrinDlg> self(this);
    // An injected runner replaces ExecDialog. An empty result means the dialog's loop ended with
    // the run.
    const std::optional<int> shown = m_runPtzDialog ? m_runPtzDialog(*dialog) : gui::ExecDialog(*dialog, this);
    const bool ended = !shown || gui::Ended(self);
    const int selected = shown.value_or(mainwindow::kPtzSelectCancel);
    // The number is read before the delete; when the dialog was deleted together with this window,
    // the guarded pointer is null and the number is 0.
    const int number = dialog ? dialog->m_nPtzNumber : 0;
    delete dialog.data();
    // The dialog's loop let the run or this window end: that end is no Cancel
    // to tell the recorder, and nothing is sent.
    if (ended)
        return;
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    if (selected == mainwindow::kPtzSelectCancel) {
        // Cancel restores the key's picture from the master state; a recorder is additionally told
        // to reset its PTZ.
        m_btnPanel[mainwindow::kPanelPtzControl]->SetImageState(list.IsCurrentMaster() ? 0 : 1);
        if (IsDvrFamily(m_app.str_ProductID.Get()))
            RunPanelRequest(
                [&app, timing](std::stop_token stop) { return mainwindow::SendPtzReset(app, timing, stop); });
        return;
    }
    gui::RunDeviceCommand(
        this, m_app.h_DeviceCommandWorker,
        [&app, timing, selected, number](std::stop_token stop) {
            // OK and Exit both send the selection with the typed number.
            return mainwindow::SendPtzSelection(app, selected, number, timing, stop);
        },
        [this, selected](mainwindow::PtzSelectionOutcome selection) {
            ApplyPtzSelection(selected, selection);
        });
}

// After the device took the selection: the key's tooltip and picture, then
// the panel of the new current device.
void CTavrinDlg::ApplyPtzSelection(int result, const mainwindow::PtzSelectionOutcome& selection) {
    if (!selection.outcome.sent) {
        if (selection.outcome.messageId != 0)
            ShowMessageBox(selection.outcome.messageId);
        // When the selection was not sent, the key and the panel stay as they were.
        return;
    }
    CVtxButton* ptz = m_btnPanel[mainwindow::kPanelPtzControl];
    const QStringList captions = LoadText(mainwindow::kPanelPtzControlId).split('$');
    // Exit counts only when the master was not current before the selection.
    const bool exit = result == mainwindow::kPtzSelectExit && !selection.wasMaster;
    if (exit) {
        ptz->setToolTip(captions.value(0));
        ptz->SetImageState(0);
    } else {
        // Otherwise the key shows state 1, and it takes the second tip only when the master was
        // current before.
        if (selection.wasMaster)
            ptz->setToolTip(captions.value(1));
        ptz->SetImageState(1);
    }
    ChangeItemPositionForDeviceModified();
}

void CTavrinDlg::OnPostPtzPosition() {
    AppData& app = m_app;
    const platform::Timing timing = m_timing;
    const QRect area = m_rcWorkArea;
    // The work area is passed with exclusive right and bottom, as click-to-position expects its
    // rectangle.
    const mainwindow::ClickRect workArea{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    // The full-screen flag is read now, on the GUI thread, and copied into the job.
    const bool fullScreen = display_.m_bFullScreen.load() != 0;
    RunPanelRequest([&app, timing, workArea, fullScreen](std::stop_token stop) {
        return mainwindow::SendClickToPosition(app, workArea, fullScreen, timing, stop);
    });
}

void CTavrinDlg::PostAlarmAudio(int lParam) { session::PostAlarmAudio(m_app, lParam); }

void CTavrinDlg::SetButtonImage(std::uint16_t controlId, int imageState, const std::string& toolTip) {
    CVtxButton* button = Button(controlId);
    if (!button)
        return;
    // Only the low byte of the state reaches the picture; an empty tip leaves the current one.
    button->SetImageState(imageState & 0xFF);
    if (!toolTip.empty())
        button->setToolTip(QString::fromStdString(toolTip));
}

void CTavrinDlg::OnFrameSize(std::uint16_t width, std::uint16_t height) {
    const auto change = m_app.VideoSizeSelector.OnFrameSize(width, height);
    // The size selector always takes the new size, but the window relayouts only after the start
    // has finished.
    if (!change || !m_started)
        return;
    // The counter records each relayout that follows.
    ++m_relayouts;
    if (change->channelBarLayout)
        LayoutChannelBar();
    ChangeItemPositionForDeviceModified();
    if (change->skin)
        SwitchTo(static_cast<mainwindow::SkinFormat>(*change->skin));
    else
        ApplyLayout();
}

void CTavrinDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The sensor bar follows every move of this window.
    DockSensorBar();
}

// Dragged by any point of its background (not in full screen).
// Window coordinates (presses in the video area reach here mapped); the
// click position follows the pointer while click-to-position may use it.
void CTavrinDlg::StorePointer(const QPoint& at, bool click) {
    m_app.pt_MousePos.Set(MousePoint{at.x(), at.y()});
    // The pointer is always stored. The click position is updated only for presses and moves, and
    // not in mouse mode 1.
    if (click && m_app.by_MouseMode.load() != 1) {
        // Negative coordinates are clamped before the unsigned store: (-3, 10) becomes (0, 10).
        m_app.w_ClickPosX.store(static_cast<std::uint16_t>(std::max(at.x(), 0)));
        m_app.w_ClickPosY.store(static_cast<std::uint16_t>(std::max(at.y(), 0)));
    }
}

// Dragged by any point of its background (not in full screen); in
// click-to-position mode a press also points the camera.
void CTavrinDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        StorePointer(event->position().toPoint(), true);
        if (!display_.m_bFullScreen.load()) {
            ++m_systemMoves;
            // The offset from the frame's corner is kept for a manual drag.
            m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
            // When the window system starts the move, it drags the window; otherwise
            // mouseMoveEvent moves it.
            m_manualDrag = !(windowHandle() && windowHandle()->startSystemMove());
        }
        if (m_app.by_MouseMode.load() == 2 && m_app.dw_VideoConnected.load() != 0)
            QMetaObject::invokeMethod(this, [this] { OnPostPtzPosition(); }, Qt::QueuedConnection);
    }
    QDialog::mousePressEvent(event);
}

void CTavrinDlg::mouseMoveEvent(QMouseEvent* event) {
    // Moves also update the click position, so it follows the pointer while a button is held.
    StorePointer(event->position().toPoint(), true);
    // Where the window system cannot move the window, it follows the pointer.
    if (m_manualDrag && (event->buttons() & Qt::LeftButton) && !display_.m_bFullScreen.load())
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CTavrinDlg::mouseReleaseEvent(QMouseEvent* event) {
    StorePointer(event->position().toPoint(), false);
    // A release always ends a manual drag.
    m_manualDrag = false;
    QDialog::mouseReleaseEvent(event);
}

// Over the window and its children: the first left press silences a playing
// alarm sound (a new start waits for the stop), Enter is swallowed, and Esc
// leaves full screen (outside it, nothing).
bool CTavrinDlg::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees every object's events in the application, so events for other windows are
    // passed on untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs of their own (PTZ selection, colours) keep their keys.
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_app.dw_AlarmAudioPlaying.load() != 0) {
        // The stop is signalled and the flag cleared at once; the press itself goes on to its
        // widget.
        m_app.h_StopAudioWavEvent.Set();
        m_app.dw_AlarmAudioPlaying.store(0);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is swallowed so no default button or dialog accept reacts to it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        if (key == Qt::Key_Escape) {
            if (display_.m_bFullScreen.load())
                LeaveFullScreen();
            // Esc is always consumed, so QDialog never rejects on it and the window does not close
            // by Esc.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace session
