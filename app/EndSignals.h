#pragma once
// SIGINT, SIGTERM and SIGHUP end a run the way the close buttons do: the
// windows close from the top down (the main window saves the settings and
// closes the recordings), and main's own ends follow (the demo's simulator
// and folder). The handler only writes the signal's number into a pipe; the
// GUI thread reads it and does the closing. A second signal while that runs
// ends the process at once, as the signal's default would.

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
    // The signals' earlier handling back.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe or a handler could not be made: the signals then
    // end the run as they always would.
    bool Installed() const { return installed_; }
    // Readable once a signal came.
    int Fd() const;
    // The first signal that came, 0 before any.
    static int Received();

private:
    bool ownsPipe_ = false;
    bool installed_ = false;
};

// On the GUI thread, while the application object lives: once a signal came,
// closes the configuration sheet, then the top window (a dialog by its
// reject(), its end without a choice, which Esc and the close button reach
// where the dialog lets them), then the next, until the run has ended. A
// dialog that refuses to end that way is ended with done() after kPatience.
// From the signal on, the run is marked as ending (gui::RunEnding), so what
// waited in a window that closes before its owner goes on to nothing.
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
