#pragma once

#include "orva/engine/player/orva_Player.h"
#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/ui/components/orva_BlinkingButton.h"
#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/player/orva_OrvanController.h"
#include "orva/ui/player/orva_TriggerButtonManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace orva
{
class ArrayBox;
class ComponentBox;
class FocusIndicator;
class InfoDisplay;
class LocatorButton;
class MidiMappingSet;
class PeakView;
class PitchDisplay;
class PlayerSkin;
class TempoEditor;
class TimeDisplay;
class WaveformView;

/** The panel of one deck: shows its deck and drives it by mouse, drops, keys and MIDI.
    Its widgets come from a skin and sit in the slots of two layouts, the deck box and
    the controller section below it (hidden under 306 pixels); the deck's notifications
    are copied into them without notification, so nothing comes back. It is the command
    target of its own channel (2 deck A, 3 deck B) and of the focus channel 0.

    Message thread only, except getScratchRelativeCallback, which the deck's processor
    calls on the audio thread while a jog scratch holds the deck: it touches only the
    mapping set's atomic jog sums and the focus flag the indicator publishes. */
class PlayerComponent : public DeviceComponent,
                        public OrvaButtonListener,
                        public juce::Slider::Listener,
                        public PlayerListener,
                        public TriggerButtonListener,
                        public juce::DragAndDropTarget,
                        public juce::FileDragAndDropTarget,
                        public juce::MultiTimer,
                        public juce::Button::Listener
{
public:
    /** The largest jog movement, either way, that one jog command carries. */
    static constexpr double maxScratchDeltaInMilliseconds = 512.0;
    static constexpr int controllerSectionHeight = 44;
    static constexpr int minimumHeightWithController = 306;

    enum TimerIds
    {
        locatorHoldTimer = 2,
        locatorControlTimer = 3,
        autoLoopControlTimer = 4,
        smartSeekControlTimer = 5
    };

    /** The skin is used during construction only; the deck is not owned. */
    PlayerComponent (Player* deck, unsigned char deviceId, juce::Colour colour, juce::String name, const PlayerSkin& skin);
    ~PlayerComponent() override;

    juce::Colour getPlayerColour() const { return playerColour; }
    Player* getPlayer() const noexcept { return deck; }
    bool isLeftDeck() const noexcept { return regular; }

    /** Shows a play position on the two time displays. */
    void updatePosition (double ms);

    /** Audio thread: the jog movement (ms) gathered since the previous call. */
    static double getScratchRelativeCallback (void* panel);

    static PlayerAudioProcessor::PitchMode selectorStateToPitchMode (unsigned int state) noexcept;
    static unsigned int pitchModeToSelectorState (PlayerAudioProcessor::PitchMode mode) noexcept;

    /** The two command lists, as the constructor fills them. */
    static juce::Array<juce::CommandID> getFocusedCommandList();
    static juce::Array<juce::CommandID> getOwnCommandList (unsigned char deviceId);

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void resized() override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void timerCallback (int timerId) override;

    void mediaHasChanged (const Player*) override;
    void positionChanged (const Player*, double positionMs) override;
    void directionChanged (const Player*, bool forward) override;
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override;
    void pitchChanged (const Player*, float sliderValue, double speed) override;
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override;
    void pitchRangeChanged (const Player*, PlayerAudioProcessor::PitchRange) override;
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override;
    void loopStarted (const Player*, int loop) override;
    void loopStopped (const Player*, int loop) override;
    void loopChanged (const Player*, int loop, Loop value) override;
    void cueStateChanged (const Player*, PlayerAudioProcessor::CueState) override;
    void cuePositionChanged (const Player*, int cue, double positionMs, bool set) override;
    void bpmChanged (const Player*, double bpm) override;
    void bendStateChanged (const Player*, bool up, bool down) override;

    void buttonClicked (juce::Button*) override;
    void buttonClicked (OrvaButton*) override;
    void triggeredUp (juce::Button*) override;
    void triggeredDown (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    /** What a drag of that description over the panel shows: the refuse cursor for
        several items, or for any while the deck plays in security mode (setting 9). */
    bool refusesDrag (const juce::String& description) const;

    //==============================================================================
    // What the panel holds, for its neighbours and tests (null where a slot refused one).
    OrvaButton* getPlayPauseButton() const noexcept { return playPause; }
    OrvaButton* getCuePauseButton() const noexcept { return cuePause; }
    OrvaButton* getCuePlayButton() const noexcept { return cuePlay; }
    OrvaButton* getFocusIndicator() const noexcept { return focusIndicator; }
    OrvaButton* getVinylButton() const noexcept { return vinyl; }
    OrvaButton* getZoomInButton() const noexcept { return zoomIn; }
    OrvaButton* getZoomOutButton() const noexcept { return zoomOut; }
    OrvaButton* getZoomResetButton() const noexcept { return zoomReset; }
    OrvaButton* getScrollModeButton() const noexcept { return scrollMode; }
    InfoDisplay* getInfoDisplay() const noexcept { return infoDisplay; }
    TimeDisplay* getElapsedTimeDisplay() const noexcept { return elapsedTime; }
    TimeDisplay* getRemainingTimeDisplay() const noexcept { return remainingTime; }
    OrvaButton* getBendUpButton() const noexcept { return bendUp; }
    OrvaButton* getBendDownButton() const noexcept { return bendDown; }
    OrvaButton* getPitchResetButton() const noexcept { return pitchReset; }
    OrvaButton* getPitchIncrementButton() const noexcept { return pitchIncrement; }
    OrvaButton* getPitchDecrementButton() const noexcept { return pitchDecrement; }
    PitchDisplay* getPitchDisplay() const noexcept { return pitchDisplay; }
    juce::Slider* getPitchSlider() const noexcept { return pitchSlider; }
    OrvaButton* getPitchModeSelector() const noexcept { return pitchModeSelector; }
    TempoEditor* getBpmDisplay() const noexcept { return bpmDisplay; }
    PeakView* getPeakView() const noexcept { return peakView; }
    WaveformView* getWaveformView() const noexcept { return waveform; }
    OrvaButton* getReverseButton() const noexcept { return reverse; }
    OrvaButton* getSyncButton() const noexcept { return sync; }
    OrvaButton* getMatchButton() const noexcept { return match; }
    juce::ComboBox* getPitchRangeSelector() const noexcept { return pitchRange; }
    /** n = 1 to 3. */
    LocatorButton* getLocatorButton (int n) const noexcept { return locators[(size_t) (n - 1)]; }
    OrvaButton* getDelocatorButton (int n) const noexcept { return delocators[(size_t) (n - 1)]; }
    OrvaButton* getLoopButton() const noexcept { return loop; }
    OrvaButton* getLoopInButton() const noexcept { return loopIn; }
    OrvaButton* getLoopOutButton() const noexcept { return loopOut; }
    OrvaButton* getAutoLoopDecrementButton() const noexcept { return autoLoopDecrement; }
    OrvaButton* getAutoLoopIncrementButton() const noexcept { return autoLoopIncrement; }
    /** i = 0 ("1/8") to 7 ("16"). */
    OrvaButton* getBeatButton (int i) const noexcept { return beatButtons[(size_t) i]; }
    OrvaButton* getSeekForwardButton() const noexcept { return seekForward; }
    OrvaButton* getSeekBackwardButton() const noexcept { return seekBackward; }
    juce::Slider* getSeekLengthSlider() const noexcept { return seekLength; }
    ComponentBox* getPlayerBox() const noexcept { return playerBox.get(); }
    ComponentBox* getControllerBox() const noexcept { return controllerBox.get(); }
    OrvanController& getController() noexcept { return controller; }
    LocatorButton* getSelectedLocator() const noexcept { return selectedLocator; }
    bool isCueSetPending() const noexcept { return cueSetPending; }
    bool isLocatorShiftHeld() const noexcept { return locatorShiftHeld; }
    const juce::MouseCursor& getAcceptCursor() const noexcept { return acceptCursor; }
    const juce::MouseCursor& getRefuseCursor() const noexcept { return refuseCursor; }
    /** What the audio thread reads: the focus indicator's state is not 0. */
    bool isFocusedForAudio() const noexcept { return focusedForAudio.load (std::memory_order_acquire); }

protected:
    bool internalPerform (const InvocationInfo& info) override;
    void internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;

private:
    void addTrigger (juce::Button* button);
    void focusedPlayerGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info);
    void fillCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info, bool focused);

    void selectLocator (int n);
    void selectNextLocator();
    void selectPreviousLocator();
    int selectedLocatorNumber() const noexcept;
    void locatorKey (int n, bool press);
    void resetJogAccumulators();
    void jogScratchStartStop (bool press);
    void jogScratch (float v);
    void jogStutter (float v);
    void nudge (float v);
    void sendSeekLengthClick (int modifierFlags);
    void clickIfEnabled (juce::Button* button);

    Player* deck;
    std::unique_ptr<ComponentBox> playerBox;
    std::unique_ptr<ComponentBox> controllerBox;
    const bool regular;
    const juce::Colour playerColour;
    MidiMappingSet* const mappingSet;

    OrvaButton* playPause = nullptr;
    OrvaButton* cuePause = nullptr;
    OrvaButton* cuePlay = nullptr;
    OrvaButton* focusIndicator = nullptr;
    OrvaButton* vinyl = nullptr;
    OrvaButton* zoomIn = nullptr;
    OrvaButton* zoomOut = nullptr;
    OrvaButton* zoomReset = nullptr;
    OrvaButton* scrollMode = nullptr;
    InfoDisplay* infoDisplay = nullptr;
    TimeDisplay* elapsedTime = nullptr;
    TimeDisplay* remainingTime = nullptr;
    OrvaButton* bendUp = nullptr;
    OrvaButton* bendDown = nullptr;
    OrvaButton* pitchReset = nullptr;
    OrvaButton* pitchIncrement = nullptr;
    OrvaButton* pitchDecrement = nullptr;
    PitchDisplay* pitchDisplay = nullptr;
    juce::Slider* pitchSlider = nullptr;
    OrvaButton* pitchModeSelector = nullptr;
    TempoEditor* bpmDisplay = nullptr;
    PeakView* peakView = nullptr;
    WaveformView* waveform = nullptr;
    OrvaButton* reverse = nullptr;
    OrvaButton* sync = nullptr;
    OrvaButton* match = nullptr;
    juce::ComboBox* pitchRange = nullptr;
    std::array<LocatorButton*, 3> locators {};
    std::array<OrvaButton*, 3> delocators {};
    OrvaButton* loop = nullptr;
    OrvaButton* loopIn = nullptr;
    OrvaButton* loopOut = nullptr;
    OrvaButton* autoLoopDecrement = nullptr;
    ArrayBox* beatRow = nullptr;
    std::array<OrvaButton*, 8> beatButtons {};
    OrvaButton* autoLoopIncrement = nullptr;
    OrvaButton* seekForward = nullptr;
    OrvaButton* seekBackward = nullptr;
    juce::Slider* seekLength = nullptr;

    /** Blinks the cue button through the state it draws (its toggle state follows). */
    struct CueBlink : public BlinkingElement
    {
        OrvaButton* button = nullptr;
        void blinkCallback (bool lit) override
        {
            if (button != nullptr)
            {
                button->setState (lit ? 1u : 0u, false);
                button->setToggleState (lit, juce::dontSendNotification);
            }
        }
    };

    CueBlink blinkingButton;
    TriggerButtonManager triggerManager;
    OrvanController controller;
    LocatorButton* selectedLocator = nullptr;
    bool cueSetPending = false;
    juce::MouseCursor savedCursor, acceptCursor, refuseCursor;
    bool locatorShiftHeld = false;
    std::array<bool, 3> pressedWithShift {};
    bool locatorHoldFired = false;
    const int jogStutterNumerator = 1818;
    const int jogStutterDenominator = 128;

    // Published by the focus indicator for the audio thread.
    std::atomic<bool> focusedForAudio { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerComponent)
};
} // namespace orva
