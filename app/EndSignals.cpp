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
#include <optional>

#include "app/RunKeeper.h"
#include "gui/NestedLoop.h"

namespace quenlo {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The end signals, then the keeper's two (RunKeeper).
constexpr std::size_t kSignalCount = std::size(kEndSignals) + 2;

int HandledSignal(std::size_t i) {
    if (i < std::size(kEndSignals))
        return kEndSignals[i];
    return i == std::size(kEndSignals) ? PassedOnSignal() : KeeperGoneSignal();
}

// Touched by the handler: lock-free atomics and a descriptor set before the
// handlers are.
static_assert(std::atomic<int>::is_always_lock_free);
// The signal that began the end (the GUI thread was told), 0 before any.
std::atomic<int> g_received{0};
// The first end from the user (a SIGINT or SIGTERM that counted), 0 before any.
std::atomic<int> g_counted{0};
int g_pipe[2] = {-1, -1};
// How each signal was handled before, put back at the end.
struct sigaction g_previous[kSignalCount];
bool g_handled[kSignalCount] = {};

// An end that came, until its other half came too: a signal passed on by the
// keeper and the same signal sent directly by the same sender are one end.
struct End {
    int signal = 0;  // 0: a free place
    pid_t sender = 0;
    bool passedOn = false;
};
constexpr std::size_t kUnpaired = 16;
End g_unpaired[kUnpaired];
std::size_t g_nextPlace = 0;
// Over the counting: a handler on one thread blocks the others (each holds
// every handled signal while it runs, so one thread never waits for itself).
std::atomic_flag g_counting;

// The sender of a pass-on the keeper could not write down (a full pipe) and
// sent as the signal itself: the direct half it pairs with came from anyone.
constexpr pid_t kAnySender = -1;

bool SameSender(pid_t one, pid_t other) { return one == other || one == kAnySender || other == kAnySender; }

// Whether `end` is the other half of one that came; that one is then paired.
bool Pairs(const End& end) {
    for (End& earlier : g_unpaired)
        if (earlier.signal == end.signal && SameSender(earlier.sender, end.sender) &&
            earlier.passedOn != end.passedOn) {
            earlier.signal = 0;
            return true;
        }
    return false;
}

void Keep(const End& end) {
    g_unpaired[g_nextPlace] = end;
    g_nextPlace = (g_nextPlace + 1) % kUnpaired;
}

// The end begins, once: noted, and the GUI thread told.
void Begin(int signal) {
    if (g_received.load() != 0)
        return;
    g_received = signal;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
}

// A second end from the user: the process ends at once. The signal is held
// until the handler returns, then its default ends the process.
void EndAtOnce(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// An end, direct or passed on. Only the user's SIGINT and SIGTERM count, one
// and its other half once; a second that counts ends the process at once. A
// hang-up says the terminal or the session has gone (a logout sends it after
// SIGTERM, but the kernel hands a pending SIGHUP over first; a closed
// terminal's comes from the shell and the kernel both): it begins the end
// but never counts, so the user's next signal is still the first.
void Count(const End& end) {
    if (end.signal == SIGHUP) {
        Begin(SIGHUP);
        return;
    }
    if (Pairs(end))
        return;
    Keep(end);
    if (g_counted.load() != 0) {
        EndAtOnce(end.signal);
        return;
    }
    g_counted = end.signal;
    Begin(end.signal);
}

extern "C" void OnEndSignal(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    while (g_counting.test_and_set(std::memory_order_acquire)) {
    }
    // What the keeper passed on first, whichever signal woke the handler: a
    // wake-up merged with another or taken by an earlier run loses nothing.
    while (const std::optional<PassedOn> passedOn = TakePassedOn())
        Count({passedOn->signal, passedOn->sender, true});
    if (signal == KeeperGoneSignal()) {
        // The keeper's going ends the run in order, as SIGTERM does, but is
        // never the user's end (nor is the kernel's hang-up of the group it
        // leaves orphaned and stopped: a SIGHUP as any other).
        if (KeeperGone())
            Begin(SIGTERM);
    } else if (signal != PassedOnSignal()) {
        // A signal a process sent names it; one the kernel sent none. One from
        // the keeper is an end it passed on as it is, its record not written.
        const pid_t sender = info->si_code <= 0 ? info->si_pid : 0;
        if (sender > 0 && sender == Keeper())
            Count({signal, kAnySender, true});
        else
            Count({signal, sender, false});
    }
    g_counting.clear(std::memory_order_release);
    errno = saved;
}

void PreviousHandling() {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (g_handled[i]) {
            if (i < std::size(kEndSignals)) {
                ::sigaction(HandledSignal(i), &g_previous[i], nullptr);
            } else {
                // The client is past its end: a late pass-on (the other half
                // of one that came) or the keeper's going is no end any more,
                // and never ends it by a signal of its own.
                ::signal(HandledSignal(i), SIG_IGN);
            }
            g_handled[i] = false;
        }
}

}  // namespace

EndSignals::EndSignals() {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    ownsPipe_ = true;
    g_received = 0;
    g_counted = 0;
    for (End& end : g_unpaired)
        end = {};
    struct sigaction action {};
    action.sa_sigaction = OnEndSignal;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i)
        sigaddset(&action.sa_mask, HandledSignal(i));
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        // An end signal ignored from the start (nohup's SIGHUP) stays ignored;
        // the keeper's two are the run's own, whatever the parent ignored.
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
