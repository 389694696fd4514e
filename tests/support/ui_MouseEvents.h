#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
/** A mouse event on the component at a position, with the press where it began. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt,
                                    int clicks, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, now, downAt, now, clicks, dragged);
}
} // namespace uitest
