#pragma once

#include "orva/utility/orva_Notifier.h"
#include "orva/utility/orva_Ranges.h"

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** Told that a layer must be redrawn; both arguments are always 0. */
class TimeLineListener
{
public:
    virtual ~TimeLineListener() = default;
    virtual void timeLineChanged (int, int) = 0;
};

/** A painter of something along a time axis. Not a component: a view tells it the
    window about to be drawn and the scale (ms per pixel) so that it can prepare, then
    hands it a graphics context, a rectangle and the window to paint. It tells its
    listeners when its appearance changed. Message thread only.
*/
class TimeLine : public SimpleNotifier<TimeLineListener, int, int, &TimeLineListener::timeLineChanged>
{
public:
    TimeLine() = default;
    ~TimeLine() override = default;

    virtual void setHidden (bool shouldBeHidden);
    virtual void changeScale (double msPerPixel);
    /** Records the window's length, then prepares unless hidden. */
    virtual void prepareToPaint (const TimeRange& window);
    virtual void paint (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length);

    bool isHidden() const noexcept { return hidden; }
    double getTimeLength() const noexcept { return timeLength; }
    double getTimeScale() const noexcept { return timeScale; }

protected:
    virtual void prepareToPaintImpl (const TimeRange&) {}
    virtual void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) = 0;
    virtual void scaleChanged (double) {}

    /** Asks every listener for a redraw. */
    void sendChange() const { notify (0, 0); }

private:
    bool hidden = false;
    double timeLength = 10000.0;
    double timeScale = 5.0;
};

/** A stack of layers painted bottom first into the same rectangle. The layers are not
    owned; the same layer may be pushed twice. */
class ComposedTimeLine : public TimeLine, public TimeLineListener
{
public:
    ComposedTimeLine() = default;

    void pushTimeLine (TimeLine* layer);
    /** Removes the layer's first occurrence and stops listening to it. */
    void popTimeLine (TimeLine* layer);

    const std::vector<TimeLine*>& getTimeLines() const noexcept { return layers; }

    void timeLineChanged (int, int) override;

protected:
    void prepareToPaintImpl (const TimeRange& window) override;
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length) override;
    void scaleChanged (double msPerPixel) override;

private:
    std::vector<TimeLine*> layers;
};
} // namespace orva
