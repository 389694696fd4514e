#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orva
{
/** The deck's time-stretch and pitch-shift engine, over one of the open stretch
    libraries (Rubber Band R2 or R3, or SoundTouch) in real-time use.

    It works the way the deck pulls audio: `getFramesNeeded` says how many input frames
    the next `processData` needs to produce a given number of output frames, and
    `processData` consumes exactly those and writes exactly that many. Input the
    stretcher cannot use yet is held over to the next call, so the request is an upper
    bound that corrects itself block by block.

    The output is aligned with the input: the stretcher's start padding is fed and its
    start delay dropped after every reset, so a stretched track does not lag behind its
    position by the engine's window. `restartFrom` does the same with real audio in
    place of the padding, so that a stage that stopped feeding the engine can take it up
    again without a fade-in or a jump.

    Creation, destruction and reset belong to the message thread; the other operations
    may run on the audio thread and allocate nothing (the stretcher is exercised over the
    whole stretch range when it is created, so that it has grown its buffers before the
    audio thread uses it).

    This class holds what all libraries share (the held-over input, the learned slack,
    the dropped start delay); each library's class beside it gives the primitives.
*/
class TimeStretchEngine
{
public:
    enum ProcessingMode
    {
        /** Rubber Band's R2 engine: low latency and low CPU, the decks' default. */
        lowLatencyMode = 0,
        /** Rubber Band's R3 engine: better sound, about three times the CPU. */
        finerMode = 1,
        /** SoundTouch: the least CPU, for small machines; no formant option. */
        fasterMode = 2
    };

    static constexpr float minStretch = 0.1f, maxStretch = 10.0f;
    static constexpr float minPitch = 0.25f, maxPitch = 4.0f;

    /** Makes an engine; instance is null when the arguments cannot be served (no
        channels or more than 8, a block size below 1, a sample rate outside 8 to 192 kHz,
        an unknown mode). Message thread. */
    static void createInstance (TimeStretchEngine*& instance, int blockSize, int numChannels,
                                float sampleRate, ProcessingMode mode);
    static void destroyInstance (TimeStretchEngine* instance);

    virtual ~TimeStretchEngine();

    /** Forgets all audio; the factors are kept. */
    void reset();

    /** Sets the stretch factor (output duration over input duration, 0.1 to 10) and the
        pitch factor (0.25 to 4); a pitch outside that range is limited and written back.
        With preserveFormants set, a pitch shift keeps the formants where the library can.
        Audio thread. */
    void setStretchPitchQFactor (float stretch, float& pitch, bool preserveFormants);

    /** Input frames the next processData needs for outputFrames output frames. Audio thread. */
    int getFramesNeeded (int outputFrames);

    /** Consumes inputFrames frames (one array per channel) and writes into output the
        frames asked for by the preceding getFramesNeeded; should the stretcher fall
        short, the rest is silent. Returns 0 on success, -1 without a preceding request
        or with missing channel arrays. Audio thread. */
    int processData (const float* const* input, int inputFrames, float* const* output);

    /** How many frames of the audio before its next input a restart wants, at the
        current factors. Audio thread. */
    int getRestartFrames();

    /** Forgets all audio and starts again as if the track had played up to here: the
        first padFrames frames (the audio just before) take the place of the start
        padding and are not heard; the pendingFrames after them count as input already
        taken, heard first. Allocates nothing. Audio thread. */
    void restartFrom (const float* const* frames, int padFrames, int pendingFrames);

    /** Output frames from a reset until the first stretched frame can be had: the
        silence a deck hears at most when it takes a fresh engine. */
    int getStartLatency() const { return startLatency; }

    int getNumChannels() const { return numChannels; }
    ProcessingMode getProcessingMode() const { return mode; }

protected:
    TimeStretchEngine (int blockSize, int numChannels, ProcessingMode mode);

    // The library's primitives.
    virtual void clearStretcher() = 0;
    virtual void applyTimeRatio (double ratio) = 0;
    virtual void applyPitchScale (double scale) = 0;
    virtual void applyFormantOption (bool preserveFormants) = 0;
    /** Frames of audio the library wants before the first one it is to play. */
    virtual int getPreferredStartPad() = 0;
    /** Output frames to drop after the padding. */
    virtual int getStartDelay() = 0;
    /** Input frames that complete the library's next chunk; 0 when it takes any amount. */
    virtual int getSamplesRequired() = 0;
    virtual int getInputIncrement() = 0;
    virtual void process (const float* const* channels, int frames) = 0;
    virtual int getAvailable() = 0;
    virtual int retrieve (float* const* channels, int frames) = 0;

    /** Takes the library through the ends of the stretch range once, on the message
        thread: it sizes some buffers by the ratio and would otherwise grow them on the
        audio thread the first time a deck goes that fast or slow. */
    void warmUp (int blockSize);

    const int numChannels;
    const ProcessingMode mode;
    const int maxProcessSize;
    int startLatency = 0;

private:
    void startIfNeeded();
    void feedPadding (const float* const* frames, int padFrames, int preferredPad);
    void feed (const float* const* channels, int frames);
    void dropStartDelay();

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
