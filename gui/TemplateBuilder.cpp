/*
 * Turns a window's template table into live widgets. BuildTemplate sizes the window, makes each
 * control through the window's factory or a default, reparents it, applies the table's text and
 * style, and places it at its converted rectangle. It records the widgets in a TemplateControls
 * that keeps the table pointer beside a vector in the same order, so lookups by id walk both
 * together. The column helpers size report-list columns from what headings and cells need against
 * the width actually shown, and ClosedComboHeight trims a closed drop-down's height.
 */
#include "gui/TemplateBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeWidget>

#include <algorithm>

#include "gui/CaptionFit.h"
#include "gui/TemplateComboStyle.h"
#include "gui/TemplateGroupBox.h"

namespace gui {

namespace {

// Centre wins over right when both bits are set; neither bit gives left.
Qt::Alignment TextAlignment(unsigned style) {
    if (style & kCentre)
        return Qt::AlignHCenter;
    if (style & kRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The builder's own widget for a control kind, parented to the window. Only kinds that show a
// caption get the text here, and an edit with the multiline bit becomes a plain-text editor.
QWidget* MakeDefault(const TemplateControl& control, QWidget& parent) {
    const QString text = TemplateText(control.text);
    switch (control.kind) {
    case ControlKind::Static:
        return new QLabel(text, &parent);
    case ControlKind::Edit:
    case ControlKind::IpAddress:
        if (control.style & kMultiline)
            return new QPlainTextEdit(&parent);
        return new QLineEdit(&parent);
    case ControlKind::PushButton:
        return new QPushButton(text, &parent);
    case ControlKind::CheckBox:
        return new QCheckBox(text, &parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, &parent);
    case ControlKind::GroupBox:
        return new TemplateGroupBox(text, &parent);
    case ControlKind::ComboBox:
        return new QComboBox(&parent);
    case ControlKind::ListBox:
        return new QListWidget(&parent);
    // A report list: a flat tree without root decoration, with uniform row heights and whole-row
    // selection.
    case ControlKind::ListView: {
        auto* list = new QTreeWidget(&parent);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        return list;
    }
    // A tree with its header hidden.
    case ControlKind::TreeView: {
        auto* tree = new QTreeWidget(&parent);
        tree->setHeaderHidden(true);
        return tree;
    }
    case ControlKind::DateTime:
        if (control.style & kTimeFormat)
            return new QTimeEdit(&parent);
        return new QDateEdit(&parent);
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(&parent);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Trackbar:
        return new QSlider(Qt::Horizontal, &parent);
    case ControlKind::Frame: {
        auto* frame = new QFrame(&parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return frame;
    }
    }
    // Reached only for a kind that none of the cases lists; a bare widget still takes the
    // control's place and geometry.
    return new QWidget(&parent);
}

// The table's text and style on whatever widget stands for the control.
void ApplyTextAndStyle(QWidget& widget, const TemplateControl& control) {
    const QString text = TemplateText(control.text);
    const unsigned style = control.style;
    // Each widget takes exactly one branch of this chain. The disabled and hidden bits at the end
    // apply to every kind.
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(text);
        label->setWordWrap(!(style & kNoWrap));
        label->setAlignment(TextAlignment(style) | Qt::AlignTop);
        // A sunken static text gets a panel frame, and its text is centred vertically, replacing
        // the top alignment set just above.
        if (style & kSunken) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setAlignment(TextAlignment(style) | Qt::AlignVCenter);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        // An empty table text keeps whatever caption a factory-made button already has.
        if (!text.isEmpty())
            button->setText(text);
        if (auto* push = qobject_cast<QPushButton*>(&widget); push && (style & kDefaultButton))
            push->setDefault(true);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        if (style & kPassword)
            edit->setEchoMode(QLineEdit::Password);
        if (style & kReadOnly)
            edit->setReadOnly(true);
        // Digits only, and only when the edit has no validator yet, so a validator the factory set
        // stays.
        if ((style & kNumber) && !edit->validator())
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setAlignment(TextAlignment(style) | Qt::AlignVCenter);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget)) {
        // A multiline edit takes only the read-only bit.
        plain->setReadOnly(style & kReadOnly);
    } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        list->setSortingEnabled(style & kSort);
    }
    if (style & kDisabled)
        widget.setEnabled(false);
    if (style & kHidden)
        widget.hide();
}

}  // namespace

// Walks the table and the widgets in step. This holds because BuildTemplate pushes one widget per
// control in table order. A default-constructed set has no table and finds nothing.
QWidget* TemplateControls::Widget(int id) const {
    if (!table_)
        return nullptr;
    for (std::size_t i = 0; i < widgets_.size(); ++i)
        if (table_->controls[i].id == id)
            return widgets_[i];
    return nullptr;
}

// The same walk, collecting every match; empty when there is no table or no match.
std::vector<QWidget*> TemplateControls::All(int id) const {
    std::vector<QWidget*> found;
    if (table_)
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            if (table_->controls[i].id == id)
                found.push_back(widgets_[i]);
    return found;
}

// Fills a header style option as the header would for this section and asks the style for the
// section's size with no extra contents. The result counts the style's padding and the heading
// text in the header's font. The header needs a model.
int HeadingWidth(const QTreeView& list, int section) {
    const QHeaderView* header = list.header();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = header->model()->headerData(section, Qt::Horizontal).toString();
    option.fontMetrics = QFontMetrics(header->font());
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

namespace {

// The width of the list's rows on screen: inside its frame, less a vertical
// scroll bar when the rows are taller than the list.
int ShownRowWidth(const QTreeView& list) {
    const QAbstractItemView& view = list;
    // Both edges of the frame.
    const int frame = 2 * list.frameWidth();
    const int rows = list.model() ? list.model()->rowCount() : 0;
    const int heading = list.header()->isHidden() ? 0 : list.header()->sizeHint().height();
    // Takes the first row's height for every row. Example: 10 rows of 18 pixels make 180, more
    // than a 150-pixel list less a 4-pixel frame and a 20-pixel heading (126), so the scroll bar's
    // width comes off.
    const bool scrolls = rows > 0 && rows * view.sizeHintForRow(0) > list.height() - frame - heading;
    return list.width() - frame - (scrolls ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) : 0);
}

}  // namespace

void FitColumnsToValues(QTreeView& list, std::span<const int> given) {
    QHeaderView* header = list.header();
    const QAbstractItemView& view = list;
    std::vector<int> need, width;
    // Starts at minus the shown width, so that once every column's width is added it holds how far
    // the columns overrun the list; it is negative when they fit.
    int excess = -ShownRowWidth(list);
    for (int column = 0; column < header->count(); ++column) {
        // A column needs the larger of its heading's width and its widest cell.
        need.push_back(std::max(HeadingWidth(list, column), view.sizeHintForColumn(column)));
        // Columns past the given widths start from their current size.
        const int start = std::size_t(column) < given.size() ? given[std::size_t(column)] : header->sectionSize(column);
        width.push_back(std::max(start, need.back()));
        excess += width.back();
    }
    // Left to right, each column gives back no more than it has beyond its need and no more than
    // still overruns. Example: shown width 300, needs 80, 100 and 60, widths 150, 100 and 100 make
    // 350, so the excess is 50; column 0 drops to 100 and the others keep theirs. With no overrun
    // the clamp's range is 0 to 0, and nothing changes.
    for (std::size_t column = 0; column < width.size(); ++column) {
        const int back = std::clamp(width[column] - need[column], 0, std::max(excess, 0));
        width[column] -= back;
        excess -= back;
        header->resizeSection(int(column), width[column]);
    }
}

// Only widens: a section keeps its size when it is already at least as wide as its heading needs.
void FitColumnsToHeadings(QTreeView& list) {
    QHeaderView* header = list.header();
    for (int section = 0; section < header->count(); ++section)
        header->resizeSection(section, std::max(header->sectionSize(section), HeadingWidth(list, section)));
}

int ClosedComboHeight(const QWidget& combo, int rectangleHeight) {
    // Closed, a drop-down stands as tall as the platform makes it: its font's height and a frame of four
    // pixels above and below. The style here would make it taller, past rows laid out for that height.
    const int platform = QFontMetrics(combo.font()).height() + 8;
    // The smallest of the three wins. Example: a 13-pixel font gives 21, so a 24-pixel rectangle
    // and a 26-pixel size hint still end at 21.
    return std::min({rectangleHeight, combo.sizeHint().height(), platform});
}

DialogBaseUnits TemplateUnits(const DialogTemplate& table) {
    // A template marked in pixels skips the font conversion.
    return table.pixels ? kPixelUnits : BaseUnitsOf(StandInFont(table.font));
}

QRect ControlRect(const DialogBaseUnits& units, const DialogTemplate& table, const TemplateControl& control) {
    QRect rect = units.Rect(control.rect);
    const QSize window = units.Size(table.width, table.height);
    // Example: in a window 300 pixels wide, a control ending on the template's right edge that
    // converts to x 150 and width 151 has right() 300. That is one past the window's last column,
    // 299, so it is pulled back to 299. The bottom edge is treated the same way.
    if (control.rect.x + control.rect.width == table.width && rect.right() == window.width())
        rect.setRight(window.width() - 1);
    if (control.rect.y + control.rect.height == table.height && rect.bottom() == window.height())
        rect.setBottom(window.height() - 1);
    return rect;
}

QSize TemplateSize(const DialogTemplate& table) { return TemplateUnits(table).Size(table.width, table.height); }

TemplateControls BuildTemplate(QWidget& window, const DialogTemplate& table, const ControlFactory& make) {
    window.setFont(StandInFont(table.font));
    const DialogBaseUnits units = TemplateUnits(table);
    window.setFixedSize(units.Size(table.width, table.height));

    std::vector<QWidget*> widgets;
    widgets.reserve(table.controls.size());
    for (const TemplateControl& control : table.controls) {
        // A factory that returns null, or no factory at all, falls back to the default widget.
        QWidget* widget = make ? make(control, window) : nullptr;
        if (!widget)
            widget = MakeDefault(control, window);
        // A factory widget made under another parent, or none, is moved under the window, so the
        // window owns it and deletes it with itself.
        if (widget->parentWidget() != &window)
            widget->setParent(&window);
        // Applied after creation, so factory widgets get the table's text and style too.
        ApplyTextAndStyle(*widget, control);
        // Combo boxes share one style object that lives as long as the application, so no widget
        // owns it.
        if (qobject_cast<QComboBox*>(widget))
            widget->setStyle(&TemplateComboStyle::Shared());
        QRect rect = ControlRect(units, table, control);
        // Only the closed height is trimmed; the width stays the template's.
        if (control.kind == ControlKind::ComboBox)
            rect.setHeight(ClosedComboHeight(*widget, rect.height()));
        widget->setGeometry(rect);
        FitText(*widget);
        // The id is also stored on the widget itself, so it can be read without the
        // TemplateControls.
        widget->setProperty(kTemplateIdProperty, control.id);
        widgets.push_back(widget);
    }
    // Group boxes and frames are drawn under the controls they hold, whatever the table order.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        // Turns the reverse iterator back into the table index: with three widgets, rbegin gives 3
        // - 1 = 2.
        const ControlKind kind = table.controls[std::size_t(widgets.rend() - it - 1)].kind;
        if (kind == ControlKind::GroupBox || kind == ControlKind::Frame)
            (*it)->lower();
    }
    // The result keeps a pointer to the table, so the table must outlive it.
    return {&table, units, std::move(widgets)};
}

}  // namespace gui
