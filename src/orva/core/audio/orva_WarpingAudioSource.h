#pragma once

#include "orva/core/audio/orva_AudioSourceConnectors.h"
#include "orva/core/audio/orva_Elastique.h"
#include "orva/core/audio/orva_FadeInBufferDecrackler.h"
#include "orva/core/audio/orva_ScratchSpeedCurve.h"
#include "orva/core/audio/orva_Warping.h"
#include "orva/core/audio/scratch/orva_ScratchAudioSource.h"

#include <atomic>
#include <memory>

namespace orva
{
/** A deck's speed stage. The input (through a reversible connector) feeds the scratch
    resampler, which feeds the time-stretcher; a warping function chosen by the warping
    mode splits each signed target speed between the two.

    In scratch mode the time-stretcher is left out and the resampler alone follows a
    speed curve planned once per glide, changing speed eight times per block and turning
    the input's direction exactly where the curve crosses zero. The block in which
    scratch mode starts or ends is smoothed by the decrackler.

    Threads: rendering, the speed, direction, mode and glide setters and the scratch
    switches run on the audio thread, called by the deck processor during its block.
    The position queries and `setPlaying` may also come from the message thread; they
    read the stage's own copy of the position, never the input chain.
*/
class WarpingAudioSource : public ReversibleAudioSource
{
public:
    enum WarpingMode : int
    {
        resample = 0,
        stretch = 1,
        hybrid = 2
    };

    static MultiWarpingFunction::WarpingFunctionKind toWarpingFunctionKind (WarpingMode mode);

    WarpingAudioSource();
    ~WarpingAudioSource() override;

    /** Hands the source to the input connector: it starts at position 0, takes over the
        direction and is heard from the next block. */
    void setWarpedSource (ReversibleAudioSource* source, bool prepare);

    /** The deck's unsigned speed; the reverse switch gives it its sign. */
    void setSpeed (float newSpeed);
    /** A signed speed, taken as it is. */
    void setSignedSpeed (float newSpeed);
    void setWarpingMode (WarpingMode mode);
    void setSpeedInternal (WarpingMode mode, float newSpeed);

    WarpingMode getWarpingMode() const { return warpingMode; }
    float getSpeed() const { return speed; }
    float getTargetSpeed() const { return targetSpeed; }
    /** The speed the resampler really plays at in resample mode (signed), else the speed. */
    float getCurrentSpeed() const;
    const WarpingParameters& getWarpingParameters() const { return parameters; }

    void setGlideTime (double milliseconds);
    double getGlideTime() const { return glideTime; }
    double getQuantisedGlideTime() const { return quantisedGlideTime; }

    /** Stops the resampler at once and enters scratch mode from the next block. */
    void beginScratch();
    /** Leaves scratch mode from the next block and restores the 50 ms glide. */
    void stopScratch();
    /** True when the next scratch block plans a new curve: set the scratch speed before it. */
    bool needsScratchInfos() const { return curveStep == 1; }
    bool isScratching() const { return scratching; }

    void setPlaying (bool shouldPlay) { playing.store (shouldPlay); }
    bool isPlaying() const { return playing.load(); }

    /** Milliseconds, rounded to the nearest sample. */
    void setPosition (double milliseconds);
    double getPosition() const;
    /** Copies the input's position into the stage's own copy. Audio thread. */
    void updatePosition();

    /** The block size and sample rate the chain last prepared the input connector with;
        0 before the first preparation and after a release. */
    int getInputBlockSize() const { return connector.getBlockSize(); }
    double getInputSampleRate() const { return connector.getSampleRate(); }

    ElastiqueAudioSource& getElastiqueSource() { return *elastiqueSource; }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    /** The position, raised to 0 when negative, goes to the input, and the time-stretch
        stage drops what it held: the position is heard from the next block. Audio thread. */
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override { return positionCache.load(); }
    juce::int64 getTotalLength() const override { return connector.getTotalLength(); }
    bool isLooping() const override { return connector.isLooping(); }
    bool isReversed() const override { return connector.isReversed(); }
    /** The deck's reverse switch: flips the sign of the speed. */
    void setReverse (bool shouldBeReversed) override;

private:
    /** The input's position, less what the time-stretch stage took of the track ahead of the output. */
    void updateHeardPosition();
    void computeSplit();
    void updateSplitIfNeeded();
    void applyGlideTime (bool evenIfUnchanged = false);
    void renderScratch (const juce::AudioSourceChannelInfo& info);
    void renderResampler (const juce::AudioSourceChannelInfo& info, int offset, int count);

    WarpingMode warpingMode = hybrid;
    float speed = 1.0f;
    double quantisedGlideTime = 0.0;
    int curveStep = 1;
    std::unique_ptr<ScratchSpeedCurve> speedCurve;
    ReversibleAudioSourceConnector connector;
    std::unique_ptr<ScratchAudioSource> scratchSource;
    std::unique_ptr<ElastiqueAudioSource> elastiqueSource;
    juce::AudioSource* output;
    float currentSpeed = 1.0f;
    std::unique_ptr<FadeInBufferDecrackler> decrackler;
    double glideTime = 50.0;
    WarpingParameters parameters;
    float splitSpeed = 1.0f; // the target speed the split was computed for
    float targetSpeed = 1.0f;
    bool reversed = false;
    float signedSpeed = 1.0f;
    double sampleRate = 0.0;
    bool scratching = false;
    bool scratchRequested = false;
    std::atomic<bool> playing { false };
    bool inputStood = false; // the last normal block that read the input left it where it was
    std::atomic<juce::int64> positionCache { 0 };
    MultiWarpingFunction warpingFunction;

    JUCE_DECLARE_NON_COPYABLE (WarpingAudioSource)
};
} // namespace orva
