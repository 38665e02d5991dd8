/*
 * Shows a copy of the program's files from a source folder to a destination, with a progress bar
 * and then a written report and an OK button. The constructor builds the controls from a template
 * and arms a single-shot timer. The first show starts that timer, and its timeout runs StartCopy,
 * which hands CopyProgramFiles to a worker thread. The worker posts each percentage and its final
 * report back through queued calls, so ShowPercent and OnCopyEnded run on the dialog's thread.
 * m_copying and m_finished keep the copy to one run and block reject() while it is going.
 */
#include "session/gui/CopyProgramDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "gui/TemplateBuilder.h"
#include "session/gui/CopyProgramDialogTemplate.h"

namespace session {

CopyProgramDialog::CopyProgramDialog(QWidget* parent, std::filesystem::path source,
                                     std::filesystem::path destination, const CSettingINI& settings,
                                     const platform::Timing& timing)
    : QDialog(parent),
      m_strSourcePath(std::move(source)),
      m_strDestPath(std::move(destination)),
      m_settings(settings),
      m_copyTimer(new QTimer(this)),
      m_reportLabel(new QLabel(this)) {
    setObjectName("copyProgramDialog");
    setWindowTitle(gui::TemplateText(kCopyProgramDialogTemplate.caption));
    const gui::TemplateControls controls = gui::BuildTemplate(*this, kCopyProgramDialogTemplate);
    m_ctrlProgress = controls.Get<QProgressBar>(1354);
    m_ctrlProgress->setObjectName("copyProgress");
    m_ctrlProgress->setRange(0, 100);
    m_ctrlProgress->setValue(0);
    m_percentLabel = controls.Get<QLabel>(1355);
    m_percentLabel->setObjectName("copyPercent");
    m_percentLabel->setWordWrap(false);
    m_okButton = controls.Get<QPushButton>(1);
    m_okButton->setObjectName("okButton");
    m_okButton->setEnabled(false);
    // The copy's report has no place in the template: eight lines below it, as wide as the progress bar.
    const QRect progress = m_ctrlProgress->geometry();
    // Eight text lines in the dialog's font; e.g. a 15-pixel line height gives 120 pixels.
    const int reportHeight = 8 * fontMetrics().height();
    m_reportLabel->setObjectName("copyReport");
    // Placed at the template's bottom edge, since height() is read before the resize below, and
    // aligned with the progress bar's left side.
    m_reportLabel->setGeometry(progress.left(), height(), progress.width(), reportHeight);
    m_reportLabel->setWordWrap(true);
    m_reportLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Grows the dialog by the report's height plus a bottom margin equal to the bar's top offset;
    // e.g. a 100-high template, a 120-pixel report and a bar at y 20 give 240.
    setFixedSize(width(), height() + reportHeight + progress.top());
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    ShowPercent(0);
    // Single shot, so the copy is started once, a delay after the first show.
    m_copyTimer->setSingleShot(true);
    m_copyTimer->setInterval(timing.copyProgramStartDelay);
    connect(m_copyTimer, &QTimer::timeout, this, &CopyProgramDialog::StartCopy);
}

CopyProgramDialog::~CopyProgramDialog() {
    // Stopped in the body, while the paths and settings the worker's task reads are still alive.
    m_worker.Stop();
}

void CopyProgramDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A later show does not restart anything: the timer starts only while no copy runs, none has
    // finished and none is pending.
    if (!m_copying && !m_finished && !m_copyTimer->isActive())
        m_copyTimer->start();
}

void CopyProgramDialog::ShowPercent(int percent) {
    // The same text is emitted through percentShown, so a listener sees exactly what the label
    // shows.
    const QString text = QString::fromStdString(FormatCopyPercent(percent));
    m_percentLabel->setText(text);
    m_ctrlProgress->setValue(percent);
    emit percentShown(text);
}

void CopyProgramDialog::StartCopy() {
    m_copying = true;
    // The worker reports each file's percentage and the end over here; the
    // dialog outlives it (its destructor stops and joins the worker).
    const bool started = m_worker.Start([this](std::stop_token stop) {
        CopyProgramReport report = CopyProgramFiles(
            m_strSourcePath, m_strDestPath, m_settings,
            [this](int percent) {
                // Queued, not applied on the worker: the label and bar may only be touched from
                // the dialog's thread.
                QMetaObject::invokeMethod(this, [this, percent] { ShowPercent(percent); }, Qt::QueuedConnection);
            },
            stop);
        QMetaObject::invokeMethod(
            this, [this, report = std::move(report)] { OnCopyEnded(report); }, Qt::QueuedConnection);
    });
    // When the worker refuses to start, the copy ends at once as a stopped one, so the report and
    // the OK button still appear and the dialog can be closed.
    if (!started) {
        CopyProgramReport report;
        report.stopped = true;
        OnCopyEnded(report);
    }
}

void CopyProgramDialog::OnCopyEnded(const CopyProgramReport& report) {
    // Joined first: the worker posted this call as its last step, so the join waits at most for
    // its return.
    m_worker.Join();
    m_copying = false;
    m_finished = true;
    m_report = report;
    m_reportLabel->setText(QString::fromStdString(DescribeCopy(report, m_strDestPath)));
    // A long folder name or many failures can need more than the eight lines:
    // the dialog grows, so no line of the report is cut.
    const int needed = m_reportLabel->heightForWidth(m_reportLabel->width());
    // heightForWidth gives the wrapped text's height at the label's width; e.g. needing 180
    // against 120 grows both the label and the dialog by 60.
    if (needed > m_reportLabel->height()) {
        const int extra = needed - m_reportLabel->height();
        m_reportLabel->resize(m_reportLabel->width(), needed);
        setFixedSize(width(), height() + extra);
    }
    m_okButton->setEnabled(true);
    m_okButton->setFocus();
    emit copyFinished();
}

void CopyProgramDialog::reject() {
    // While copying, Escape and the close box do nothing; otherwise a pending timer is stopped so
    // the copy never begins, and the dialog ends with kClosed.
    if (m_copying)
        return;  // no input while the copy runs
    m_copyTimer->stop();
    done(kClosed);
}

}  // namespace session
