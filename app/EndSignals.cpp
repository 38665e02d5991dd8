#include "app/EndSignals.h"

#include <QApplication>
#include <QDialog>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <iterator>

#include "app/MonotonicClock.h"
#include "app/RunKeeper.h"
#include "gui/NestedLoop.h"

namespace quenlo {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The end signals, then the keeper's going (RunKeeper).
constexpr std::size_t kSignalCount = std::size(kEndSignals) + 1;

int HandledSignal(std::size_t i) { return i < std::size(kEndSignals) ? kEndSignals[i] : KeeperGoneSignal(); }

// Touched by the handler: lock-free atomics, and what is set before the
// handlers are.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);
// The signal that began the end (the GUI thread was told), 0 before any.
std::atomic<int> g_received{0};
// The end's first SIGINT or SIGTERM, 0 before any.
std::atomic<int> g_counted{0};
// When the end began, on the monotonic clock.
std::atomic<long long> g_beganAtMs{0};
long long g_graceMs = 0;
int g_pipe[2] = {-1, -1};
// How each signal was handled before, put back at the end.
struct sigaction g_previous[kSignalCount];
bool g_handled[kSignalCount] = {};
// Over the taking: a handler on one thread blocks the others (each holds
// every handled signal while it runs, so one thread never waits for itself).
std::atomic_flag g_taking;

// The end begins, once: noted with its time, and the GUI thread told.
void Begin(int signal, long long now) {
    if (g_received.load() != 0)
        return;
    g_beganAtMs = now;
    g_received = signal;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
}

// A second end: the process ends at once. The signal is held until the
// handler returns, then its default ends the process.
void EndAtOnce(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

extern "C" void OnEndSignal(int signal) {
    const int saved = errno;
    while (g_taking.test_and_set(std::memory_order_acquire)) {
    }
    const long long now = MonotonicMs();
    if (signal == KeeperGoneSignal()) {
        // A keeper killed outright: the run ends in order, as by SIGTERM.
        if (KeeperGone())
            Begin(SIGTERM, now);
    } else if (signal != SIGHUP && g_received.load() != 0 && now - g_beganAtMs.load() >= g_graceMs) {
        EndAtOnce(signal);
    } else {
        Begin(signal, now);
        if (signal != SIGHUP && g_counted.load() == 0)
            g_counted = signal;
    }
    g_taking.clear(std::memory_order_release);
    errno = saved;
}

void PreviousHandling() {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (g_handled[i]) {
            if (i < std::size(kEndSignals)) {
                ::sigaction(HandledSignal(i), &g_previous[i], nullptr);
            } else {
                // The client is past its end: the keeper's going is no end any
                // more, and never ends it by a signal of its own.
                ::signal(HandledSignal(i), SIG_IGN);
            }
            g_handled[i] = false;
        }
}

}  // namespace

EndSignals::EndSignals(std::chrono::milliseconds grace) {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    ownsPipe_ = true;
    g_received = 0;
    g_counted = 0;
    g_graceMs = grace.count();
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i)
        sigaddset(&action.sa_mask, HandledSignal(i));
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        // An end signal ignored from the start (nohup's SIGHUP) stays ignored;
        // the keeper's going is the run's own, whatever the parent ignored.
        if (::sigaction(HandledSignal(i), nullptr, &g_previous[i]) != 0 ||
            (i < std::size(kEndSignals) && g_previous[i].sa_handler == SIG_IGN))
            continue;
        if (::sigaction(HandledSignal(i), &action, nullptr) != 0) {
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

int EndSignals::Received() {
    const int counted = g_counted.load();
    return counted != 0 ? counted : g_received.load();
}

bool EndSignals::Pending() { return g_pipe[0] >= 0 && g_received.load() != 0; }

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
    // A menu or a drag begun since holds its loop open as a modal window would.
    gui::CloseMenusAndDrag();
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        return;  // between windows: the next one closes when it opens
    if (top != closing_) {
        closing_ = top;
        askedAt_ = std::chrono::steady_clock::now();
        gui::Dismiss(*top);
        return;
    }
    // One whose cancel goes on in the background (a request to the device) gets time for it.
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && std::chrono::steady_clock::now() - askedAt_ >= kPatience)
        dialog->done(QDialog::Rejected);
}

}  // namespace quenlo
