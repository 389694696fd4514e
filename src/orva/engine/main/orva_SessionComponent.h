#pragma once

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"

#include "orva/engine/player/orva_BeatMatcher.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/player/orva_PreviewPlayer.h"
#include "orva/ui/player/orva_BeatMatcherComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orva
{
class MixerComponent;
class ComponentBox;

/** The session: owns the two deck controllers, the audio graph (the session processor
    with every stage of it) and the VirtualAudioIO that runs it, and binds them to the
    audio device through AudioIO for as long as it lives. It lays its panels out in the
    session box ("playerA", "mixer", "playerB") and routes the parameter commands that
    reach it: focus commands to the focused deck's panel, broadcasts to both deck panels,
    any other channel to the device registered for it. Panels not built yet leave their
    slots painting their names. It puts the logo and the system monitor into the bar the
    main component hands it (the bar's slots own them, and go with the bar).

    Until the media rack exists the session is the command manager's first target, so a
    command starts here and walks its next targets whatever panel holds the keyboard
    focus: a deck panel, which has no next target, would otherwise swallow every command
    meant for the other deck, the mixer or the window.

    The graph is handed to the VirtualAudioIO before it is attached, and the callback is
    detached before the graph goes, so no block ever runs on a half-built or deleted
    graph; the decks are made with no processor and bound to theirs, and go after the
    callback is detached and before the graph. While it lives, getSessionComponent,
    getSessionAudioProcessor, getVirtualAudioIO, getPlayer, getFocusedPlayer,
    getPreviewPlayer and getMixerComponent return its objects.
*/
class SessionComponent : public juce::Component,
                         public juce::ApplicationCommandTarget,
                         private juce::FocusChangeListener
{
public:
    static constexpr int numSessionInputs = 4;
    static constexpr int numSessionOutputs = 8;

    static constexpr juce::CommandID focusOnNextPlayer = 0x30001;
    static constexpr juce::CommandID focusOnPreviousPlayer = 0x30002;
    /** Both decks' play/pause (channel 255, parameter 254). */
    static constexpr juce::CommandID playPauseAllPlayers = (juce::CommandID) 0xF0FFFE00u;

    /** Message thread. The routing follows the settings manager given (the program's
        when none is). Commands it does not answer go to nextCommandTarget. The bar's
        slots "logoComponent" and "systemMonitor" get their panels when a bar is given. */
    explicit SessionComponent (SettingsManager* settings = nullptr,
                               juce::ApplicationCommandTarget* nextCommandTarget = nullptr,
                               ComponentBox* bar = nullptr);
    /** Message thread: stops being the first command target and detaches from the
        device first. */
    ~SessionComponent() override;

    SessionAudioProcessor& getSessionAudioProcessor() noexcept { return *sessionAudioProcessor; }
    VirtualAudioIO& getVirtualAudioIO() noexcept { return *virtualAudioIO; }
    /** Deck A for 0, deck B for 1. */
    Player& getPlayer (int index) noexcept { return index == 0 ? *deckA : *deckB; }
    PreviewPlayer& getPreviewPlayer() noexcept { return *previewPlayer; }
    /** The mixer panel in the session box's slot "mixer", which owns it; none once the
        box is gone. */
    MixerComponent* getMixerComponent() const;
    /** The synchroniser of the two decks, which the beat-matcher view drives. */
    BeatMatcher& getBeatMatcher() noexcept { return *beatMatcher; }
    /** The beat-matcher view in the bar's slot "beatMatcher"; none until it is built. */
    BeatMatcherComponent* getBeatMatcherComponent() const noexcept { return beatMatcherView.getComponent(); }
    /** The layout of the deck and mixer panels. */
    ComponentBox& getSessionBox() noexcept { return *sessionBox; }

    /** The deck panel that receives the focus commands; none until deck panels exist. */
    juce::Component* getFocusedDeckPanel() const noexcept { return focusedDeckPanel.getComponent(); }
    /** Index of the focused deck (0 deck A, 1 deck B). */
    int getFocusedPlayerIndex() const noexcept { return focusedIndex; }

    /** Puts the keyboard focus on the other deck's panel when the focused one holds it,
        else back on the focused one; without panels it switches the focused deck. */
    void switchFocusedPlayer();

    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nextCommandTarget; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void setFocused (int index);
    void followKeyboardFocus();
    /** Focused deck's light 1 while the keyboard is in the session, else 2; the other 0. */
    void updateIndicators();
    bool hasFocusInside() const;
    juce::Component* getDeckPanel (int index) const;

    std::unique_ptr<SessionAudioProcessor> sessionAudioProcessor;
    std::unique_ptr<VirtualAudioIO> virtualAudioIO;
    std::unique_ptr<Player> deckA;
    std::unique_ptr<Player> deckB;
    std::unique_ptr<PreviewPlayer> previewPlayer;
    std::unique_ptr<BeatMatcher> beatMatcher;
    std::unique_ptr<ComponentBox> sessionBox;
    juce::Component::SafePointer<BeatMatcherComponent> beatMatcherView; // owned by the bar's slot
    juce::ApplicationCommandTarget* nextCommandTarget;
    juce::Component::SafePointer<juce::Component> focusedDeckPanel; // a panel its slot may delete
    int focusedIndex = 0;
    std::vector<InvocationInfo> pendingMomentary;

    JUCE_DECLARE_NON_COPYABLE (SessionComponent)
};
} // namespace orva
