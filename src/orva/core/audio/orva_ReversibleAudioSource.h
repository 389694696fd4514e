#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** A positionable source that can also play backwards.

    Played backwards, each block delivers the samples that lie before the read
    position, the nearest one first, and the position moves back by the block
    length. Forwards it behaves like any positionable source.
*/
class ReversibleAudioSource : public juce::PositionableAudioSource
{
public:
    ~ReversibleAudioSource() override = default;

    /** True while the source plays backwards. */
    virtual bool isReversed() const = 0;

    /** Chooses the playing direction. */
    virtual void setReverse (bool shouldBeReversed) = 0;
};
} // namespace orva
