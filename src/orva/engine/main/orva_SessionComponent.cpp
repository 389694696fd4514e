#include "orva/engine/main/orva_SessionComponent.h"

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

namespace orva
{
namespace
{
/** Until the mixer panel binds its channel strips, the session gives each mixer channel
    its deck, as a strip does when it is built. */
void bindMixerChannelsToDecks (DJMixerAudioProcessor& mixer)
{
    const auto bind = [&mixer] (int channel, MixerComponent::ChannelPair pair)
    {
        mixer.getChannelSelectorAudioProcessor (channel)->setInputMap (pair);
    };

    bind (1, MixerComponent::playerA);
    bind (2, MixerComponent::playerB);
}
} // namespace

SessionComponent::SessionComponent (SettingsManager* settings)
    : sessionAudioProcessor (std::make_unique<SessionAudioProcessor> (numSessionInputs, numSessionOutputs, settings)),
      virtualAudioIO (std::make_unique<VirtualAudioIO> (VirtualAudioIO::defaultNumInputChannels,
                                                        VirtualAudioIO::defaultNumOutputChannels)),
      deckA (std::make_unique<Player> (nullptr)),
      deckB (std::make_unique<Player> (nullptr)),
      previewPlayer (std::make_unique<PreviewPlayer> (sessionAudioProcessor->getTrackPreviewer()))
{
    bindMixerChannelsToDecks (sessionAudioProcessor->getMixer());

    setSessionComponent (this);
    deckA->setPlayerAudioProcessor (getPlayerAudioPocessor (0));
    deckB->setPlayerAudioProcessor (getPlayerAudioPocessor (1));
    beatMatcher = std::make_unique<BeatMatcher> (deckA.get(), deckB.get());
    beatMatcher->setMethodToUse (BeatMatching::correlationWithComb);
    virtualAudioIO->setMainAudioProcessor (sessionAudioProcessor.get());

    if (auto* audioIO = AudioIO::getInstance())
        audioIO->setOtherAudioIODeviceCallback (virtualAudioIO.get());
}

SessionComponent::~SessionComponent()
{
    if (auto* audioIO = AudioIO::getInstance())
        audioIO->setOtherAudioIODeviceCallback (nullptr);

    virtualAudioIO->setMainAudioProcessor (nullptr);
    setSessionComponent (nullptr);

    beatMatcher.reset();
    deckA.reset();
    deckB.reset();
    previewPlayer.reset();

    virtualAudioIO.reset();
    sessionAudioProcessor.reset();
}
} // namespace orva
