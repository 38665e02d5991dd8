#include "gui/NestedLoop.h"

#include <QCoreApplication>
#include <QDialog>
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

// A window to delete once the loop stack is no deeper than `depth`.
struct PendingDelete {
    QPointer<QWidget> window;
    std::size_t depth;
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

    static void DeleteUnwound() {
        auto& pending = Pending();
        for (std::size_t i = 0; i < pending.size();) {
            if (Loops().size() > pending[i].depth) {
                ++i;
                continue;
            }
            if (QWidget* window = pending[i].window)
                window->deleteLater();
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
};

NestedLoop::NestedLoop(QWidget* owner, QWidget* window, std::function<void()> stop)
    : owner_(owner), ownerWasSet_(owner != nullptr), window_(window), stop_(std::move(stop)) {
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
    LoopRegistry::StopFromTheTop([&](const NestedLoop& loop) { return guarded && LoopRegistry::Under(loop, guarded); });
    if (after == AfterEnd::Keep || !guarded)
        return;
    auto& loops = LoopRegistry::Loops();
    if (loops.empty()) {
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
    window->hide();
    LoopRegistry::Pending().push_back({guarded, depth});
    LoopRegistry::DeleteUnwound();
}

void EndRun() {
    g_runEnding = true;
    // The modeless configuration sheet first, as at the main window's close:
    // what waits inside it is cancelled, not carried on as if the operator had
    // cancelled the dialog that is closed next.
    if (ConfigSheetPort* sheet = GetConfigSheetPort())
        sheet->CloseSheet();
    LoopRegistry::StopFromTheTop([](const NestedLoop&) { return true; });
}

bool RunEnding() { return g_runEnding; }

void ResetRunEnding() { g_runEnding = false; }

int RunningLoops() { return static_cast<int>(LoopRegistry::Loops().size()); }

}  // namespace gui
