#pragma once
// Where the style draws a part of a slider or a scroll bar, so a test can click it.

#include <QAbstractSlider>
#include <QRect>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace testutil {

// The rectangle of `part` (of `control`: CC_Slider or CC_ScrollBar) as the widget's style places it now.
inline QRect SliderPartRect(const QAbstractSlider& slider, QStyle::ComplexControl control, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = slider.value();
    option.pageStep = slider.pageStep();
    option.singleStep = slider.singleStep();
    if (const auto* withTicks = qobject_cast<const QSlider*>(&slider)) {
        option.tickPosition = withTicks->tickPosition();
        option.tickInterval = withTicks->tickInterval();
    }
    return slider.style()->subControlRect(control, &option, part, &slider);
}

}  // namespace testutil
