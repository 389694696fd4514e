/*
 * Puts the hidden test in front of each painter's work and lets a stack of layers act as a single
 * time line. The stack hands window, scale and painting down to its layers in push order, and a
 * layer's change climbs back through timeLineChanged to the stack's own listeners. Hiding stops
 * preparing and painting, but scale and window length are still recorded.
 */
#include "orva/ui/player/orva_TimeLine.h"

#include "orva/utility/orva_MathTools.h"

#include <algorithm>

namespace orva
{
void TimeLine::setHidden (bool shouldBeHidden)
{
    if (shouldBeHidden == hidden)
        return;

    hidden = shouldBeHidden;
    sendChange();
}

void TimeLine::changeScale (double msPerPixel)
{
    if (! differs (msPerPixel, timeScale))
        return;

    // Stored before the hook runs, so scaleChanged already sees the new value in getTimeScale().
    timeScale = msPerPixel;
    scaleChanged (msPerPixel);
}

void TimeLine::prepareToPaint (const TimeRange& window)
{
    timeLength = window.length;
    if (! hidden)
        prepareToPaintImpl (window);
}

void TimeLine::paint (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    if (! hidden)
        paintImpl (g, area, start, length);
}

//==============================================================================
void ComposedTimeLine::pushTimeLine (TimeLine* layer)
{
    if (layer == nullptr)
        return;

    layers.push_back (layer);
    layer->addListener (this); // once, however often it is pushed
}

void ComposedTimeLine::popTimeLine (TimeLine* layer)
{
    auto found = std::find (layers.begin(), layers.end(), layer);
    // A layer that was never pushed is ignored, and its listeners stay untouched.
    if (found == layers.end())
        return;

    layers.erase (found);
    layer->removeListener (this);
}

void ComposedTimeLine::timeLineChanged (int, int) { sendChange(); }

void ComposedTimeLine::prepareToPaintImpl (const TimeRange& window)
{
    for (auto* layer : layers)
        layer->prepareToPaint (window);
}

void ComposedTimeLine::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    for (auto* layer : layers)
        layer->paint (g, area, start, length);
}

void ComposedTimeLine::scaleChanged (double msPerPixel)
{
    for (auto* layer : layers)
        layer->changeScale (msPerPixel);
}
} // namespace orva
