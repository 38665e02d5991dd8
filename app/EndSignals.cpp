#include "app/EndSignals.h"

#include <QApplication>
#include <QDialog>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <cerrno>

#include "gui/NestedLoop.h"

namespace quenlo {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kEndSignals);

// Touched by the handler: a lock-free atomic and a descriptor set before the
// handlers are.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_received{0};
int g_pipe[2] = {-1, -1};
// How each signal was handled before, put back at the end.
struct sigaction g_previous[kSignalCount];
bool g_handled[kSignalCount] = {};

extern "C" void OnEndSignal(int signal) {
    int none = 0;
    if (!g_received.compare_exchange_strong(none, signal)) {
        // The run is ending already: end now. The signal stays blocked until
        // the handler returns, then its default ends the process.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

void PreviousHandling() {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (g_handled[i]) {
            ::sigaction(kEndSignals[i], &g_previous[i], nullptr);
            g_handled[i] = false;
        }
}

}  // namespace

EndSignals::EndSignals() {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    ownsPipe_ = true;
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        // One ignored from the start (nohup's SIGHUP) stays ignored.
        if (::sigaction(kEndSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN)
            continue;
        if (::sigaction(kEndSignals[i], &action, nullptr) != 0) {
            PreviousHandling();
            return;
        }
        g_handled[i] = true;
    }
    installed_ = true;
}

EndSignals::~EndSignals() {
    if (!ownsPipe_)
        return;
    PreviousHandling();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int EndSignals::Fd() const { return installed_ ? g_pipe[0] : -1; }

int EndSignals::Received() { return g_received.load(); }

EndSignalWatch::EndSignalWatch(const EndSignals& endSignals) {
    gui::ResetRunEnding();
    closer_.setInterval(100);
    QObject::connect(&closer_, &QTimer::timeout, &closer_, [this] { CloseTopWindow(); });
    if (endSignals.Fd() < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(endSignals.Fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this, fd = endSignals.Fd()] {
        char number = 0;
        while (::read(fd, &number, 1) > 0) {
        }
        notifier_->setEnabled(false);
        // The sheet first, then every running loop from the top down.
        gui::EndRun();
        CloseTopWindow();
        closer_.start();  // on until the run ends: a modal window shown outside the guard closes too
    });
}

EndSignalWatch::~EndSignalWatch() { gui::ResetRunEnding(); }

void EndSignalWatch::CloseTopWindow() {
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        return;  // between windows: the next one closes when it opens
    auto* dialog = qobject_cast<QDialog*>(top);
    if (top != closing_) {
        closing_ = top;
        askedAt_ = std::chrono::steady_clock::now();
        if (dialog)
            dialog->reject();
        else
            top->close();
        return;
    }
    // One whose cancel goes on in the background (a request to the device) gets time for it.
    if (dialog && std::chrono::steady_clock::now() - askedAt_ >= kPatience)
        dialog->done(QDialog::Rejected);
}

}  // namespace quenlo
