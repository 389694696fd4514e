/*
 * Plays one media source through a warping source that controls its speed and direction, and holds
 * the deck's transport, cue, pitch and tempo state in indexed parameters. setParameter turns a
 * parameter write into an action; seeks, scratch requests and new sources are only parked there or
 * in their own calls. Each audio block adopts a parked source, applies the seek and then either
 * the scratch or the normal speed, renders, and finally brings the transport and tempo parameters
 * into line with the source. Enumerated states are stored as a code divided by its step count and
 * read back with decode.
 */
#include "orva/core/audio/audioProcessors/orva_PlayerAudioProcessor.h"

#include "orva/core/audio/orva_WarpingAudioSource.h"
#include "orva/engine/main/orva_AudioIO.h"

#include <algorithm>
#include <cmath>

namespace orva
{
namespace
{
// No enumeration uses this code, so a value that cannot be decoded does nothing.
constexpr int invalidCode = -1000000;

// Indexed by pitch range id, as the deviation from normal speed. The ascending order matters:
// getFirstPitchRangeIdFor returns the first range that fits and so finds the narrowest one.
constexpr float pitchRangeDeltas[PlayerAudioProcessor::numPitchRanges] = { 0.04f, 0.06f, 0.08f, 0.16f, 0.32f, 1.0f };

// Inverse of decode when both use the same step count: code 1 of 2 steps is stored as 0.5 and
// decodes to 1 again.
float encodeCode (int code, float steps) noexcept { return static_cast<float> (code) / steps; }
} // namespace

const float PlayerAudioProcessor::minBpm = static_cast<float> (MediaSource::minBpm);
const float PlayerAudioProcessor::maxBpm = static_cast<float> (MediaSource::maxBpm);

//==============================================================================
int PlayerAudioProcessor::decode (float value, float factor) noexcept
{
    // Rounding the product to float before the truncation restores codes that have no exact
    // fraction. Code 5 of 6 is stored as about 0.83333331; times 6 that is 4.9999999 in double and
    // would truncate to 4, but as a float it is 5.
    const auto product = static_cast<float> (static_cast<double> (value) * static_cast<double> (factor) + 0.0);

    // Written as a negated comparison so that NaN is rejected too; the bound also keeps the
    // conversion to int within range.
    if (! (std::abs (product) < 1.0e6f))
        return invalidCode;

    return static_cast<int> (product);
}

// The fader runs downwards: 0 gives the top speed of the range and 1 the lowest. In a range of
// 0.92 to 1.08, a value of 0.25 gives 0.75 * 0.16 + 0.92 = 1.04.
float PlayerAudioProcessor::getPitchSpeed (float pitchValue, PitchRangeBounds range) noexcept
{
    return (1.0f - pitchValue) * (range.high - range.low) + range.low;
}

float PlayerAudioProcessor::getActualSpeed (float pitchValue, float pitchBend, PitchRangeBounds range) noexcept
{
    const float bend = 2.0f * pitchBend - 1.0f;
    const float speed = getPitchSpeed (pitchValue, range) + bend;
    return speed < 0.0f ? 0.0f : speed;
}

// Maps a speed back to a fader position, held at the fader's ends: bends can push the speed
// outside the range, where the plain inverse would leave 0 to 1.
float PlayerAudioProcessor::getResultantPitch (float speed, PitchRangeBounds range) noexcept
{
    if (speed < range.low)
        return 1.0f;

    if (speed > range.high)
        return 0.0f;

    return 1.0f - (speed - range.low) / (range.high - range.low);
}

// Exact inverse of getPitchSpeed without limits, so callers limit the speed first where it could
// leave the range. In a range of 0.92 to 1.08, a speed of 1.04 gives 0.25.
float PlayerAudioProcessor::getPitchValueForSpeed (float speed, PitchRangeBounds range) noexcept
{
    return 1.0f - (speed - range.low) / (range.high - range.low);
}

// Rounds the glide up to whole blocks, with at least one block: a minimum of 1000 samples with
// blocks of 512 gives 1024. Without a valid block size there is nothing to round to, and the
// minimum is returned, never below 0.
int PlayerAudioProcessor::getScratchGlideSamples (int minGlideSamples, int blockSize) noexcept
{
    if (blockSize <= 0)
        return juce::jmax (0, minGlideSamples);

    const int glide = juce::jmax (minGlideSamples, blockSize);
    return ((glide + blockSize - 1) / blockSize) * blockSize;
}

double PlayerAudioProcessor::getScratchGlideTimeMs (int minGlideSamples, int blockSize, double sampleRate) noexcept
{
    // 1024 samples at 48000 Hz are about 21.3 ms; an unset sample rate gives 0 instead of a
    // division by zero.
    return sampleRate > 0.0 ? getScratchGlideSamples (minGlideSamples, blockSize) * 1000.0 / sampleRate : 0.0;
}

//==============================================================================
PlayerAudioProcessor::PlayerAudioProcessor()
    : OrvaAudioProcessor ("player", 0, 2),
      warpingSource (std::make_unique<WarpingAudioSource>()),
      pitchRanges (std::begin (pitchRangeDeltas), std::end (pitchRangeDeltas)),
      channelPointers (std::make_unique<float*[]> (maxNumChannels + 1)),
      scratchMaster (std::make_unique<ScratchMaster>()),
      scratchLoopState (std::make_unique<ScratchLoopState>())
{
    // Created in this order, so a parameter's index is its row in the public table.
    const auto pushParameterAt = [this] (int index, const juce::String& name, float initialValue)
    {
        [[maybe_unused]] const int pushed = parameters.pushParameter (name, initialValue);
        // The index constants are used directly to address the bank, so a parameter inserted out
        // of order would make every later constant refer to the wrong entry.
        jassert (pushed == index);
    };
    pushParameterAt (pitchModeIndex, "Pitch Mode", 0.0f);
    pushParameterAt (pitchRangeIndex, "Pitch Range", 0.0f);
    pushParameterAt (pitchValueIndex, "Pitch Value", 0.5f);
    pushParameterAt (vinylModeIndex, "Vinyl Mode", static_cast<float> (vinylOff));
    pushParameterAt (legatoModeIndex, "Legato Mode", 0.0f);
    pushParameterAt (bpmIndex, "BPM", 0.0f);
    pushParameterAt (cueStateIndex, "Cue State", 0.0f);
    pushParameterAt (playbackStateIndex, "Playback State", encodeCode (paused, 2.0f));
    pushParameterAt (bendStateIndex, "Bend State", 0.0f);
    pushParameterAt (cuePointIndex, "Cue Point", 0.0f);
    pushParameterAt (locator1Index, "Locator 1", 0.0f);
    pushParameterAt (locator2Index, "Locator 2", 0.0f);
    pushParameterAt (locator3Index, "Locator 3", 0.0f);
    pushParameterAt (locator1SetIndex, "Locator 1 set", 0.0f);
    pushParameterAt (locator2SetIndex, "Locator 2 set", 0.0f);
    pushParameterAt (locator3SetIndex, "Locator 3 set", 0.0f);
    pushParameterAt (pitchStateIndex, "Pitch State", 0.0f);
    pushParameterAt (pitchBendIndex, "Pitch Bend", 0.5f);
    // Starts equal to the pitch value, which is right as long as no bend is in force; updateSpeeds
    // recomputes it from the first block on.
    pushParameterAt (resultantPitchIndex, "Resultant Pitch", parameters[pitchValueIndex].defaultValue);
    pushParameterAt (reverseModeIndex, "Reverse Mode", 0.0f);

    // Pushing the range parameter does not run updatePitchRange, so the bounds are set here;
    // speeds computed before the first range change depend on them.
    const float r = pitchRanges[static_cast<size_t> (pitchRange4)];
    pitchLow = 1.0f - r;
    pitchHigh = 1.0f + r;

    // The array has one entry more than there are channels. Later loops stop before it, so the
    // list always ends in a null pointer.
    for (int i = 0; i <= maxNumChannels; ++i)
        channelPointers[i] = nullptr;

    scratchLoopState->warpingSource = warpingSource.get();
}

void PlayerAudioProcessor::setTimeStretchEngine (TimeStretchEngine::ProcessingMode mode)
{
    warpingSource->getElastiqueSource().getElastique().setProcessingMode (mode);
}

// Lets go of the warping source first, because it still refers to the media source. A parked
// source that is also the current one is deleted once only, which is why the two pointers are
// compared.
PlayerAudioProcessor::~PlayerAudioProcessor()
{
    warpingSource->releaseResources();
    warpingSource.reset();

    auto* current = mediaSource.exchange (nullptr);

    if (pendingMediaSource != nullptr && pendingMediaSource != current)
    {
        pendingMediaSource->releaseResources();
        delete pendingMediaSource;
    }

    pendingMediaSource = nullptr;

    if (current != nullptr)
    {
        current->releaseResources();
        delete current;
    }
}

//==============================================================================
bool PlayerAudioProcessor::isInputChannelStereoPair (int) const { return false; }
bool PlayerAudioProcessor::isOutputChannelStereoPair (int index) const { return index == 0; }
bool PlayerAudioProcessor::isParameterAutomatable (int) const { return false; }

int PlayerAudioProcessor::getPlaybackStateCode() const noexcept { return decode (getValue (playbackStateIndex), 2.0f); }
int PlayerAudioProcessor::getCueStateCode() const noexcept { return decode (getValue (cueStateIndex), 2.0f); }

bool PlayerAudioProcessor::isPlaying() const noexcept
{
    const int state = getPlaybackStateCode();
    return state == playing || state == playingFromCue;
}

bool PlayerAudioProcessor::isCueing() const noexcept { return getCueStateCode() == cueOn; }
bool PlayerAudioProcessor::isReverse() const noexcept { return getValue (reverseModeIndex) >= 0.5f; }

void PlayerAudioProcessor::setReverse (bool shouldBeReversed)
{
    setParameter (reverseModeIndex, shouldBeReversed ? 1.0f : 0.0f);
}

bool PlayerAudioProcessor::isVinylModeOn() const noexcept { return decode (getValue (vinylModeIndex), 1.0f) == vinylOn; }
bool PlayerAudioProcessor::isScratchingAllowed() const noexcept { return isVinylModeOn(); }

int PlayerAudioProcessor::getActivePitchRangeId() const noexcept { return decode (getValue (pitchRangeIndex), 5.0f); }

PlayerAudioProcessor::PitchRangeBounds PlayerAudioProcessor::getActivePitchRange() const noexcept
{
    return { pitchLow.load (std::memory_order_relaxed), pitchHigh.load (std::memory_order_relaxed) };
}

float PlayerAudioProcessor::getPitchRangeDelta (PitchRange range) const noexcept
{
    return juce::isPositiveAndBelow (static_cast<int> (range), numPitchRanges) ? pitchRanges[static_cast<size_t> (range)] : 0.0f;
}

// Finds the narrowest range that contains the speed: 1.07 lies outside 0.94 to 1.06 but inside
// 0.92 to 1.08, so the id is 2. A speed outside all ranges gets pitchRange100.
int PlayerAudioProcessor::getFirstPitchRangeIdFor (float speed) const noexcept
{
    for (int id = 0; id < numPitchRanges; ++id)
    {
        const float r = pitchRanges[static_cast<size_t> (id)];

        if (speed >= 1.0f - r && speed <= 1.0f + r)
            return id;
    }

    return pitchRange100;
}

double PlayerAudioProcessor::getBpmAt (float factor) const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getBpm() * factor : 0.0;
}

double PlayerAudioProcessor::getMediaSourceBpm() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getBpm() : 0.0;
}

//==============================================================================
void PlayerAudioProcessor::setAndNotify (int index, float value)
{
    OrvaAudioProcessor::setParameter (index, value);
    announceParameter (index);
}

// Skips only the parameter announcement; a changed value still sends the change message from the
// base class.
void PlayerAudioProcessor::setQuietly (int index, float value)
{
    OrvaAudioProcessor::setParameter (index, value);
}

// Treats several parameters as commands rather than plain values: the handlers decide what is
// stored, and a request they reject leaves the parameter as it was. Parameters without a case of
// their own are stored and announced only when they differ.
void PlayerAudioProcessor::setParameter (int index, float value)
{
    if (index == pitchValueIndex)
    {
        setQuietly (index, value);
    }
    else if (index == bpmIndex)
    {
        setAndNotify (index, value);
    }
    else if (index == pitchRangeIndex)
    {
        // Stored first, because updatePitchRange decodes the new id from the parameter.
        setQuietly (index, value);
        updatePitchRange();
    }
    else if (index == cueStateIndex)
    {
        handleCueStateChange (value);
    }
    else if (index == pitchModeIndex)
    {
        setAndNotify (index, value);
    }
    else if (index == bendStateIndex)
    {
        handleBendCommand (value);
    }
    else if (index == pitchBendIndex)
    {
        handlePitchBend (value);
    }
    else if (index == cuePointIndex)
    {
        // A negative value is a command to take the current position; internalSetCuePoint then
        // stores the resulting fraction, not the negative value.
        if (getValue (index) != value)
            internalSetCuePoint (value);
    }
    else if (index == playbackStateIndex)
    {
        handlePlaybackStateChange (value);
    }
    else if (index == pitchStateIndex)
    {
        handlePitchState (value);
    }
    else if (getValue (index) != value)
    {
        setAndNotify (index, value);
    }
}

void PlayerAudioProcessor::handlePlaybackStateChange (float value)
{
    const int requested = decode (value, 2.0f);
    const int current = getPlaybackStateCode();

    if (requested == playing)
    {
        // playingFromCue passes this test as well, so a play request can turn it into playing once
        // the cue is no longer held.
        if (current != playing)
            internalPlay();
    }
    else if (requested == paused)
    {
        if (current == playing || current == playingFromCue)
        {
            // The pause must come first: internalCueSet marks the cue as set only when the
            // playback state already reads paused, and otherwise turns it off.
            internalPause();
            internalCueSet();
        }
    }
    // playingFromCue is entered by play alone; other codes are ignored.
}

void PlayerAudioProcessor::handleCueStateChange (float value)
{
    const int requested = decode (value, 2.0f);
    const int current = getCueStateCode();

    if (requested == current)
        return;

    switch (requested)
    {
        case cueOn:
            // The cue state is on before the source starts, because updateTransport leaves the
            // playback state alone only while the cue is on. In the other order, a block in
            // between could report the deck as playing.
            internalCueOn();
            internalPlayCue();
            break;
        case cueSet:
            internalCueSet();
            break;
        case cueOff:
            // Releasing the cue either goes on playing or returns to the cue point, depending on
            // whether play was pressed meanwhile.
            internalPauseCue();
            break;
        default:
            break;
    }
}

void PlayerAudioProcessor::handleBendCommand (float value)
{
    // Commands are sixths: 0 ends the bend, odd codes bend up and even ones down. So 0.5 decodes
    // to 3, a coarse bend up. Only the small bends change size with the cumulative mode.
    const int command = decode (value, 6.0f);
    const float smallBend = cumulativePitchBend ? cumulativeBendValue : defaultBendValue;

    switch (command)
    {
        case 0: internalBendOff(); break;
        case 1: internalBendUp (smallBend); break;
        case 2: internalBendDown (smallBend); break;
        case 3: internalBendUp (defaultCoarseBendValue); break;
        case 4: internalBendDown (defaultCoarseBendValue); break;
        case 5: internalBendUp (defaultFineBendValue); break;
        case 6: internalBendDown (defaultFineBendValue); break;
        default: break;
    }
}

void PlayerAudioProcessor::handlePitchBend (float value)
{
    // Spreads 0..1 to -1..1, so 0.75 becomes +0.5. The result is an amount for the bend functions,
    // which in cumulative mode add it to the bend in force.
    internalPitchBend (2.0f * value - 1.0f);
}

void PlayerAudioProcessor::handlePitchState (float value)
{
    const int state = decode (value, 7.0f);

    switch (state)
    {
        case pitchStepUp:
        case pitchStepFineUp:
        case pitchStepCoarseUp:
            internalPitchUp (state);
            break;
        case pitchStepDown:
        case pitchStepFineDown:
        case pitchStepCoarseDown:
            internalPitchDown (state);
            break;
        case pitchStepReset:
            internalResetPitch();
            break;
        default:
            break;
    }
}

//==============================================================================
void PlayerAudioProcessor::internalPlay()
{
    auto* source = mediaSource.load();

    if (source == nullptr)
        return;

    // While a scratch is requested, the scratch code drives the source. Play only records what to
    // resume, and updatePitch applies it in the first block after the scratch.
    if (scratchRequested.load())
    {
        wasPlaying = true;
    }
    else
    {
        source->start();
        warpingSource->setPlaying (true);
    }

    // Pressing play while the cue is held gives playingFromCue, the state that lets
    // internalPauseCue keep the deck running when the cue is released.
    setAndNotify (playbackStateIndex, encodeCode (getCueStateCode() == cueOn ? playingFromCue : playing, 2.0f));

    if (getCueStateCode() == cueSet)
        internalCueOff();
}

void PlayerAudioProcessor::internalPause()
{
    auto* source = mediaSource.load();

    if (source == nullptr)
        return;

    // As in internalPlay, a pause during a scratch only changes what happens after it.
    if (scratchRequested.load())
    {
        wasPlaying = false;
    }
    else
    {
        source->stop();
        warpingSource->setPlaying (false);
    }

    setAndNotify (playbackStateIndex, encodeCode (paused, 2.0f));
}

// A cue can be marked as set only on a paused deck with a source; in any other case the cue state
// goes to off.
void PlayerAudioProcessor::internalCueSet()
{
    if (getPlaybackStateCode() == paused && mediaSource.load() != nullptr)
    {
        setAndNotify (cueStateIndex, encodeCode (cueSet, 2.0f));
    }
    else
    {
        internalCueOff();
    }
}

void PlayerAudioProcessor::internalPlayCue()
{
    auto* source = mediaSource.load();

    if (source == nullptr)
        return;

    // The seek is requested before the source starts, so a block that runs right after the start
    // already plays from the cue point and not from the old position.
    internalGoToCuepoint();
    source->start();
    warpingSource->setPlaying (true);
    // While the cue button is held the deck sounds but reports itself paused.
    setAndNotify (playbackStateIndex, encodeCode (paused, 2.0f));
}

void PlayerAudioProcessor::internalPauseCue()
{
    // Play was pressed while the cue was held, so playback simply carries on as normal playing.
    // Otherwise the deck stops and goes back to the cue point.
    if (getPlaybackStateCode() == playingFromCue)
    {
        setAndNotify (playbackStateIndex, encodeCode (playing, 2.0f));
    }
    else
    {
        internalPause();
        internalGoToCuepoint();
    }

    internalCueOff();
}

void PlayerAudioProcessor::internalSetCuePoint (float fraction)
{
    const double length = mediaLength.load();

    // A negative fraction means the current position: 30000 ms into a medium of 120000 ms gives
    // 0.25. With no length there is no fraction to compute, and the cue point stays.
    if (fraction < 0.0f)
    {
        if (length > 0.0)
            setAndNotify (cuePointIndex, static_cast<float> (getCurrentPositionInMilliseconds() / length));
    }
    else
    {
        setAndNotify (cuePointIndex, fraction);
    }

    if (getCueStateCode() == cueSet)
        internalCueOff();
}

void PlayerAudioProcessor::internalGoToCuepoint()
{
    const double length = mediaLength.load();

    // The cue point is a fraction of the length, so 0.25 of 120000 ms seeks to 30000 ms. Without a
    // length no seek is requested.
    if (length > 0.0)
        requestSeek (static_cast<float> (length) * getValue (cuePointIndex));
}

void PlayerAudioProcessor::internalCueOn() { setAndNotify (cueStateIndex, encodeCode (cueOn, 2.0f)); }
void PlayerAudioProcessor::internalCueOff() { setAndNotify (cueStateIndex, encodeCode (cueOff, 2.0f)); }

// Works in speed, not in fader units, so a step has the same size in every range. In a range of
// 0.92 to 1.08 with the fader at 0.5, a step of 0.01 would give 1.01 and a fader value of 0.4375.
void PlayerAudioProcessor::internalPitchUp (int state)
{
    const float step = state == pitchStepUp ? pitchIncrement : state == pitchStepFineUp ? finePitchIncrement : coarsePitchIncrement;
    const auto range = getActivePitchRange();

    // The step code is shown during the change and then goes back to 0. On the message thread
    // listeners get both announcements; from another thread the poll merges them into one, with
    // the value 0.
    setAndNotify (pitchStateIndex, encodeCode (state, 7.0f));
    const float speed = juce::jmin (getPitchSpeed (getValue (pitchValueIndex), range) + step, range.high);
    setParameter (pitchValueIndex, getPitchValueForSpeed (speed, range));
    setAndNotify (pitchStateIndex, 0.0f);
}

void PlayerAudioProcessor::internalPitchDown (int state)
{
    const float step = state == pitchStepDown ? pitchIncrement : state == pitchStepFineDown ? finePitchIncrement : coarsePitchIncrement;
    const auto range = getActivePitchRange();

    setAndNotify (pitchStateIndex, encodeCode (state, 7.0f));
    // Limited at both ends, so a large step stops at the bottom of the range and the fader value
    // stays at 1.
    const float speed = juce::jlimit (range.low, range.high, getPitchSpeed (getValue (pitchValueIndex), range) - step);
    setParameter (pitchValueIndex, getPitchValueForSpeed (speed, range));
    setAndNotify (pitchStateIndex, 0.0f);
}

void PlayerAudioProcessor::internalResetPitch()
{
    const auto range = getActivePitchRange();

    setAndNotify (pitchStateIndex, encodeCode (pitchStepReset, 7.0f));
    setParameter (pitchValueIndex, getPitchValueForSpeed (defaultSpeed, range));
    setAndNotify (pitchStateIndex, 0.0f);
}

void PlayerAudioProcessor::updatePitchRange()
{
    // An id outside the table leaves the old bounds and the fader untouched.
    const int id = getActivePitchRangeId();

    if (! juce::isPositiveAndBelow (id, numPitchRanges))
        return;

    const float pitchValue = getValue (pitchValueIndex);
    // The old bounds must be read before they are overwritten below; the rescaling needs the
    // half-width of the old range. For example, a fader at 0.25 in the 8 % range runs at 1.04; in
    // the 16 % range it moves to -0.25 * 0.08 / 0.16 + 0.5 = 0.375, which is 1.04 again.
    const auto oldRange = getActivePitchRange();
    const float oldSpan = (oldRange.high - oldRange.low) / 2.0f;
    const float r = pitchRanges[static_cast<size_t> (id)];

    pitchLow = 1.0f - r;
    pitchHigh = 1.0f + r;
    announceParameter (pitchRangeIndex);

    // Keeps the pitch speed; a speed the narrower range cannot reach puts the fader at
    // its end rather than off the fader.
    const float rescaled = (pitchValue - 0.5f) * oldSpan / r + 0.5f;
    setParameter (pitchValueIndex, juce::jlimit (0.0f, 1.0f, rescaled));
}

void PlayerAudioProcessor::internalBendUp (float amount)
{
    // Small, coarse and fine bends all report code 1 here, so the parameter tells the direction
    // but not the size.
    setAndNotify (bendStateIndex, encodeCode (1, 6.0f));

    // Cumulative bends move from the bend in force and stay within what the fader
    // shows, so a bend up from below zero moves up by the amount instead of jumping.
    const float bend = cumulativePitchBend ? juce::jlimit (-1.0f, 1.0f, 2.0f * getValue (pitchBendIndex) - 1.0f + amount)
                                           : amount;
    setAndNotify (pitchBendIndex, (1.0f + bend) / 2.0f);
}

void PlayerAudioProcessor::internalBendDown (float amount)
{
    setAndNotify (bendStateIndex, encodeCode (2, 6.0f));

    // Without cumulative mode the amount replaces the bend in force: 0.1 stores 0.45 however often
    // it is sent. With it, a second 0.1 stores 0.4.
    const float bend = cumulativePitchBend ? juce::jlimit (-1.0f, 1.0f, 2.0f * getValue (pitchBendIndex) - 1.0f - amount)
                                           : -amount;
    setAndNotify (pitchBendIndex, (1.0f + bend) / 2.0f);
}

void PlayerAudioProcessor::internalBendOff()
{
    // Both values are stored before either is announced, so a listener called for the bend state
    // already reads a centred bend.
    setQuietly (bendStateIndex, 0.0f);
    setQuietly (pitchBendIndex, 0.5f);
    announceParameter (bendStateIndex);
    announceParameter (pitchBendIndex);
}

void PlayerAudioProcessor::internalPitchBend (float bend)
{
    // NaN fails both comparisons below and would end up as a bend down.
    if (std::isnan (bend))
        return;

    if (bend == 0.0f)
        internalBendOff();
    else if (bend > 0.0f)
        internalBendUp (bend);
    else
        internalBendDown (-bend);
}

void PlayerAudioProcessor::requestSeek (double milliseconds) noexcept
{
    // The position is written before the flag, whose release store pairs with the acquire in
    // updatePitch, so a block that sees the flag also sees this position or a newer one. Several
    // requests between two blocks make one seek, to the last position.
    seekPosition.store (milliseconds, std::memory_order_relaxed);
    seekPending.store (true, std::memory_order_release);
}

//==============================================================================
void PlayerAudioProcessor::startScratching()
{
    if (mediaSource.load() == nullptr || ! isVinylModeOn() || scratchRequested.load())
        return;

    internalCueOff();
    scratchRequested = true;
}

void PlayerAudioProcessor::stopScratching()
{
    // Clearing the request is enough: the next block finds the scratch master still active, stops
    // it and restores the transport.
    if (mediaSource.load() != nullptr && scratchRequested.load())
        scratchRequested = false;
}

bool PlayerAudioProcessor::isStuttering() const
{
    auto* source = mediaSource.load();
    return source != nullptr && source->isStuttering();
}

void PlayerAudioProcessor::startStuttering()
{
    auto* source = mediaSource.load();

    if (source == nullptr || source->isStuttering())
        return;

    // Read before anything is started, because stopStuttering uses it to decide between playing on
    // and stopping.
    const bool sourceWasPlaying = source->isPlaying();
    wasPlaying = sourceWasPlaying;
    // This position is the anchor of the stutter: it is reported as the current position
    // meanwhile, and playback returns to it at the end.
    stutterStartPosition = warpingSource->getPosition();
    requestSeek (stutterStartPosition.load());
    source->setStutterMode (true);

    if (! sourceWasPlaying)
    {
        source->start();
        warpingSource->setPlaying (true);
    }
}

void PlayerAudioProcessor::stopStuttering()
{
    auto* source = mediaSource.load();

    if (source == nullptr || ! source->isStuttering())
        return;

    const bool resumePlaying = wasPlaying.load();

    if (resumePlaying)
        source->start();
    else
        source->stop();

    warpingSource->setPlaying (resumePlaying);
    source->setStutterMode (false);
    requestSeek (stutterStartPosition.load());
}

void PlayerAudioProcessor::seekTo (double milliseconds)
{
    // Moves the stutter anchor too, so that ending a stutter does not jump back to before this
    // seek. setMediaSourcePosition seeks without moving it.
    stutterStartPosition = milliseconds;
    requestSeek (milliseconds);
}

void PlayerAudioProcessor::setMediaSourcePosition (double milliseconds)
{
    requestSeek (milliseconds);
}

void PlayerAudioProcessor::reset (bool all)
{
    internalResetPitch();
    setParameter (reverseModeIndex, 0.0f);
    internalPause();
    requestSeek (0.0);
    lastPosition = 0.0;

    if (all)
    {
        // Zero is a real fraction here, the start of the medium; only negative values mean the
        // current position.
        internalSetCuePoint (0.0f);

        for (int index : { locator1SetIndex, locator1Index, locator2SetIndex, locator2Index, locator3SetIndex, locator3Index })
            setParameter (index, 0.0f);
    }

    internalCueOff();
}

void PlayerAudioProcessor::setScratchRelativeCallback (ScratchRelativeCallback callback, void* data) noexcept
{
    // Data first, function last: the block loads the function first.
    scratchRelativeCallbackData.store (data, std::memory_order_relaxed);
    scratchRelativeCallback.store (callback, std::memory_order_release);
}

//==============================================================================
void PlayerAudioProcessor::setMediaSource (MediaSource* source)
{
    double length = 0.0;

    if (source != nullptr)
    {
        // The audio thread does not know the source yet, so it is prepared out here,
        // with what the warping stage last gave its input.
        source->prepareToPlay (warpingSource->getInputBlockSize(), warpingSource->getInputSampleRate());
        length = source->getLengthInMilliseconds();
    }

    {
        const AudioIO::Lock lock;

        // Only one pending slot. A source handed over earlier and never adopted may still
        // be held by the deck's listeners and views (they were told about it), so it is
        // released later on the message thread, like an adopted one, never deleted here.
        if (mediaSourcePending && pendingMediaSource != nullptr && pendingMediaSource != source
            && pendingMediaSource != mediaSource.load())
            releaser.releaseLater (pendingMediaSource);

        pendingMediaSource = source;
        mediaLength = length;
        mediaSourcePending = true;
    }
}

// Peeks at a seek without clearing it, so the next block still carries it out. When it returns
// false, the output argument is untouched.
bool PlayerAudioProcessor::getPendingSeekPosition (double& milliseconds) const noexcept
{
    if (! seekPending.load (std::memory_order_acquire))
        return false;

    milliseconds = seekPosition.load (std::memory_order_relaxed);
    return true;
}

//==============================================================================
double PlayerAudioProcessor::getCurrentPositionInMilliseconds() const
{
    // During a stutter the real position keeps jumping back, so the fixed anchor is reported
    // instead.
    return isStuttering() ? stutterStartPosition.load() : warpingSource->getPosition();
}

double PlayerAudioProcessor::getCurrentPositionInMillisecondsIgnoringStutter() const
{
    return warpingSource->getPosition();
}

double PlayerAudioProcessor::getCurrentNormalizedPosition() const
{
    const double length = mediaLength.load();
    return length == 0.0 ? 0.0 : getCurrentPositionInMilliseconds() / length;
}

int PlayerAudioProcessor::getMedia() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getMediaReference().getID() : 0;
}

juce::String PlayerAudioProcessor::getMediaFriendlyName() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getMediaReference().getFriendlyName() : TRANS ("no media");
}

const SampleBuffer<unsigned char>* PlayerAudioProcessor::getPeakBuffer() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getPeakBuffer() : nullptr;
}

int PlayerAudioProcessor::getPeakSize() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getComputedPeakSize() : 0;
}

double PlayerAudioProcessor::getPeakProgress() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getPeakProgress() : 0.0;
}

double PlayerAudioProcessor::getPeakGrainSizeInMs() const
{
    auto* source = mediaSource.load();
    return source != nullptr ? source->getPeakGrainSizeInMs() : MediaSource::getDefaultPeakGrainSizeInMs();
}

//==============================================================================
void PlayerAudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = estimatedSamplesPerBlock;
    // Must come before the parked source is prepared, since that source takes its block size and
    // rate from the warping source's input.
    warpingSource->prepareToPlay (estimatedSamplesPerBlock, sampleRate);

    // A source handed over while no block could run has not met this preparation yet.
    if (mediaSourcePending && pendingMediaSource != nullptr && pendingMediaSource != mediaSource.load())
        pendingMediaSource->prepareToPlay (warpingSource->getInputBlockSize(), warpingSource->getInputSampleRate());
}

void PlayerAudioProcessor::releaseResources()
{
    warpingSource->releaseResources();

    // These pointers refer to the buffer of the last block, which is not ours to keep between
    // callbacks.
    for (int i = 0; i < maxNumChannels; ++i)
        channelPointers[i] = nullptr;
}

void PlayerAudioProcessor::adoptPendingMediaSource() noexcept
{
    // The device callback holds AudioIO's lock for the whole block, the same lock under
    // which the message thread parks a source.
    if (! mediaSourcePending || pendingMediaSource == mediaSource.load())
        return;

    auto* previous = mediaSource.load();

    // A full releaser keeps the old source playing one block longer rather than lose it.
    if (previous != nullptr && ! releaser.queue (previous))
        return;

    auto* adopted = pendingMediaSource;
    mediaSource = adopted;
    pendingMediaSource = nullptr;
    mediaSourcePending = false;

    // The scratch state holds its own pointer to the source and must change with it. Its count of
    // loop runs belonged to the old source, so it restarts at 0 and is taken afresh when the next
    // scratch begins.
    warpingSource->setWarpedSource (adopted, false);
    *scratchLoopState = { warpingSource.get(), adopted, 0 };
}

void PlayerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), maxNumChannels);

    for (int i = 0; i < maxNumChannels; ++i)
        channelPointers[i] = i < numChannels ? buffer.getWritePointer (i) : nullptr;

    // The view has at most two channels, so further channels of the buffer are not part of the
    // rendering.
    blockView.setDataToReferTo (channelPointers.get(), juce::jmin (2, numChannels), numSamples);
    const juce::AudioSourceChannelInfo info (&blockView, 0, numSamples);

    // The order counts: a new source must be in place before the seek and speed are applied, and
    // both must be applied before the block is rendered.
    adoptPendingMediaSource();
    updatePitch (numSamples);

    // A scratch sets a signed speed of its own in updatePitch, which the reverse switch must not
    // override.
    if (! scratchMaster->isScratching())
        warpingSource->setReverse (isReverse());

    warpingSource->getNextAudioBlock (info);

    auto* source = mediaSource.load();

    if (source == nullptr)
    {
        playbackInsideLoop = false;
        lastPosition = 0.0;
    }
    else
    {
        const auto loop = source->getLoopFromLoopingSource();
        // Read after rendering, so the position is where this block ended. It is stored before
        // updateTransport, which compares lastPosition with the ends of the medium.
        const double position = source->getCurrentPositionInMilliseconds();
        lastPosition = position;
        // A length of 0 means no loop; both ends of the loop count as inside.
        playbackInsideLoop = loop.length != 0.0 && loop.start <= position && position <= loop.start + loop.length;

        updateTransport (*source);
    }

    reportTempo();
}

void PlayerAudioProcessor::updatePitch (int numSamples)
{
    // The exchange takes the request and clears it in one step, so each request is carried out
    // once, before any scratch or speed work in this block.
    if (seekPending.exchange (false, std::memory_order_acquire))
        warpingSource->setPosition (seekPosition.load (std::memory_order_relaxed));

    if (scratchRequested.load())
    {
        scratchStep (numSamples);
        return;
    }

    // The request is gone but the scratch master still runs, so this is the first block after a
    // scratch. The source returns to the remembered play or pause state, and the block then
    // continues with the normal mode and speed.
    if (scratchMaster->isScratching())
    {
        scratchMaster->stopScratching();
        scratchLoopState->loopRunsAtScratchStart = 0;
        warpingSource->stopScratch();

        const bool resumePlaying = wasPlaying.load();
        warpingSource->setPlaying (resumePlaying);

        if (auto* source = mediaSource.load())
        {
            if (resumePlaying)
                source->start();
            else
                source->stop();
        }
    }

    updatePitchMode();
    // Has to run before updateBpm, which multiplies the medium's tempo by the speed computed here.
    updateSpeeds (true);
    updateBpm();
}

void PlayerAudioProcessor::scratchStep (int numSamples)
{
    // Keeps the reported speed and pitch current without passing them on, because the scratch sets
    // the speed of the warping source.
    updateSpeeds (false);

    auto* source = mediaSource.load();

    if (! scratchMaster->isScratching())
    {
        // First block of a scratch: notes whether the source was running, and the loop count from
        // which wraps are counted, before the scratch starts the source itself.
        wasPlaying = source != nullptr && source->isPlaying();
        scratchMaster->startScratching (warpingSource->getPosition());

        if (scratchLoopState->mediaSource != nullptr)
            scratchLoopState->loopRunsAtScratchStart = scratchLoopState->mediaSource->getNumLoopRuns();

        warpingSource->beginScratch();
    }

    // Leaves before the callback is asked, so no movement is taken from it in a block that could
    // not use it.
    if (! warpingSource->needsScratchInfos())
        return;

    const auto callback = scratchRelativeCallback.load (std::memory_order_acquire);
    const double movement = callback != nullptr ? callback (scratchRelativeCallbackData.load (std::memory_order_relaxed)) : 0.0;
    scratchMaster->scratchRelative (movement);

    const double glideTime = getScratchGlideTimeMs (scratchMinGlideSize.load(), numSamples, preparedSampleRate.load());

    // Inside a loop the media position wraps; adding a loop length per wrap since the
    // scratch began keeps the position the scratch master sees continuous.
    double position = 0.0;

    if (scratchLoopState->warpingSource != nullptr)
    {
        position = scratchLoopState->warpingSource->getPosition();

        // At 500 ms in a loop of 2000 ms, three wraps after the scratch began, the scratch master
        // gets 6500 ms.
        if (source != nullptr && source->isLooping())
            position += static_cast<double> (source->getNumLoopRuns() - scratchLoopState->loopRunsAtScratchStart)
                        * source->getLoopFromLoopingSource().length;
    }

    const float currentSpeed = source != nullptr && source->isPlaying() ? warpingSource->getCurrentSpeed() : 0.0f;
    const float speed = scratchMaster->getScratchSpeed (position, currentSpeed, glideTime);

    // Scratching always resamples; updatePitchMode brings back the chosen mode in the first block
    // after it.
    warpingSource->setWarpingMode (WarpingAudioSource::resample);
    warpingSource->setGlideTime (glideTime);
    warpingSource->setSignedSpeed (speed);

    // The source has to run even if the deck was paused, or the scratch would have no sound to
    // move; wasPlaying restores the pause later.
    if (source != nullptr)
        source->start();

    warpingSource->setPlaying (true);
}

void PlayerAudioProcessor::updatePitchMode()
{
    const int mode = decode (getValue (pitchModeIndex), 2.0f);

    // The cast relies on both enumerations using the same codes for the three modes. An unknown
    // code keeps the mode in force.
    if (mode == resample || mode == stretch || mode == hybrid)
        warpingSource->setWarpingMode (static_cast<WarpingAudioSource::WarpingMode> (mode));
}

void PlayerAudioProcessor::updateSpeeds (bool apply)
{
    const auto range = getActivePitchRange();
    const float speed = getActualSpeed (getValue (pitchValueIndex), getValue (pitchBendIndex), range);
    const double previousSpeed = actualSpeed.exchange (speed);

    if (apply)
        warpingSource->setSpeed (speed);

    const float resultant = getResultantPitch (speed, range);

    if (getValue (resultantPitchIndex) != resultant)
    {
        setQuietly (resultantPitchIndex, resultant);
        announceParameter (resultantPitchIndex);
    }
    else if (static_cast<double> (speed) != previousSpeed)
    {
        announceParameter (resultantPitchIndex);
    }
}

void PlayerAudioProcessor::updateBpm()
{
    auto* source = mediaSource.load();
    const float mediaBpm = source != nullptr ? static_cast<float> (source->getBpm()) : 0.0f;
    const float speed = juce::jmax (static_cast<float> (actualSpeed.load()), 0.0f);
    // Stores the tempo as a fraction of the range from minBpm to maxBpm. With limits of 60 and
    // 180, a medium of 120 at speed 1 would give 0.5. The fraction is not limited to 0..1.
    setQuietly (bpmIndex, (speed * mediaBpm - minBpm) / (maxBpm - minBpm));
}

void PlayerAudioProcessor::updateTransport (MediaSource& source)
{
    const int playbackState = getPlaybackStateCode();
    const int cueState = getCueStateCode();
    const bool reversed = isReverse();
    const double position = lastPosition.load();
    // In reverse the medium ends at its start, so the test follows the direction of play.
    const bool endReached = reversed ? position <= 0.0 : position >= mediaLength.load();
    const bool scratching = scratchRequested.load();
    const bool stuttering = source.isStuttering();

    // The source stopped by itself at the end while the deck still reports playing. Scratching and
    // stuttering are left out because they start and stop the source on their own account.
    if (endReached && ! source.isPlaying() && (playbackState == playing || playbackState == playingFromCue)
        && ! scratching && ! stuttering)
    {
        setParameter (playbackStateIndex, encodeCode (paused, 2.0f));
        setParameter (cueStateIndex, encodeCode (cueOff, 2.0f));
        // Must be the last request: pausing marks the cue as set, and turning it off then asks for
        // a seek to the cue point, which this one replaces.
        requestSeek (0.0);
        return;
    }

    // Follows the source when it starts or stops by itself. A held cue is left out, because the
    // deck then sounds while it reports paused.
    if (! scratching && ! stuttering && cueState != cueOn)
        setParameter (playbackStateIndex, encodeCode (source.isPlaying() ? playing : paused, 2.0f));
}

void PlayerAudioProcessor::reportTempo()
{
    auto* source = mediaSource.load();
    const float mediaBpm = source != nullptr ? static_cast<float> (source->getBpm()) : 0.0f;
    const float bpm = (mediaBpm * static_cast<float> (actualSpeed.load()) - minBpm) / (maxBpm - minBpm);
    // Computed again after rendering, so a tempo the source has changed during the block is
    // already included.
    setQuietly (bpmIndex, bpm);

    // Written every block, announced when it moves: the listeners want the tempo, not
    // the block rate.
    if (bpm != announcedBpm)
    {
        announcedBpm = bpm;
        announceParameter (bpmIndex);
    }
}
} // namespace orva
