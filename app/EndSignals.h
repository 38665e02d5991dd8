#pragma once
// SIGINT, SIGTERM and SIGHUP end a run the way the close buttons do: the
// windows close from the top down (the main window saves the settings and
// closes the recordings), and main's own ends follow (the demo's simulator
// and folder). The handler only writes the signal's number into a pipe; the
// GUI thread reads it and does the closing.
//
// Only the user's ends count: a second SIGINT or SIGTERM while the first
// one's end runs ends the process at once, as the signal's default would. A
// hang-up (SIGHUP), a keeper that has gone (killed outright) and the hang-up
// that the kernel sends the client's group when that keeper leaves it
// stopped begin the end when none has begun, but never count: the SIGINT or
// SIGTERM after them is still the first, whatever order the kernel hands
// pending signals over in (a logout sends SIGTERM, then SIGHUP, and the
// kernel hands SIGHUP over first).
//
// One end is counted once: a signal the run's keeper passes on and the same
// signal sent to the client directly by the same sender (pkill, a logout) are
// one end, told apart from two by where each came from (RunKeeper), never by
// the time between them.
//
// An end signal ignored from the start (nohup's SIGHUP) stays ignored; the
// keeper's two are handled whatever the parent left them.

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace quenlo {

// The handlers and their pipe; made first in main, so a signal that comes
// while the simulator starts is not lost. One at a time.
class EndSignals {
public:
    EndSignals();
    // The end signals' earlier handling back; the keeper's signals are
    // ignored from then on (the client is past its end).
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe or a handler could not be made: the signals then
    // end the run as they always would.
    bool Installed() const { return installed_; }
    // Readable once a signal came.
    int Fd() const;
    // The signal the run ends by, 0 before any: the user's first SIGINT or
    // SIGTERM, else the one that began the end (SIGHUP; SIGTERM for a keeper
    // that has gone). A logout's ends as SIGTERM, whichever came first.
    static int Received();
    // A signal came while the handlers stand: true from the handler on, also
    // before the watch's notifier has been dispatched (a signal in the turn
    // that ends a loop), so a decision can't miss it.
    static bool Pending();

private:
    bool ownsPipe_ = false;
    bool installed_ = false;
};

// On the GUI thread, while the application object lives: once a signal came,
// ends the run through the nested-loop guard (gui::EndRun: the configuration
// sheet, then every running loop from the top down, a dialog by its reject(),
// its end without a choice; the toolkit's own menus, drag and boxes too), so
// what waited in them goes on to nothing and no loop starts after it. Then,
// until the run has ended, the top modal window is closed too, the same way:
// a window shown modally outside the guard; and so is a menu or a drag begun
// meanwhile. A dialog that refuses to end that way is ended with done() after
// kPatience.
class EndSignalWatch {
public:
    explicit EndSignalWatch(const EndSignals& endSignals);
    // The mark taken back: a later run in this process starts unmarked.
    ~EndSignalWatch();

    static constexpr std::chrono::seconds kPatience{5};

private:
    void CloseTopWindow();

    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer closer_;
    QPointer<QWidget> closing_;  // the window last asked to close
    std::chrono::steady_clock::time_point askedAt_;
};

}  // namespace quenlo
