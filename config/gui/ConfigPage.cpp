/*
 * Base behaviour of every sheet page. The caption doubles as the object name. Building from a
 * template records the template and its size. Fill runs once, on first show, and PullControls and
 * ConfirmLeave do nothing for a page that was never filled. On leaving, the refusal check comes
 * before the page's data exchange.
 */
#include "config/gui/ConfigPage.h"

#include "config/gui/ConfigMessage.h"
#include "gui/NestedLoop.h"

namespace config {

ConfigPage::ConfigPage(QString caption, ConfigWorkingSet& set, QWidget* parent)
    : QWidget(parent), caption_(std::move(caption)), set_(set) {
    setObjectName(caption_);
}

gui::TemplateControls ConfigPage::BuildFromTemplate(const gui::DialogTemplate& table, const gui::ControlFactory& make,
                                                    QWidget* holder) {
    QWidget& window = holder ? *holder : *this;
    gui::TemplateControls controls = gui::BuildTemplate(window, table, make);
    // When the controls were built on another holder, the page takes that holder's font and fixed
    // size.
    if (&window != this) {
        setFont(window.font());
        setFixedSize(window.size());
    }
    templateSize_ = size();
    template_ = &table;
    return controls;
}

void ConfigPage::EnsureFilled() {
    if (filled_)
        return;
    // Set before Fill runs, so a call made from inside Fill returns at once.
    filled_ = true;
    Fill();
}

void ConfigPage::PullControls() {
    if (filled_)
        Pull();
}

void ConfigPage::SetPageEnabled(bool enabled) {
    enabled_ = enabled;
    setEnabled(enabled);
}

bool ConfigPage::ConfirmLeave() {
    if (!filled_)
        return true;
    if (const unsigned refusal = LeaveRefusal()) {
        // The page is kept whatever the message returns.
        ShowConfigMessage(this, refusal);
        return false;
    }
    // A page that ended inside the exchange's prompt is not left either.
    return ExchangeOnLeave() && !gui::Ended(this);
}

void ConfigPage::showEvent(QShowEvent* event) {
    // Filled before the base show, so the controls hold their values when they appear.
    EnsureFilled();
    QWidget::showEvent(event);
}

}  // namespace config
