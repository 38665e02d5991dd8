#pragma once
// SIGINT, SIGTERM and SIGHUP end a run the way the close buttons do: the
// windows close from the top down (the main window saves the settings and
// closes the recordings), and main's own ends follow (the demo's simulator
// and folder). The handler only writes the signal's number into a pipe; the
// GUI thread reads it and does the closing.
//
// One action is one end, told by time, never by who sent a signal: every
// SIGINT, SIGTERM or SIGHUP within kGrace of the end's start (the first end
// signal; a keeper that has gone starts it too), however many copies and
// from whomever (the terminal's to the group and the keeper's pass-on, one
// signal to both processes, a logout's to every process, what a wrapper such
// as timeout passes on, a person's quick second press), is that end, and the
// run ends in order. Only a SIGINT or SIGTERM after the grace (a second
// Ctrl+C or `kill` while the end hangs) ends the process at once, as the
// signal's default would. A hang-up never does.
//
// An end signal ignored from the start (nohup's SIGHUP) stays ignored; the
// keeper's going is handled whatever the parent left it.

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace quenlo {

// The handlers and their pipe; made first in main, before the parent's
// blocked signals are let through, so one that comes (or waited) while the
// run starts begins an end in order. One at a time.
class EndSignals {
public:
    static constexpr std::chrono::seconds kGrace{2};

    explicit EndSignals(std::chrono::milliseconds grace = kGrace);
    // The end signals' earlier handling back; the keeper's going is ignored
    // from then on (the client is past its end).
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe or a handler could not be made: the signals then
    // end the run as they always would.
    bool Installed() const { return installed_; }
    // Readable once a signal came.
    int Fd() const;
    // The signal the run ends by, 0 before any: the first SIGINT or SIGTERM
    // of the end, else the one that began it (SIGHUP; SIGTERM for a keeper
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
