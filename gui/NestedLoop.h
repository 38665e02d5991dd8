#pragma once
// Every wait on the GUI thread that keeps the windows alive (a dialog's or a
// message box's exec(), a prompt, a file dialog, the disc engine's idle pump)
// runs through here. Inside such a loop the operator reaches every window and
// an end can come: an end signal, the lifetime's close, the main window's
// close, a disconnect, the sheet's close. The rules, kept in one place:
// - A window that owns a running loop is never deleted under it: an end marks
//   the window ended, stops the loops it owns from the top down (a dialog by
//   its reject()) and deletes it only once they have unwound.
// - After the loop the caller asks whether its owner or the run has ended
//   (an empty result, or Ended()), and then sends, writes and saves nothing.
// - No loop starts for an owner that has ended or in a run that is ending.
// - The loops the toolkit starts on its own (a context menu's, a drag's, a
//   file dialog's own box) count too, unseen as they are: an end closes the
//   popups, cancels the drag and rejects the modal windows that lie in what
//   it ends, and a window waits to be deleted while any such loop runs above
//   the loops that hold nothing of it back (see EndWindow).
// GUI thread only. The source test keeps every nested loop of the client in
// this file.

#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace gui {

// One running loop, from its start to its end. `owner` is the window whose
// code runs it (nullptr for the run's top-level windows); `window`, the dialog
// whose exec() it is, if any, is counted as lying in `owner` while it runs, so
// the loops it opens in turn end with `owner`. Without a window the loop pumps
// events itself (no event loop of the toolkit's). `stop` ends the loop at an
// end (a dialog's reject()); it is called at most once.
class NestedLoop {
public:
    NestedLoop(QWidget* owner, QWidget* window, std::function<void()> stop);
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

    // The owner gone or ended (itself or a window it lies in), or the run ending.
    bool Ended() const;

private:
    friend struct LoopRegistry;
    QPointer<QWidget> owner_;
    bool ownerWasSet_;
    QPointer<QWidget> window_;
    std::function<void()> stop_;
    bool stopped_ = false;
    // The toolkit's event-loop level the code waiting in it runs at: the
    // level it began at, one more for a dialog's exec().
    int level_;
};

// exec() of `dialog` as a loop of `owner`. Empty when the owner or the run
// ended before or inside it (the dialog may then be gone): the caller goes on
// to nothing.
std::optional<int> ExecDialog(QDialog& dialog, QWidget* owner);
// The same with the dialog's parent as its owner.
std::optional<int> ExecDialog(QDialog& dialog);

// A message box on the heap over `parent` (its owner), so a parent deleted in
// its loop takes it along once. Empty when the end came; else the button.
std::optional<QMessageBox::StandardButton> ExecBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons, QWidget* parent);

// Handles the GUI thread's waiting events once (the idle pump); the caller
// holds a NestedLoop for the whole wait. Nothing on another thread.
void PumpEvents();

// Whether `window` has ended: gone, marked ended (itself, a window it lies in,
// or the owner of the loop it is the dialog of), or the run is ending.
bool Ended(const QWidget* window);

enum class AfterEnd { Keep, Delete };
// Ends `window`: marks it ended and stops the loops in it from the top down:
// the popups lying in it close, a drag from it is cancelled, then the modal
// windows lying in it (its loops' dialogs by their stop, a box the toolkit
// made itself by its reject()) and the loops it owns. With Delete it is
// deleted at once when no loop is on the stack at all, the toolkit's
// included; else once those it owns, and the innermost loop running now,
// have unwound (by deleteLater, so the frame that ran the last of them
// returns first). The loops of the windows it lies in (the main window's own)
// hold nothing back, but a loop of the toolkit's above them may be running
// the window's code (a drag in its field): it waits for those too.
void EndWindow(QWidget* window, AfterEnd after);

// The run ends from outside its windows (a signal): marks it ending, ends the
// configuration sheet, then stops every running loop from the top down, the
// toolkit's own included (every popup, a drag, every modal window).
void EndRun();

// Closes every popup (a context menu) and cancels a drag: the toolkit's own
// loops that no modal window stands for. The end-signal watch repeats it
// until the run has ended.
void CloseMenusAndDrag();
// Asks a modal window that no loop here stands for to close: a dialog by its
// reject(), as its Cancel would, any other window by close().
void Dismiss(QWidget& window);
// Whether the run has been marked as ending; a new run in the same process
// (tests) starts unmarked.
bool RunEnding();
void ResetRunEnding();

// How many loops are running now (tests).
int RunningLoops();

}  // namespace gui
