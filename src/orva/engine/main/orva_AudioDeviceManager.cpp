/*
 * Lets JUCE list its device types, then puts our JACK type in the place of its own, or at the end
 * when it lists none.
 */
#include "orva/engine/main/orva_AudioDeviceManager.h"

#include "orva/engine/main/orva_JackAudioIODeviceType.h"

namespace orva
{
void AudioDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::AudioDeviceManager::createAudioDeviceTypes (types);

    for (int i = 0; i < types.size(); ++i)
        if (types[i]->getTypeName() == "JACK")
        {
            // Passing true deletes the type being replaced.
            types.set (i, new JackAudioIODeviceType(), true);
            return;
        }

    types.add (new JackAudioIODeviceType());
}
} // namespace orva
