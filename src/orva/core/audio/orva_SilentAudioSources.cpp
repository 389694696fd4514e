/*
 * Renders silence by clearing just the region the caller asked for, so samples outside it in the
 * same buffer stay as they are.
 */
#include "orva/core/audio/orva_SilentAudioSources.h"

namespace orva
{
namespace
{
// Static objects, not heap ones: a stage that takes one as its input must not also be told to own
// it, or it would delete it.
SilentAudioSource silentAudioSource;
SilentPositionableAudioSource silentPositionableAudioSource;
SilentReversibleAudioSource silentReversibleAudioSource;
} // namespace

void SilentAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
}

void SilentPositionableAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
}

void SilentReversibleAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
}

SilentAudioSource* getSilentAudioSource() { return &silentAudioSource; }
SilentPositionableAudioSource* getSilentPositionableAudioSource() { return &silentPositionableAudioSource; }
SilentReversibleAudioSource* getSilentReversibleAudioSource() { return &silentReversibleAudioSource; }
} // namespace orva
