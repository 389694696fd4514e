#include "orva/core/audio/orva_WarpingAudioSource.h"

#include <cmath>

namespace orva
{
namespace
{
constexpr double defaultGlideTime = 50.0;
constexpr float maxScratchSpeed = 20.0f;
} // namespace

MultiWarpingFunction::WarpingFunctionKind WarpingAudioSource::toWarpingFunctionKind (WarpingMode mode)
{
    switch (mode)
    {
        case resample: return MultiWarpingFunction::resample;
        case stretch: return MultiWarpingFunction::stretch;
        default: return MultiWarpingFunction::hybrid;
    }
}

WarpingAudioSource::WarpingAudioSource()
    : speedCurve (std::make_unique<ScratchSpeedCurve>()),
      scratchSource (std::make_unique<ScratchAudioSource> (&connector, false)),
      elastiqueSource (std::make_unique<ElastiqueAudioSource> (scratchSource.get(), false)),
      output (elastiqueSource.get()),
      decrackler (std::make_unique<FadeInBufferDecrackler>())
{
    warpingFunction.setWarpingFunction (toWarpingFunctionKind (warpingMode));
    applyGlideTime();
}

WarpingAudioSource::~WarpingAudioSource()
{
    elastiqueSource.reset();
    scratchSource.reset();
    speedCurve.reset();
    decrackler.reset();
}

void WarpingAudioSource::setWarpedSource (ReversibleAudioSource* source, bool prepare)
{
    connector.setInputSource (source, prepare);
    elastiqueSource->forgetInput();
}

void WarpingAudioSource::computeSplit()
{
    warpingFunction.setWarpingFunction (toWarpingFunctionKind (warpingMode));
    parameters = warpingFunction.computeWarpingParameters (targetSpeed);
    splitSpeed = targetSpeed;
}

void WarpingAudioSource::updateSplitIfNeeded()
{
    if (targetSpeed != splitSpeed)
        computeSplit();
}

void WarpingAudioSource::setSpeed (float newSpeed)
{
    signedSpeed = reversed ? -newSpeed : newSpeed;
    targetSpeed = signedSpeed;
    updateSplitIfNeeded();
}

void WarpingAudioSource::setSignedSpeed (float newSpeed)
{
    signedSpeed = newSpeed;
    targetSpeed = signedSpeed;
    updateSplitIfNeeded();
}

void WarpingAudioSource::setReverse (bool shouldBeReversed)
{
    if (shouldBeReversed == reversed)
        return;
    reversed = shouldBeReversed;
    signedSpeed = -signedSpeed;
    targetSpeed = signedSpeed;
    updateSplitIfNeeded();
}

void WarpingAudioSource::setWarpingMode (WarpingMode mode)
{
    if (mode == warpingMode)
        return;
    targetSpeed = speed;
    warpingMode = mode;
    computeSplit();
}

void WarpingAudioSource::setSpeedInternal (WarpingMode mode, float newSpeed)
{
    targetSpeed = newSpeed;
    if (mode != warpingMode || newSpeed != splitSpeed)
    {
        warpingMode = mode;
        computeSplit();
    }
}

float WarpingAudioSource::getCurrentSpeed() const
{
    return warpingMode == resample ? currentSpeed : speed;
}

void WarpingAudioSource::setGlideTime (double milliseconds)
{
    glideTime = milliseconds;
    applyGlideTime();
}

void WarpingAudioSource::applyGlideTime (bool evenIfUnchanged)
{
    if (sampleRate <= 0.0 || (! evenIfUnchanged && (float) glideTime == scratchSource->getGlideTime()))
        return;
    quantisedGlideTime = std::round (sampleRate * glideTime / 1000.0) * 1000.0 / sampleRate;
    scratchSource->setGlideTime ((float) quantisedGlideTime);
}

void WarpingAudioSource::beginScratch()
{
    scratchSource->setSpeed (0.0f, 0.0f);
    scratchRequested = true;
}

void WarpingAudioSource::stopScratch()
{
    scratchRequested = false;
    curveStep = 1;
    glideTime = defaultGlideTime;
    applyGlideTime();
}

void WarpingAudioSource::setPosition (double milliseconds)
{
    setNextReadPosition ((juce::int64) std::llround (milliseconds * sampleRate / 1000.0));
}

double WarpingAudioSource::getPosition() const
{
    return sampleRate > 0.0 ? (double) getNextReadPosition() * 1000.0 / sampleRate : 0.0;
}

void WarpingAudioSource::updatePosition()
{
    positionCache.store (connector.getNextReadPosition());
}

void WarpingAudioSource::updateHeardPosition()
{
    // The time-stretch stage holds input it has not played yet (the engine's window, or
    // the frames a pass-through delays by), which the engine in use decides: the position
    // is where the audio being heard was read, so that it does not move when the engine
    // changes or the stage stops or starts stretching.
    const auto ahead = (juce::int64) std::llround (elastiqueSource->getFramesAhead() * (double) scratchSource->getSpeed());
    const auto read = connector.getNextReadPosition();
    positionCache.store (juce::jmax ((juce::int64) 0, connector.isReversed() ? read + ahead : read - ahead));
}

void WarpingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    // What the stretch stage holds is of the old place: heard first, it would put the
    // heard position short of the one asked for by as much.
    connector.setNextReadPosition (juce::jmax ((juce::int64) 0, newPosition));
    elastiqueSource->forgetInput();
}

void WarpingAudioSource::prepareToPlay (int samplesPerBlockExpected, double newSampleRate)
{
    sampleRate = newSampleRate;
    applyGlideTime (true); // a new sample rate quantises the glide anew
    output->prepareToPlay (samplesPerBlockExpected, newSampleRate);
}

void WarpingAudioSource::releaseResources()
{
    output->releaseResources();
}

void WarpingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const bool modeChanged = scratchRequested != scratching;
    if (modeChanged)
    {
        scratching = scratchRequested;
        // The scratch moves the input past the stretch stage: what the stage held is of
        // before it.
        elastiqueSource->forgetInput();
    }

    if (! scratching)
    {
        connector.setReverse (targetSpeed < 0.0f);
        scratchSource->setSpeed (parameters.getScratchSpeed());
        elastiqueSource->setSpeed (parameters.getElastiqueSpeed());
        elastiqueSource->setPitch (parameters.getElastiquePitch());
        // A paused deck: the playing flag alone may run ahead of the transport's fade.
        elastiqueSource->setInputStill (inputStood && ! playing.load());
        const auto before = connector.getNextReadPosition();
        output->getNextAudioBlock (info);
        // The resampler reads whole chunks of 32 frames: only a block that took two of
        // them shows whether the input stands (a block the engine fed from what it had
        // says nothing).
        if (elastiqueSource->getFramesTaken() * (double) scratchSource->getSpeed() >= 64.0)
            inputStood = connector.getNextReadPosition() == before;
        updateHeardPosition();
    }
    else
    {
        inputStood = false;
        renderScratch (info);
    }

    if (modeChanged)
        decrackler->process (info);
    decrackler->keepLastSamples (info);

    currentSpeed = connector.isReversed() ? -scratchSource->getSpeed() : scratchSource->getSpeed();
    speed = targetSpeed;
}

void WarpingAudioSource::renderResampler (const juce::AudioSourceChannelInfo& info, int offset, int count)
{
    if (count <= 0)
        return;
    scratchSource->getNextAudioBlock (juce::AudioSourceChannelInfo (info.buffer, info.startSample + offset, count));
    updatePosition();
}

void WarpingAudioSource::renderScratch (const juce::AudioSourceChannelInfo& info)
{
    const int blockSize = info.numSamples;
    if (blockSize <= 0 || sampleRate <= 0.0)
        return;

    info.clearActiveBufferRegion();

    const auto glideSamples = (int) std::lround (sampleRate * quantisedGlideTime / 1000.0);
    const auto plan = ScratchStepPlan::make (glideSamples, blockSize);
    const auto millisecondsPerSample = 1000.0 / sampleRate;

    // A glide shorter than one block is spread over one block.
    const double curveTime = glideSamples >= blockSize ? quantisedGlideTime : blockSize * millisecondsPerSample;

    double prev = 0.0;
    int offset = 0;

    for (int step = 0; step < ScratchStepPlan::stepsPerBlock; ++step)
    {
        if (curveStep == 1 || curveStep > speedCurve->getNumSteps())
        {
            curveStep = 1;
            const double u = connector.isReversed() ? -scratchSource->getSpeed() : scratchSource->getSpeed();
            speedCurve->plan (u, parameters.getScratchVelocity(), curveTime, plan.stepsPerGlide);
            prev = speedCurve->getSample (0);
        }
        else if (step == 0)
        {
            prev = speedCurve->getSample (curveStep - 1);
        }

        const int length = step == ScratchStepPlan::stepsPerBlock - 1 ? plan.lastStepLength : plan.stepLength;
        const double next = juce::jlimit ((double) -maxScratchSpeed, (double) maxScratchSpeed,
                                          speedCurve->getSample (curveStep));
        const double stepMs = length * millisecondsPerSample;

        if (prev * next < 0.0)
        {
            // The direction changes within the step: slow to 0 up to the crossing, turn
            // the input round there, and speed up again.
            const int turn = scratchTurnPoint (prev, next, length);
            const double turnMs = turn * millisecondsPerSample;
            elastiqueSource->setSpeed (1.0f);
            scratchSource->setSpeed (0.0f, (float) turnMs);
            renderResampler (info, offset, turn);
            connector.setReverse (next < 0.0);
            scratchSource->setSpeed ((float) std::abs (next), (float) (stepMs - turnMs));
            renderResampler (info, offset + turn, length - turn);
        }
        else
        {
            connector.setReverse (prev < 0.0 || (prev == 0.0 && next < 0.0));
            scratchSource->setSpeed ((float) std::abs (next), (float) stepMs);
            renderResampler (info, offset, length);
        }

        offset += length;
        curveStep = curveStep >= speedCurve->getNumSteps() ? 1 : curveStep + 1;
        prev = next;
    }
}
} // namespace orva
