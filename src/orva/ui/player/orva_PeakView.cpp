/*
 * Shows a whole track across the component's width, with peaks, cues, loop and active range as
 * stacked layers, and turns clicks, drags and wheel turns into seeks on the deck. A new track
 * clears the peaks and sets the time scale; peak notices then fill the bars in, and position
 * notices move the current time. The cue and loop layers listen to the deck themselves. The deck
 * must outlive this view, whose destructor still calls it.
 */
#include "orva/ui/player/orva_PeakView.h"

#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/components/orva_PlayHead.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include <cmath>

namespace orva
{
PeakView::PeakView (Player* d, juce::Colour colour)
    : deck (d), peakColour (colour),
      view (ZoomingRange (ZoomingRange::initZoom, ZoomingRange::initZoom, ZoomingRange::initZoomingFactor,
                          ZoomingRange::initMinimum, ZoomingRange::initRange))
{
    jassert (deck != nullptr);

    peak.setBackgroundOnly (false);
    peak.setAlignment (false, false);
    peak.setPeakColour (peakColour);
    // At 500 ms per pixel and 10 ms grains, a step of 2 means a redraw for every 100 fresh grains.
    peak.setRedrawStep (2);
    peak.setCurvesShown (true, false);

    for (int i = 0; i < 4; ++i)
        cues[static_cast<size_t> (i)] = std::make_unique<CueMarkerTimeLine> (i, static_cast<CueMarker::FlagPosition> (i));

    for (TimeLine* layer : std::initializer_list<TimeLine*> { &peak, &activeRange, &loop, cues[1].get(), cues[2].get(),
                                                                cues[3].get(), cues[0].get() })
        stack.pushTimeLine (layer);

    if (deck != nullptr)
        for (auto* listener : deckLayers())
            deck->addListener (listener);

    view.setTimeLine (&stack);
    addAndMakeVisible (view);
    view.setPlayHead (new PlayHead());
    // Read once here, since directionChanged reports later changes only.
    view.setReversed (deck != nullptr && deck->isReverse());
    view.setScrollMode (MultiScrollFunction::fixedScroll);
}

// The view lets go of the stack before the layers are popped and the members destroyed. The loop
// runs over a copy of the list, as popping alters the stack's own.
PeakView::~PeakView()
{
    view.setTimeLine (nullptr);
    for (auto* layer : std::vector<TimeLine*> (stack.getTimeLines()))
        stack.popTimeLine (layer);
    if (deck != nullptr)
    {
        deck->removeListener (this);
        for (auto* listener : deckLayers())
            deck->removeListener (listener);
    }
    removeAllChildren();
}

// Used for both adding and removing, so the two stay matched; a further layer that listens to the
// deck belongs in this list.
std::vector<PlayerListener*> PeakView::deckLayers() { return { cues[1].get(), cues[2].get(), cues[3].get(), cues[0].get(), &loop }; }

int PeakView::getComputedPeakSize() const
{
    if (deck == nullptr)
        return 0;
    auto* source = deck->getMediaSource();
    return source != nullptr ? source->getComputedPeakSize() : 0;
}

int PeakView::toPixelPosition (juce::int64 ms) const
{
    const double length = deck != nullptr ? deck->getMediaLengthInMilliseconds() : 0.0;
    // Without a track the float 0/0 would be taken to an int.
    if (getWidth() == 0 || length == 0.0)
        return 0;
    // 90000 ms of a 300000 ms track at width 600 gives pixel 180. The track's very end would give
    // 600 and is held at 599, the last visible column.
    const float x = static_cast<float> (ms) / static_cast<float> (length) * static_cast<float> (getWidth());
    return juce::jlimit (0, getWidth() - 1, static_cast<int> (std::lround (x)));
}

void PeakView::seekToPositionInPixels (int x)
{
    // The cast keeps the division from being done in integers: pixel 150 of 600 becomes 0.25.
    if (deck != nullptr && getWidth() != 0)
        deck->seekToNormalizedPosition (static_cast<double> (x) / getWidth(), false, true);
}

juce::Colour PeakView::activeColour() const { return peakColour.withAlpha (0.7f); }
juce::Colour PeakView::passiveColour() const { return ksLightGrey().withAlpha (0.4f); }

void PeakView::refreshActiveRange() { activeRange.setActiveRange (deck != nullptr ? deck->getActivePlaybackRange() : TimeRange()); }

//==============================================================================
void PeakView::mouseDown (const juce::MouseEvent& e) { seekToPositionInPixels (e.x); }
void PeakView::mouseDrag (const juce::MouseEvent& e) { seekToPositionInPixels (e.x); }

void PeakView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (deck == nullptr)
        return;
    // One X11 notch is 50/256 of JUCE's delta: one unit per notch.
    const auto increment = static_cast<float> (wheel.deltaY * 256.0 / 50.0);
    // Shift is tested first and wins when Ctrl is held too. One notch moves by 10000, with Shift
    // by 100 and with Ctrl by 100000.
    const float unit = e.mods.isShiftDown() ? 100.0f : e.mods.isCtrlDown() ? 100000.0f : 10000.0f;
    const float step = increment * unit;
    deck->seekRelative (std::nearbyint (static_cast<double> (step)), false, true);
}

void PeakView::paintOverChildren (juce::Graphics& g)
{
    if (alarmOn && isLit())
        g.fillAll (getFailureColour().withAlpha (0.5f));
}

void PeakView::blinkCallback (bool) { repaint(); }

void PeakView::resized()
{
    view.setBounds (getLocalBounds());
    if (deck != nullptr && getWidth() != 0)
        applyScale();
}

// Fits the whole track into the width: 300000 ms over 600 pixels is 500 ms per pixel. Without a
// track the peaks are hidden instead of getting a scale of 0. At width 0 nothing changes, and
// resized calls this again once there is a width.
void PeakView::applyScale()
{
    const double length = deck != nullptr ? deck->getMediaLengthInMilliseconds() : 0.0;
    if (length == 0.0)
    {
        peak.setHidden (true);
        return;
    }
    if (getWidth() == 0)
        return;
    peak.setHidden (false);
    view.setTimeScale (length / getWidth());
}

//==============================================================================
void PeakView::mediaHasChanged (const Player* changed)
{
    if (changed == deck && deck != nullptr)
    {
        // Comes first, so that the old track's count and maxima are gone before the new lengths
        // apply.
        peak.setPeakBuffer (nullptr, 0);
        peak.setMediaLength (deck->getMediaLengthInMilliseconds());
        // The deck's own answer: the processor may still play the previous track.
        peak.setGrainLength (deck->getPeakGrainSizeInMs());
        applyScale();
        if (getWidth() == 0)
            peak.setHidden (true);
    }
    refreshActiveRange();
}

void PeakView::positionChanged (const Player*, double ms)
{
    view.setCurrentTime (ms);
    refreshActiveRange();
}

void PeakView::directionChanged (const Player*, bool forward)
{
    view.setReversed (! forward);
    refreshActiveRange();
}

// Forwards each notice; the peak layer itself decides whether enough grains have arrived to
// redraw.
void PeakView::peakBufferChanged (const Player*, float)
{
    if (deck == nullptr)
        return;
    // Buffer and count of the same track, the one the deck handed over.
    const auto* source = deck->getMediaSource();
    peak.setPeakBuffer (deck->getPeakBuffer(), getComputedPeakSize(), source != nullptr ? &source->getPeakRewriteLock() : nullptr,
                        source != nullptr && source->isPeakComplete());
}

void PeakView::endOfTrackAlarm (const Player* alarmed, bool on)
{
    if (alarmed != deck)
        return;
    if (on)
    {
        alarmOn = true;
        FastBlinker::getInstance()->startBlinking (this);
    }
    else
    {
        stopBlinking();
        alarmOn = false;
    }
    // Needed when the alarm ends as well: blinking has stopped, so no further blink callback would
    // clear the tint.
    repaint();
}
} // namespace orva
