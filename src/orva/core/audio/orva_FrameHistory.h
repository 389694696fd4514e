#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** The last frames that went by, in a ring of fixed size: what the time-stretch stage
    keeps of its input so that it can restart its engine from real audio and play the
    frames already taken while it passes audio through. Frames older than anything pushed
    read as silence.

    Sized on the message thread; pushed and read on the audio thread, allocating nothing.
*/
class FrameHistory
{
public:
    /** Message thread: a new capacity, all silence. */
    void setSize (int numChannels, int capacityInFrames);
    void clear();
    /** Audio thread: everything pushed so far reads as silence from now on, as after a
        clear, without touching the ring (the input jumped: its past is not this place's). */
    void forget() noexcept { filled = 0; }

    /** Audio thread: appends frames of the source's channels (as many as both have). */
    void push (const juce::AudioBuffer<float>& source, int startSample, int numFrames);

    /** Audio thread: copies numFrames frames, the first of which lies framesBack frames
        before the end (framesBack 1 is the newest frame), into dest at destStart. */
    void copyTo (juce::AudioBuffer<float>& dest, int destStart, int framesBack, int numFrames) const;

    int getCapacity() const noexcept { return ring.getNumSamples(); }

private:
    juce::AudioBuffer<float> ring;
    int writeIndex = 0;
    int filled = 0; // the newest frames that hold what was pushed; older ones read as silence
};
} // namespace orva
