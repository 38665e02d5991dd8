#include "gui/NestedLoop.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "gui/ConfigSheetPort.h"

namespace gui {

namespace {

// The mark an end leaves on a window.
constexpr char kEndedProperty[] = "quenloEnded";

bool g_runEnding = false;

// How long a dialog may refuse the reject() of an end.
constexpr std::chrono::seconds kRefusalPatience{5};

// How soon a window waiting for one of the toolkit's own loops looks again:
// the toolkit tells nobody when one returns, and a timer fires in every loop.
constexpr std::chrono::milliseconds kToolkitLoopPoll{10};
bool g_polling = false;

// How many event loops of the toolkit's run on this (the GUI) thread now:
// every exec(), a dialog's, a menu's or a drag's, counted by Qt itself.
int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// A window to delete once no more than `depth` of the loops here run and the
// toolkit's event loops are no deeper than `level`.
struct PendingDelete {
    QPointer<QWidget> window;
    std::size_t depth;
    int level;
};

}  // namespace

// The running loops, innermost last, and the windows waiting for them.
struct LoopRegistry {
    static std::vector<NestedLoop*>& Loops() {
        static std::vector<NestedLoop*> loops;
        return loops;
    }
    static std::vector<PendingDelete>& Pending() {
        static std::vector<PendingDelete> pending;
        return pending;
    }

    // Where a window lies: the owner of the loop it is the dialog of, else its parent.
    static const QWidget* Above(const QWidget* window) {
        for (auto it = Loops().rbegin(); it != Loops().rend(); ++it)
            if ((*it)->window_ == window && (*it)->owner_)
                return (*it)->owner_.data();
        return window->parentWidget();
    }

    static bool Within(const QWidget* window, const QWidget* outer) {
        for (const QWidget* w = window; w; w = Above(w))
            if (w == outer)
                return true;
        return false;
    }

    static bool Under(const NestedLoop& loop, const QWidget* window) {
        return Within(loop.owner_.data(), window) || Within(loop.window_.data(), window);
    }

    // The loop is the exec() of a window `window` lies in (not its own).
    static bool OfAWindowItLiesIn(const NestedLoop& loop, const QWidget* window) {
        const QWidget* dialog = loop.window_.data();
        return dialog && dialog != window && Within(window, dialog);
    }

    static void Stop(NestedLoop& loop) {
        if (loop.stopped_)
            return;
        loop.stopped_ = true;
        if (loop.stop_)
            loop.stop_();
    }

    // Stops the loops `which` picks, innermost first. A stop may end loops of
    // its own, so each is looked up again by position.
    template <typename Pick>
    static void StopFromTheTop(Pick which) {
        for (std::size_t i = Loops().size(); i-- > 0;) {
            if (i >= Loops().size())
                continue;
            NestedLoop* loop = Loops()[i];
            if (which(*loop))
                Stop(*loop);
        }
    }

    // The toolkit's own loops: a popup's (a context menu's exec()) and a
    // drag's. Popups close from the top while the top one lies in what ends;
    // a drag is cancelled when its source does (its QDrag is the source's child).
    template <typename In>
    static void CloseMenusAndDrag(In in) {
        for (const QWidget* last = nullptr; QWidget* popup = QApplication::activePopupWidget(); last = popup) {
            if (popup == last || !in(popup))
                break;  // one that will not close, or one of a window that goes on
            popup->close();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (in(top) && top->findChild<QDrag*>()) {
                // Only where a drag may run: a platform without a drag loop reports the call.
                QDrag::cancel();
                break;
            }
    }

    static int Level(const NestedLoop& loop) { return loop.level_; }

    static NestedLoop* LoopOf(const QWidget* dialog) {
        for (auto it = Loops().rbegin(); it != Loops().rend(); ++it)
            if ((*it)->window_ == dialog)
                return *it;
        return nullptr;
    }

    // A modal window the toolkit runs itself (a file dialog's own box): no
    // loop here stands for it, it is stopped by its reject().
    static bool Unseen(const QWidget& window) { return window.isVisible() && window.isModal() && !LoopOf(&window); }

    // Everything that runs in what ends (`in`: a widget lying in it; `pick`:
    // a loop of it), from the top down: the toolkit's popups and drag, the
    // modal windows it runs itself above the loops here (each one closed
    // uncovers the next), the loops here, then the toolkit's modal windows
    // left (under a window that goes on).
    template <typename In, typename Pick>
    static void StopAllIn(In in, Pick pick) {
        CloseMenusAndDrag(in);
        for (QWidget* top = QApplication::activeModalWidget(); top && in(top) && Unseen(*top);) {
            Dismiss(*top);
            QWidget* next = QApplication::activeModalWidget();
            if (next == top)
                break;  // it would not close
            top = next;
        }
        StopFromTheTop(pick);
        // A window closing may delete itself.
        std::vector<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets())
            tops.emplace_back(top);
        for (const QPointer<QWidget>& top : tops)
            if (top && in(top) && Unseen(*top))
                Dismiss(*top);
    }

    static void DeleteUnwound() {
        auto& pending = Pending();
        bool waitsForTheToolkit = false;
        for (std::size_t i = 0; i < pending.size();) {
            if (pending[i].window && Loops().size() > pending[i].depth) {
                ++i;
                continue;
            }
            if (pending[i].window && LoopLevel() > pending[i].level) {
                waitsForTheToolkit = true;
                ++i;
                continue;
            }
            if (QWidget* window = pending[i].window)
                window->deleteLater();
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (waitsForTheToolkit)
            LookAgainSoon();
    }

    static void LookAgainSoon() {
        QCoreApplication* application = QCoreApplication::instance();
        if (g_polling || !application)
            return;
        g_polling = true;
        QTimer::singleShot(kToolkitLoopPoll, application, [] {
            g_polling = false;
            DeleteUnwound();
        });
    }
};

NestedLoop::NestedLoop(QWidget* owner, QWidget* window, std::function<void()> stop)
    : owner_(owner),
      ownerWasSet_(owner != nullptr),
      window_(window),
      stop_(std::move(stop)),
      level_(LoopLevel() + (window ? 1 : 0)) {
    LoopRegistry::Loops().push_back(this);
}

NestedLoop::~NestedLoop() {
    auto& loops = LoopRegistry::Loops();
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
    LoopRegistry::DeleteUnwound();
}

bool NestedLoop::Ended() const {
    // An owner gone counts as ended; a loop of the run's own ends with the run.
    return ownerWasSet_ ? gui::Ended(owner_.data()) : g_runEnding;
}

std::optional<int> ExecDialog(QDialog& dialog, QWidget* owner) {
    if (g_runEnding || (owner && Ended(owner)))
        return std::nullopt;
    const QPointer<QDialog> guarded(&dialog);
    const NestedLoop loop(owner, &dialog, [guarded] {
        if (!guarded)
            return;
        guarded->reject();
        // One whose cancel goes on in the background (a request to the
        // device) refuses at first; it gets time for it, then ends anyway.
        if (guarded->isVisible())
            QTimer::singleShot(kRefusalPatience, guarded.data(), [guarded] {
                if (guarded && guarded->isVisible())
                    guarded->done(QDialog::Rejected);
            });
    });
    const int result = dialog.exec();
    if (loop.Ended() || !guarded)
        return std::nullopt;
    return result;
}

std::optional<int> ExecDialog(QDialog& dialog) { return ExecDialog(dialog, dialog.parentWidget()); }

std::optional<QMessageBox::StandardButton> ExecBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons, QWidget* parent) {
    const QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    const std::optional<int> pressed = ExecDialog(*box, parent);
    delete box.data();
    if (!pressed)
        return std::nullopt;
    // With standard buttons only, the box's result is the button pressed.
    return static_cast<QMessageBox::StandardButton>(*pressed);
}

void PumpEvents() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        QCoreApplication::processEvents();
}

bool Ended(const QWidget* window) {
    if (g_runEnding || !window)
        return true;
    for (const QWidget* w = window; w; w = LoopRegistry::Above(w))
        if (w->property(kEndedProperty).toBool())
            return true;
    return false;
}

void EndWindow(QWidget* window, AfterEnd after) {
    if (!window)
        return;
    const QPointer<QWidget> guarded(window);
    window->setProperty(kEndedProperty, true);
    LoopRegistry::StopAllIn([&](const QWidget* w) { return guarded && LoopRegistry::Within(w, guarded); },
                            [&](const NestedLoop& loop) { return guarded && LoopRegistry::Under(loop, guarded); });
    if (after == AfterEnd::Keep || !guarded)
        return;
    auto& loops = LoopRegistry::Loops();
    if (loops.empty() && LoopLevel() == 0) {
        delete guarded.data();
        return;
    }
    // Once the lowest loop it owns has unwound. Owning none: once the
    // innermost one has (the code below it may be the window's own), leaving
    // out the loops of the windows it lies in (the main window's own exec):
    // they began before it and run none of its code, so a window ended while
    // only those run goes once the frame running now returns.
    std::size_t depth = loops.size();
    for (std::size_t i = loops.size(); i-- > 0;)
        if (!LoopRegistry::OfAWindowItLiesIn(*loops[i], guarded)) {
            depth = i;
            break;
        }
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (LoopRegistry::Under(*loops[i], guarded)) {
            depth = i;
            break;
        }
    // The loops below those hold nothing back, but a loop of the toolkit's
    // above them (a drag in the window's field, a menu on its spin box) may
    // have the window's code below it: the toolkit's loops must be back at the
    // level the code in the last of them runs at (none below any).
    const int level = depth == 0 ? 0 : LoopRegistry::Level(*loops[depth - 1]);
    window->hide();
    LoopRegistry::Pending().push_back({guarded, depth, level});
    LoopRegistry::DeleteUnwound();
}

void EndRun() {
    g_runEnding = true;
    // The modeless configuration sheet first, as at the main window's close:
    // what waits inside it is cancelled, not carried on as if the operator had
    // cancelled the dialog that is closed next.
    if (ConfigSheetPort* sheet = GetConfigSheetPort())
        sheet->CloseSheet();
    LoopRegistry::StopAllIn([](const QWidget*) { return true; }, [](const NestedLoop&) { return true; });
}

void CloseMenusAndDrag() {
    LoopRegistry::CloseMenusAndDrag([](const QWidget*) { return true; });
}

void Dismiss(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

bool RunEnding() { return g_runEnding; }

void ResetRunEnding() { g_runEnding = false; }

int RunningLoops() { return static_cast<int>(LoopRegistry::Loops().size()); }

}  // namespace gui
