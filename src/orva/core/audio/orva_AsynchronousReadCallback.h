#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** Receiver of a background read: the pieces of one request, in file order, then the
    end. Both calls come on the message thread. */
class AsynchronousReadCallback
{
public:
    virtual ~AsynchronousReadCallback() = default;

    /** numSamples new samples of the request that starts at requestStart are in buffer
        from startInBuffer; offsetInRequest samples of the request came before them.
        The buffer belongs to the reader and is valid only during the call. */
    virtual void handlePartialRead (juce::AudioSampleBuffer* buffer, int startInBuffer, int offsetInRequest,
                                    int numSamples, juce::int64 requestStart, int requestLength) = 0;

    /** The request has been delivered completely. */
    virtual void finishRead (juce::int64 /*requestStart*/, int /*requestLength*/) {}
};
} // namespace orva
