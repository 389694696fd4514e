#pragma once

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/player/orva_TriggerButtonManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orva
{
class LocatorButton;
class Player;

/** The button logic of a deck panel's lower section: reverse, the sync button's hover
    preview, the pitch-range selector, three locators and their reset buttons, loop in,
    out and on/off, the two smart-seek buttons and the auto-loop row. The panel owns the
    widgets and registers them here under fixed ids; clicks, presses and releases become
    calls on the deck. Not a deck listener: the panel keeps the toggle states in line.
    Every loop operation addresses deck loop 0. Message thread only. */
class OrvanController : public juce::Button::Listener,
                        public juce::ComboBox::Listener,
                        public TriggerButtonListener,
                        public OrvaButtonListener
{
public:
    enum ElementId
    {
        Reverse = 0,
        Sync,
        Match,
        PitchRange,
        Locator1,
        Locator2,
        Locator3,
        Delocator1,
        Delocator2,
        Delocator3,
        LoopIn,
        LoopOut,
        LoopOnOff,
        SmartSeekForward,
        SmartSeekBackward,
        AutoLoopDecrement,
        AutoLoop1_8,
        AutoLoop1_4,
        AutoLoop1_2,
        AutoLoop1,
        AutoLoop2,
        AutoLoop4,
        AutoLoop8,
        AutoLoop16,
        AutoLoopIncrement,
        numElements
    };

    /** The deck is not owned. */
    explicit OrvanController (Player* deck);
    ~OrvanController() override;

    // Registration; a slot holding another widget lets it go first.
    void addElement (juce::Button* button, ElementId id);
    void addElement (OrvaButton* button, ElementId id);
    void addElement (LocatorButton* button, ElementId id);
    void addElement (juce::ComboBox* box, ElementId id);
    void removeElement (ElementId id);
    void removeAllElements();
    juce::Component* getElement (ElementId id) const noexcept;

    /** A locator's press and release (the locator commands call them too). */
    void locatorTriggerDown (LocatorButton* button);
    void locatorTriggerUp (LocatorButton* button);
    bool locatorIsCuePlaying() const noexcept { return locatorCuePlaying; }
    /** Forgets a locator's cue play without touching the deck. */
    void stopLocatorCuePlay() noexcept { locatorCuePlaying = false; }

    void selectNextPitchRange();
    void selectPreviousPitchRange();

    /** Clicks the highlighted beat-length button. */
    void triggerActiveAutoLoopButton();
    /** A new track: no auto-loop runs, every auto-loop button off (the highlight stays). */
    void resetAutoLoop();
    bool isAutoLoopRunning() const noexcept { return autoLoopRunning; }

    /** Beats of ids 16 to 23, 0 for any other id. */
    static double getAutoLoopLengthfromId (ElementId id) noexcept;
    /** The first highlighted beat button, 0 when none is. */
    ElementId getCurrentAutoLoopLengthId() const;

    void changeCurrentActiveAutoLoopButton (int id, bool on);
    void setAutoLoop (ElementId id);
    void incrementLoop();
    void decrementLoop();
    void loopInClicked();
    void loopOutClicked();
    void loopOnOffClicked (bool on);
    void locate (juce::Button* button);
    void delocate (int n);

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    /** Only the sync button's hover is used: it previews the match on the beat-matcher view. */
    void buttonStateChanged (juce::Button* button) override;
    using OrvaButtonListener::buttonStateChanged;
    void buttonClicked (OrvaButton* button) override;
    void triggeredDown (juce::Button* button) override;
    void triggeredUp (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    TriggerButtonManager& getTriggerButtonManager() noexcept { return triggerManager; }

private:
    /** Auto-loop length `target`: clicked while an auto-loop runs, else only made current. */
    void selectAutoLoop (int target);
    juce::Button* getButton (int id) const noexcept;
    bool hasTrack() const;
    bool isLocatorSet (int n) const;
    void switchAutoLoopButtonsOff();
    void takeOutOfTriggerManager (int id);
    void addToTriggerManager (juce::Button* button, ElementId id);
    void showSyncPreview (bool over);

    Player* deck;
    TriggerButtonManager triggerManager;
    std::array<juce::Component*, numElements> elements {};
    bool locatorCuePlaying = false;
    bool autoLoopRunning = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanController)
};
} // namespace orva
