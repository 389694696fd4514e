#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace orva
{
/** The deck's time-stretch and pitch-shift engine, over Rubber Band in real-time mode.

    It works the way the deck pulls audio: `getFramesNeeded` says how many input frames
    the next `processData` needs to produce a given number of output frames, and
    `processData` consumes exactly those and writes exactly that many. Input the
    stretcher cannot use yet is held over to the next call, so the request is an upper
    bound that corrects itself block by block.

    The output is aligned with the input: the stretcher's start padding is fed and its
    start delay dropped after every reset, so a stretched track does not lag behind its
    position by the engine's window.

    Creation, destruction and reset belong to the message thread; the other operations
    may run on the audio thread and allocate nothing (the stretcher is exercised over the
    whole stretch range when it is created, so that it has grown its buffers before the
    audio thread uses it).
*/
class TimeStretchEngine
{
public:
    enum ProcessingMode
    {
        /** Rubber Band's R2 engine: low latency and low CPU, for the decks. */
        lowLatencyMode = 0,
        /** Rubber Band's R3 engine: better sound, about three times the CPU. */
        finerMode = 1
    };

    static constexpr float minStretch = 0.1f, maxStretch = 10.0f;
    static constexpr float minPitch = 0.25f, maxPitch = 4.0f;

    /** Makes an engine; instance is null when the arguments cannot be served (no
        channels or more than 8, a block size below 1, a sample rate outside 8 to 192 kHz). */
    static void createInstance (TimeStretchEngine*& instance, int blockSize, int numChannels,
                                float sampleRate, ProcessingMode mode);
    static void destroyInstance (TimeStretchEngine* instance);

    ~TimeStretchEngine();

    /** Forgets all audio; the factors are kept. */
    void reset();

    /** Sets the stretch factor (output duration over input duration, 0.1 to 10) and the
        pitch factor (0.25 to 4); a pitch outside that range is limited and written back.
        With preserveFormants set, a pitch shift keeps the formants. Audio thread. */
    void setStretchPitchQFactor (float stretch, float& pitch, bool preserveFormants);

    /** Input frames the next processData needs for outputFrames output frames. Audio thread. */
    int getFramesNeeded (int outputFrames);

    /** Consumes inputFrames frames (one array per channel) and writes into output the
        frames asked for by the preceding getFramesNeeded; should the stretcher fall
        short, the rest is silent. Returns 0 on success, -1 without a preceding request
        or with missing channel arrays. Audio thread. */
    int processData (const float* const* input, int inputFrames, float* const* output);

    int getNumChannels() const { return numChannels; }
    ProcessingMode getProcessingMode() const { return mode; }

private:
    TimeStretchEngine (int blockSize, int numChannels, double sampleRate, ProcessingMode mode);

    void startIfNeeded();
    void feed (const float* const* channels, int frames);
    void dropStartDelay();

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    int numChannels;
    ProcessingMode mode;
    int maxProcessSize;

    juce::AudioBuffer<float> held;  // input taken but not yet given to the stretcher
    int heldFrames = 0;
    double learnedSlack = 0.0;      // extra input asked for after the stretcher fell short
    juce::AudioBuffer<float> trash; // the start padding, and the start delay dropped
    int requestedFrames = -1;
    int framesToDrop = 0;
    bool started = false;

    float stretchFactor = 1.0f, pitchFactor = 1.0f;
    bool formantsPreserved = false;

    JUCE_DECLARE_NON_COPYABLE (TimeStretchEngine)
};
} // namespace orva
