#pragma once

#include "orva/core/audio/scratch/orva_ScratchGain.h"
#include "orva/core/audio/scratch/orva_ScratchMethod.h"
#include "signal/orva_AlignedAllocator.h"

#include <memory>
#include <vector>

namespace orva
{
/** The scratch stage of a deck's warping chain: plays its input at a gliding speed of
    0 to 20 (two channels) and scales the result by the speed-dependent gain. The
    direction is the input's business: the stage only ever sees speeds of 0 or more.
*/
class ScratchAudioSource : public juce::AudioSource
{
public:
    ScratchAudioSource();
    ScratchAudioSource (juce::AudioSource* input, bool deleteWhenRemoved);
    ~ScratchAudioSource() override;

    /** Deletes the previous input when it was owned; does not prepare the new one. */
    void setSource (juce::AudioSource* input, bool deleteWhenRemoved);

    /** Sizes the interleaved buffer for blocks of up to twice the expected size (it never
        shrinks) and prepares the input for blocks as large as that buffer. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread. A block larger than the buffer gets what fits and silence after it. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    float getSpeed() const { return method->getSpeed(); }
    float getTargetSpeed() const { return method->getTargetSpeed(); }
    void setSpeed (float speed) { method->setSpeed (speed); }
    void setSpeed (float speed, float glideTimeMs) { method->setSpeed (speed, glideTimeMs); }
    void setGlideTime (float ms) { method->setTime (ms); }
    float getGlideTime() const { return method->getTime(); }

    ScratchGain& getGain() { return gain; }

private:
    std::unique_ptr<ScratchMethod> method;
    std::vector<float, AlignedAllocator<float>> interleavedBuffer;
    int interleavedBufferSize = 0;
    float* channelPointers[2] = {};
    juce::AudioSource* input = nullptr;
    bool deleteInput = false;
    ScratchGain gain;

    JUCE_DECLARE_NON_COPYABLE (ScratchAudioSource)
};
} // namespace orva
