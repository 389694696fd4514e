/*
 * Feeds one peak layer from one deck at a time. A media event empties the layer and gives it the
 * new track's length; later peak events hand it the deck's buffer with the number of grains
 * computed so far. Both handlers ignore events from a deck other than the current one.
 */
#include "orva/ui/player/orva_MatcherTimeLine.h"

#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"

namespace orva
{
namespace
{
    constexpr int matcherRedrawStep = 5;
}

MatcherTimeLine::MatcherTimeLine (bool upsideDown)
{
    pushTimeLine (&peakLayer);
    peakLayer.setAlignment (true, upsideDown);
    peakLayer.setCurvesShown (true, true);
    peakLayer.setRedrawStep (matcherRedrawStep);
}

MatcherTimeLine::~MatcherTimeLine()
{
    // The deck is left first, so its events stop before the layer is taken off the strip.
    setPlayer (nullptr);
    popTimeLine (&peakLayer);
}

void MatcherTimeLine::setPlayer (Player* newDeck)
{
    if (newDeck == deck)
        return;

    auto* old = deck;
    deck = newDeck;

    if (deck != nullptr)
        deck->addListener (this);

    if (old != nullptr)
        old->removeListener (this);
}

void MatcherTimeLine::setZeroPitchMode (bool on)
{
    peakLayer.setBackgroundOnly (on);
    timeLineChanged (0, 0);
}

void MatcherTimeLine::mediaHasChanged (const Player* changed)
{
    if (changed == nullptr || changed != deck)
        return;

    // The old peaks go before the length changes, so they are never paired with the new track's
    // length.
    peakLayer.setPeakBuffer (nullptr, 0);
    peakLayer.setMediaLength (deck->getMediaLengthInMilliseconds());
}

void MatcherTimeLine::peakBufferChanged (const Player* changed, float)
{
    if (changed == nullptr || changed != deck)
        return;

    // The deck's own buffer, paired with the same track's grain count: the processor's
    // names the previous track until the audio thread adopts the new one.
    const auto* source = deck->getMediaSource();
    // Without a source the layer gets a count of 0 and no lock, and the peaks count as incomplete.
    peakLayer.setPeakBuffer (deck->getPeakBuffer(), source != nullptr ? source->getComputedPeakSize() : 0,
                             source != nullptr ? &source->getPeakRewriteLock() : nullptr,
                             source != nullptr && source->isPeakComplete());
}
} // namespace orva
