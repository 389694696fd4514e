#pragma once

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"

#include "orva/engine/player/orva_BeatMatcher.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/player/orva_PreviewPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
/** The session: owns the two deck controllers, the audio graph (the session processor
    with every stage of it) and the VirtualAudioIO that runs it, and binds them to the
    audio device through AudioIO for as long as it lives. Its panels come with the
    application shell.

    The graph is handed to the VirtualAudioIO before it is attached, and the callback is
    detached before the graph goes, so no block ever runs on a half-built or deleted
    graph; the decks are made with no processor and bound to theirs, and go after the
    callback is detached and before the graph. While it lives, getSessionComponent,
    getSessionAudioProcessor, getVirtualAudioIO, getPlayer and getPreviewPlayer return its
    objects.
*/
class SessionComponent : public juce::Component
{
public:
    static constexpr int numSessionInputs = 4;
    static constexpr int numSessionOutputs = 8;

    /** Message thread. The routing follows the settings manager given (the program's
        when none is). */
    explicit SessionComponent (SettingsManager* settings = nullptr);
    /** Message thread: detaches from the device first. */
    ~SessionComponent() override;

    SessionAudioProcessor& getSessionAudioProcessor() noexcept { return *sessionAudioProcessor; }
    VirtualAudioIO& getVirtualAudioIO() noexcept { return *virtualAudioIO; }
    /** Deck A for 0, deck B for 1. */
    Player& getPlayer (int index) noexcept { return index == 0 ? *deckA : *deckB; }
    PreviewPlayer& getPreviewPlayer() noexcept { return *previewPlayer; }
    /** The synchroniser of the two decks, which the beat-matcher view drives. */
    BeatMatcher& getBeatMatcher() noexcept { return *beatMatcher; }

private:
    std::unique_ptr<SessionAudioProcessor> sessionAudioProcessor;
    std::unique_ptr<VirtualAudioIO> virtualAudioIO;
    std::unique_ptr<Player> deckA;
    std::unique_ptr<Player> deckB;
    std::unique_ptr<PreviewPlayer> previewPlayer;
    std::unique_ptr<BeatMatcher> beatMatcher;

    JUCE_DECLARE_NON_COPYABLE (SessionComponent)
};
} // namespace orva
