/*
 * Shows a deck's waveform and turns the mouse into zooming, scratching or seeking. Position and
 * direction reports from the deck move the inner player view. A press starts a scratch if the deck
 * allows it, otherwise a stutter. While scratching, drags only publish the mouse in atomics and
 * the deck fetches the movement through a callback; while stuttering, each drag seeks directly.
 * mouseUp ends either one and restores the cursor.
 */
#include "orva/ui/player/orva_WaveformView.h"

#include "orva/engine/player/orva_Player.h"

namespace orva
{
// These types carry the mouse state to the scratch callback, where a hidden lock could stall the
// audio thread.
static_assert (std::atomic<double>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

WaveformView::WaveformView (Player* d, juce::Colour c)
    : deck (d), view (new TimeLinePlayer (ZoomingRange (10.0, 10.0, 1.2, 1.0, 99.0))),
      layers (std::make_unique<PlayerTimeLine>()), colour (c)
{
    setOpaque (false);
    setInterceptsMouseClicks (true, false);
    addAndMakeVisible (view);
    layers->setWaveformColour (colour);
    layers->setPlayer (deck);
    view->setTimeLine (layers.get());
    // The current time is held at mid-width in both directions.
    view->setScrollMode (MultiScrollFunction::slidingScroll, 0.5);
}

WaveformView::~WaveformView()
{
    if (deck != nullptr)
    {
        // Whoever holds the deck's scratch source, no block may call this view again.
        deck->releaseScratch();
        if (auto* processor = deck->getPlayerAudioProcessor())
            processor->setScratchMinGlideSize (PlayerAudioProcessor::defaultMouseScratchMinGlideSize);
    }
    // The order matters: the line lets go of the deck, then the view unregisters from the line
    // while it is alive, and only then is the line deleted. The view is a child held by raw
    // pointer, so deleteAllChildren frees it.
    layers->setPlayer (nullptr);
    view->setTimeLine (nullptr);
    layers.reset();
    deleteAllChildren();
}

void WaveformView::zoomIn() { view->zoomIn (1.0); }
void WaveformView::zoomOut() { view->zoomOut (1.0); }
void WaveformView::zoomReset() { view->zoomReset(); }

MultiScrollFunction::ScrollMode WaveformView::getScrollMode() const { return view->getScrollMode(); }
void WaveformView::setScrollMode (MultiScrollFunction::ScrollMode mode) { view->setScrollMode (mode); }

void WaveformView::setWaveformColour (juce::Colour newColour)
{
    colour = newColour;
    layers->setWaveformColour (colour);
}

void WaveformView::resized() { view->setBounds (0, 0, getWidth(), getHeight()); }

void WaveformView::positionChanged (const Player*, double ms) { view->setCurrentTime (ms); }
void WaveformView::directionChanged (const Player*, bool forward) { view->setReversed (! forward); }

//==============================================================================
void WaveformView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != this || ! wheelZoom)
        return;

    // One X11 notch is 50/256 of JUCE's delta: one zoom step per notch.
    double p = wheel.deltaY * 256.0 / 50.0;
    // One notch has power 1, or 10 with Ctrl and 0.1 with Shift; Ctrl wins if both are held.
    if (e.mods.isCtrlDown())
        p *= 10.0;
    else if (e.mods.isShiftDown())
        p /= 10.0;

    // The sign picks the direction and the power stays non-negative, because each zoom call checks
    // only its own limit.
    if (p >= 0.0)
        view->zoomOut (p);
    else
        view->zoomIn (-p);
}

void WaveformView::publishMouse (int screenX)
{
    // The callback reads these copies instead of the view, which belongs to the message thread.
    // The position is written last, so a callback that sees it also sees a scale and sign at least
    // as new.
    latestTimeScale = view->getTimeScale();
    // In sliding mode the waveform moves under the play head, so a drag to the right goes back in
    // time.
    scratchSign = view->getScrollMode() == MultiScrollFunction::slidingScroll ? -1 : 1;
    latestMouseX = screenX;
}

void WaveformView::mouseDown (const juce::MouseEvent& e)
{
    // A second button pressed during a gesture must not start another one.
    if (stuttering || scratching || deck == nullptr)
        return;

    // Read before the gesture sets its own cursor, and saved only once the gesture has really
    // begun.
    const auto cursorBefore = getMouseCursor();
    const int x = e.getScreenX();

    if (deck->isScratchingAllowed())
    {
        if (deck->scratchRelativeCallback.load() != nullptr)
            return; // a jog scratches the deck

        // Set before the source is installed: the claim's lock hands them to the
        // audio thread.
        lastScratchX = x;
        // Last and latest position start out equal, so the first callback reports no movement.
        publishMouse (x);
        scratching = true;
        deck->getPlayerAudioProcessor()->setScratchMinGlideSize (PlayerAudioProcessor::defaultMouseScratchMinGlideSize);
        if (! deck->claimScratch (&WaveformView::getScratchRelativeCallback, this))
        {
            // With the flag down again, the coming drag and release are ignored.
            scratching = false;
            return;
        }
        savedCursor = cursorBefore;
        deck->startScratching (false);
        setMouseCursor (scratchCursor);
    }
    else if (deck->startStuttering (false))
    {
        savedCursor = cursorBefore;
        lastStutterX = x;
        stuttering = true;
        setMouseCursor (stutterCursor);
        // JUCE now repeats the drag every 50 ms even with the mouse still, so the deck also gets
        // seeks of 0.
        beginDragAutoRepeat (50);
    }
}

void WaveformView::mouseDrag (const juce::MouseEvent& e)
{
    const int x = e.getScreenX();
    if (stuttering)
    {
        int d = x - lastStutterX;
        if (view->getScrollMode() == MultiScrollFunction::slidingScroll)
            d = -d;
        // In sliding mode, 8 pixels to the right at 10 ms per pixel seek by -80 ms.
        deck->seekRelative (d * view->getTimeScale(), false, true);
        lastStutterX = x;
    }
    else if (scratching)
    {
        publishMouse (x);
    }
}

double WaveformView::getScratchRelativeCallback (void* data)
{
    auto* self = static_cast<WaveformView*> (data);
    if (self == nullptr || ! self->scratching)
        return 0.0;
    // Read once, so that the position used for the distance is also the one stored; a drag
    // arriving in between is counted by the next call.
    const int x = self->latestMouseX.load();
    const int d = (x - self->lastScratchX.load()) * self->scratchSign.load();
    // Each call reports only the movement since the one before: from 500 to 512 with sign -1 at 10
    // ms per pixel returns -120 ms.
    self->lastScratchX = x;
    return d * self->latestTimeScale.load();
}

void WaveformView::mouseUp (const juce::MouseEvent&)
{
    if (! stuttering && ! scratching)
        return;

    if (stuttering)
    {
        deck->stopStuttering();
        stuttering = false;
        lastStutterX = 0;
    }
    else if (deck->scratchRelativeCallbackData.load() == this
             && deck->scratchRelativeCallback.load() == &WaveformView::getScratchRelativeCallback)
    {
        // The deck still calls this view, so the scratch is stopped before the callback is let go,
        // the reverse of the order in mouseDown.
        deck->stopScratching();
        deck->releaseScratch();
        deck->getPlayerAudioProcessor()->setScratchMinGlideSize (PlayerAudioProcessor::defaultMouseScratchMinGlideSize);
        scratching = false;
        lastScratchX = 0;
    }
    else
    {
        // Another gesture took the deck: its scratch is left alone, but this view's
        // gesture is over, or no later press would be taken.
        scratching = false;
        lastScratchX = 0;
    }

    endGesture();
}

void WaveformView::endGesture()
{
    juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false);
    // A gesture that gets here has saved its cursor in mouseDown.
    setMouseCursor (savedCursor);
}
} // namespace orva
