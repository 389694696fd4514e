/*
 * Shows the name of a deck's track by answering two of the deck's events, a changed track and
 * modified media, and handing the text to a child display. The other callbacks overridden here are
 * empty, so position, pitch and loop events have no effect on the title. Nothing in the class adds
 * it to a deck as a listener; its user has to do that before a name can appear.
 */
#pragma once

#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/ui/components/orva_ScrollingTextDisplay.h"
#include "orva/ui/utility/orva_ExtendedComponent.h"

namespace orva
{
/** A deck's title line: the loaded track's display name, scrolling when it does not
    fit. Listens to one deck. Message thread only. */
class InfoDisplay : public ExtendedComponent<juce::Component>, public PlayerListener
{
public:
    InfoDisplay();
    ~InfoDisplay() override;

    const juce::String& getText() const noexcept { return text; }
    ScrollingTextDisplay& getDisplay() noexcept { return display; }

    void mediaHasChanged (const Player* deck) override;
    void mediaHasBeenModified (const Player* deck) override;
    void positionChanged (const Player*, double) override {}
    void directionChanged (const Player*, bool) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player*, float, double) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}

    void resized() override;

private:
    void showNameOf (const Player* deck);

    // The name last handed to the display; empty until the first media event that comes with a
    // deck.
    juce::String text;
    ScrollingTextDisplay display { ScrollingTextDisplay::defaultScrollMode };
};
} // namespace orva
