/*
 * Builds one deck's panel and keeps it in step with the deck in both directions. Presses, clicks,
 * slider moves and drops become calls on the deck, and the deck's listener callbacks then repaint
 * the controls, so what a button shows comes mostly from the deck's answer and not from the press.
 * The controls sit in named slots of two boxes, and the lower one is hidden when the panel is too
 * low. Controls given to the controller are handled there; the rest are handled by the trigger,
 * click and slider methods here. A static callback hands jog movement to the deck's scratching, so
 * the destructor must detach it before the panel goes.
 */
#include "orva/ui/player/orva_PlayerComponent.h"

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/components/orva_PitchDisplay.h"
#include "orva/ui/components/orva_TimeDisplay.h"
#include "orva/ui/player/orva_FocusIndicator.h"
#include "orva/ui/player/orva_InfoDisplay.h"
#include "orva/ui/player/orva_PeakView.h"
#include "orva/ui/player/orva_PlayerSkin.h"
#include "orva/ui/player/orva_SeekLengthSlider.h"
#include "orva/ui/player/orva_TempoEditor.h"
#include "orva/ui/player/orva_WaveformView.h"
#include "orva/ui/utility/orva_Blinker.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "OrvaImages.h"

namespace orva
{
namespace
{
using Words = ParametersCommandsManager;

/** A cursor from an embedded picture, its hot spot at the centre. */
juce::MouseCursor cursorFrom (const char* data, int size)
{
    // The image cache keeps the decoded picture by its data, so panels built later share it. Data
    // that cannot be decoded gives an invalid image, and the caller then gets the default cursor.
    auto image = juce::ImageCache::getFromMemory (data, size);
    if (! image.isValid())
        return {};
    // Integer halves: a 32 by 32 picture has its hot spot at 16, 16, and a 33 wide one also at 16.
    return juce::MouseCursor (image, image.getWidth() / 2, image.getHeight() / 2);
}

/** An image button draws its own state, not the framework's toggle: both are set, without
    notification. */
void show (OrvaButton* button, bool on)
{
    button->setState (on ? 1u : 0u, false);
    button->setToggleState (on, juce::dontSendNotification);
}

// The Mac value is tested as a bit because each macOS version carries it together with its own
// number. Vista is compared as a whole value, so other Windows versions give false and use the
// second set of cursors.
bool isAppleLike()
{
    const auto os = juce::SystemStats::getOperatingSystemType();
    return (os & juce::SystemStats::MacOSX) != 0 || os == juce::SystemStats::WinVista;
}
} // namespace

// Each control goes through the same steps: the skin creates it, a box takes it into a named slot,
// and it is connected to its handler. The panel keeps the raw pointers, and the destructor deletes
// most of them itself. The deck is used but not owned, and it must outlive the panel. Device 2
// gets the regular layout, any other device the alternative one.
PlayerComponent::PlayerComponent (Player* d, unsigned char deviceId, juce::Colour colour, juce::String name, const PlayerSkin& skin)
    : DeviceComponent (deviceId, name, nullptr),
      deck (d),
      regular (deviceId == 2),
      playerColour (colour),
      mappingSet (getMidiMappingSet()),
      controller (d)
{
    setName (name);
    acceptsFocusCommands = true;
    setWantsKeyboardFocus (true);

    // The boxes come first because every later insertComponent looks for its slot in one of them.
    playerBox.reset (BoxBuilder::createPlayer (juce::Colours::orange, regular));
    controllerBox.reset (BoxBuilder::createOrvan (juce::Colours::orange, regular));
    addAndMakeVisible (*playerBox);
    addAndMakeVisible (*controllerBox);

    deck->addListener (this);
    triggerManager.addTriggerButtonListener (this);

    auto& p = *playerBox;
    auto& c = *controllerBox;

    playPause = skin.createPlayPauseButton (regular);
    p.insertComponent (playPause, "playPauseSlot");
    // Trigger buttons report press and release separately, through triggeredDown and triggeredUp.
    // Holding a cue or bend button needs both, and a plain click would give only one event.
    addTrigger (playPause);

    cuePause = skin.createCuePauseButton (regular);
    p.insertComponent (cuePause, "cuePauseSlot");
    addTrigger (cuePause);
    // The blinker works on this holder and not on the button itself, so the pointer here has to be
    // cleared before cuePause is deleted.
    blinkingButton.button = cuePause;

    cuePlay = skin.createCuePlayButton (regular);
    p.insertComponent (cuePlay, "cuePlaySlot");
    addTrigger (cuePlay);

    focusIndicator = skin.createFocusIndicator (regular);
    // The skin returns a more general type, so the flag is passed on only if the component really
    // is a FocusIndicator. The flag is a member of this panel, and the indicator must not use it
    // after the panel is gone.
    if (auto* indicator = dynamic_cast<FocusIndicator*> (focusIndicator))
        indicator->setPublishedFlag (&focusedForAudio);
    p.insertComponent (focusIndicator, "resetSlot");

    vinyl = skin.createVinylModeButton (regular);
    p.insertComponent (vinyl, "scratchMode");
    vinyl->addListener (this);
    // The button flips its own toggle state before the click arrives, so buttonClicked can read
    // the new state and pass it on as the wanted vinyl mode.
    vinyl->setClickingTogglesState (true);
    vinyl->setState (0, true);

    zoomIn = skin.createZoomInButton (regular);
    p.insertComponent (zoomIn, "zoomIn");
    zoomIn->addListener (this);
    zoomOut = skin.createZoomOutButton (regular);
    p.insertComponent (zoomOut, "zoomOut");
    zoomOut->addListener (this);
    zoomReset = skin.createZoomResetButton (regular);
    p.insertComponent (zoomReset, "zoomReset");
    zoomReset->addListener (this);
    scrollMode = skin.createScrollModeButton (regular);
    p.insertComponent (scrollMode, "scrollMode");
    scrollMode->addListener (this);

    infoDisplay = skin.createInfoDisplay (regular);
    p.insertComponent (infoDisplay, "infoSlot");
    deck->addListener (infoDisplay);

    elapsedTime = skin.createElapsedTimeDisplay (regular);
    p.insertComponent (elapsedTime, "elapsedTime");
    elapsedTime->setKindColour (mainColourKind, ksGrey());
    remainingTime = skin.createRemainingTimeDisplay (regular);
    p.insertComponent (remainingTime, "remainingTime");
    remainingTime->setKindColour (mainColourKind, playerColour);

    bendUp = skin.createPitchBendUpButton (regular);
    p.insertComponent (bendUp, "bendUp");
    addTrigger (bendUp);
    bendDown = skin.createPitchBendDownButton (regular);
    p.insertComponent (bendDown, "bendDown");
    addTrigger (bendDown);
    pitchReset = skin.createPitchResetButton (regular);
    p.insertComponent (pitchReset, "pitchReset");
    addTrigger (pitchReset);
    pitchIncrement = skin.createPitchIncrementButton (regular);
    p.insertComponent (pitchIncrement, "finePitchUp");
    addTrigger (pitchIncrement);
    pitchDecrement = skin.createPitchDecrementButton (regular);
    p.insertComponent (pitchDecrement, "finePitchDown");
    addTrigger (pitchDecrement);

    pitchDisplay = skin.createPitchDisplay();
    p.insertComponent (pitchDisplay, "pitchDisplay");
    pitchDisplay->setKindColour (mainColourKind, playerColour);
    pitchDisplay->setCurrentPitch (PlayerAudioProcessor::defaultSpeed);

    pitchSlider = skin.createPitchSlider (regular);
    p.insertComponent (pitchSlider, "pitchSlider");
    pitchSlider->addListener (this);
    pitchSlider->setRange (0.0, 1.0, PlayerAudioProcessor::finePitchIncrement);
    // 0.5 is the middle of the 0 to 1 range set just before. The notification is asynchronous, so
    // sliderValueChanged passes the value to the deck from the message loop, after this
    // constructor has returned.
    pitchSlider->setValue (0.5, juce::sendNotificationAsync);

    pitchModeSelector = skin.createPitchModeSelector (regular);
    p.insertComponent (pitchModeSelector, "pitchMode");
    pitchModeSelector->addOrvaButtonListener (this);
    // State 2 stands for hybrid in selectorStateToPitchMode. The listener is attached first, so
    // that a notification from this call can reach the deck.
    pitchModeSelector->setState (2, true);

    bpmDisplay = skin.createBpmDisplay (regular);
    p.insertComponent (bpmDisplay, "bpmDisplay");
    // The display gets the address of a member of the deck, one more reason why the deck must
    // outlive the panel.
    bpmDisplay->setTapper (&deck->tempoTapper);

    peakView = new PeakView (deck, playerColour);
    p.insertComponent (peakView, "peakview");
    deck->addListener (peakView);

    waveform = new WaveformView (deck, playerColour);
    p.insertComponent (waveform, "waveform");
    deck->addListener (waveform);
    // The lit state means paged scrolling. The button starts from the view's own mode, so the two
    // agree before the first click.
    show (scrollMode, waveform->getScrollMode() == MultiScrollFunction::pagedScroll);

    reverse = skin.createReverseButton (regular);
    c.insertComponent (reverse, "reverse");
    controller.addElement (reverse, OrvanController::Reverse);

    // Can be null, so each use below tests it; the buttons are still created and placed without
    // it. Sync and match differ in the third argument of their commands: 4 and 1 on the regular
    // device, 5 and 2 on any other.
    auto* commands = getCommandManager();

    sync = skin.createSyncButton (regular);
    c.insertComponent (sync, "sync");
    if (commands != nullptr)
        sync->setCommandToTrigger (commands, Words::makeParameterCommand (6, 4, regular ? 4 : 5, 0), false);
    controller.addElement (sync, OrvanController::Sync);

    match = skin.createMatchButton (regular);
    c.insertComponent (match, "match");
    if (commands != nullptr)
        match->setCommandToTrigger (commands, Words::makeParameterCommand (6, 4, regular ? 1 : 2, 0), false);
    controller.addElement (match, OrvanController::Match);

    pitchRange = skin.createPitchRangeSelector (regular);
    c.insertComponent (pitchRange, "pitchRangeSelector");
    controller.addElement (pitchRange, OrvanController::PitchRange);

    {
        // No layout has this slot: the label goes at once, and nothing keeps it.
        auto* label = new juce::Label ("pitchRangeLabel", "Pitch Range");
        label->setFont (juce::Font (12.0f, juce::Font::italic));
        label->setColour (juce::Label::textColourId, juce::Colours::orange);
        // The selector is already with the controller at this point, so the notification of this
        // first choice is not lost.
        pitchRange->setSelectedId (1, juce::sendNotification);
        c.insertComponent (label, "pitchRangeLabel");
    }

    for (int n = 1; n <= 3; ++n)
    {
        auto* locator = skin.createLocatorButton (n, regular);
        locators[(size_t) (n - 1)] = locator;
        c.insertComponent (locator, "locator" + juce::String (n));
        // The element ids of the locators must be consecutive: locator 3 becomes Locator1 + 2. The
        // arrays count from 0, so it is stored at index 2. The delocators below follow the same
        // pattern.
        controller.addElement (locator, (OrvanController::ElementId) (OrvanController::Locator1 + n - 1));
    }
    for (int n = 1; n <= 3; ++n)
    {
        auto* delocator = skin.createDelocatorButton (n, regular);
        delocators[(size_t) (n - 1)] = delocator;
        c.insertComponent (delocator, "delocator" + juce::String (n));
        controller.addElement (delocator, (OrvanController::ElementId) (OrvanController::Delocator1 + n - 1));
    }

    loop = skin.createLoopButton (regular);
    c.insertComponent (loop, "loopOnOff");
    loop->setClickingTogglesState (true);
    controller.addElement (loop, OrvanController::LoopOnOff);

    loopIn = skin.createLoopInButton (regular);
    c.insertComponent (loopIn, "loopIn");
    controller.addElement (loopIn, OrvanController::LoopIn);

    autoLoopDecrement = skin.createAutoLoopDecrementButton (regular);
    c.insertComponent (autoLoopDecrement, "autoLoopDecrementButton");
    // The cast makes the call take the overload for a plain juce::Button, whatever type the skin
    // returns.
    controller.addElement (static_cast<juce::Button*> (autoLoopDecrement), OrvanController::AutoLoopDecrement);

    beatRow = new ArrayBox (4);
    c.insertComponent (beatRow, "beatButtons");

    // The order must match the element ids from AutoLoop1_8 upwards, because only the index links
    // the two. For example, label "4" is at index 5 and gets AutoLoop1_8 + 5.
    static const char* const beatLabels[] = { "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" };
    for (int i = 0; i < 8; ++i)
    {
        auto* button = skin.createAutoLoopBeatButton (beatLabels[i], regular);
        beatButtons[(size_t) i] = button;
        beatRow->addAndMakeVisible (button);
        // A click does not flip these buttons by itself; their state is set from outside. The
        // radio group works among children of the same parent, so all eight must stay in beatRow
        // for one being switched on to switch the others off.
        button->setClickingTogglesState (false);
        button->setRadioGroupId (1234);
        controller.addElement (button, (OrvanController::ElementId) (OrvanController::AutoLoop1_8 + i));
    }

    autoLoopIncrement = skin.createAutoLoopIncrementButton (regular);
    c.insertComponent (autoLoopIncrement, "autoLoopIncrementButton");
    controller.addElement (static_cast<juce::Button*> (autoLoopIncrement), OrvanController::AutoLoopIncrement);

    loopOut = skin.createLoopOutButton (regular);
    c.insertComponent (loopOut, "loopOut");
    controller.addElement (loopOut, OrvanController::LoopOut);

    seekForward = skin.createSmartSeekFor (regular);
    p.insertComponent (seekForward, "seekForward");
    controller.addElement (seekForward, OrvanController::SmartSeekForward);

    seekBackward = skin.createSmartSeekBack (regular);
    p.insertComponent (seekBackward, "seekBackward");
    controller.addElement (seekBackward, OrvanController::SmartSeekBackward);

    seekLength = skin.createSmartSeekLengthSlider (regular);
    p.insertComponent (seekLength, "seekLength");
    // The value is taken from the deck before the listener is added and without notification, so
    // building the panel does not write the seek length back to the deck.
    seekLength->setValue (deck->getCurrentSeekLengthId(), juce::dontSendNotification);
    seekLength->addListener (this);

    // Linux is neither of the systems with their own cursor pictures.
    if (isAppleLike())
    {
        acceptCursor = cursorFrom (OrvaResources::mac_gobottom_png, OrvaResources::mac_gobottom_pngSize);
        refuseCursor = cursorFrom (OrvaResources::mac_dialogerror_png, OrvaResources::mac_dialogerror_pngSize);
    }
    else
    {
        acceptCursor = cursorFrom (OrvaResources::gobottom_png, OrvaResources::gobottom_pngSize);
        refuseCursor = cursorFrom (OrvaResources::dialogerror_png, OrvaResources::dialogerror_pngSize);
    }

    setColour (juce::TooltipWindow::textColourId, playerColour);

    // Both lists are filled before the registration below, which asks this target for its commands
    // at once.
    allCommands = getFocusedCommandList();
    nonFocusedCommands = getOwnCommandList (deviceId);

    if (commands != nullptr)
        commands->registerAllCommandsForTarget (this);
}

// Works from the outside in: first the scratch callback and timers, then the listeners, then the
// controls, and last the boxes. Anything that could still call into a control has to be detached
// before that control is deleted.
PlayerComponent::~PlayerComponent()
{
    // Before anything goes, no audio block may call this panel again.
    if (deck->scratchRelativeCallbackData.load() == this
        && deck->scratchRelativeCallback.load() == &PlayerComponent::getScratchRelativeCallback)
    {
        // The surrounding test compares both the data and the function, so the scratch is released
        // only if this panel still holds it. Another panel's callback on the same deck stays in
        // place. A running scratch is ended before its callback is released.
        if (deck->isScratching())
            deck->stopScratching();
        deck->releaseScratch();
    }
    stopTimer (locatorHoldTimer);
    stopTimer (locatorControlTimer);
    stopTimer (autoLoopControlTimer);
    stopTimer (smartSeekControlTimer);

    deck->removeListener (this);
    deck->removeListener (waveform);
    deck->removeListener (infoDisplay);

    // A blink arriving after cuePause is deleted would use a dead pointer, so blinking ends and
    // the holder is emptied first.
    blinkingButton.stopBlinking();
    blinkingButton.button = nullptr;

    pitchModeSelector->removeOrvaButtonListener (this);
    vinyl->removeListener (this);

    // The controller and the trigger manager hold pointers to the buttons, so both let go of them
    // before the deletes below.
    controller.removeAllElements();

    for (auto* button : { (juce::Button*) playPause, (juce::Button*) cuePause, (juce::Button*) cuePlay, (juce::Button*) bendUp,
                          (juce::Button*) bendDown, (juce::Button*) pitchReset, (juce::Button*) pitchIncrement,
                          (juce::Button*) pitchDecrement })
        triggerManager.removeTriggerButton (button);

    delete playPause;
    delete focusIndicator;
    delete cuePause;
    delete cuePlay;
    delete vinyl;
    delete pitchSlider;
    delete pitchModeSelector;
    delete bendUp;
    delete bendDown;
    delete pitchIncrement;
    delete pitchDecrement;
    delete pitchReset;
    delete infoDisplay;
    delete remainingTime;
    delete elapsedTime;
    delete pitchDisplay;
    delete bpmDisplay;
    delete peakView;
    delete waveform;
    delete reverse;
    delete sync;
    delete pitchRange;
    for (auto* locator : locators)
        delete locator;
    for (auto* delocator : delocators)
        delete delocator;
    delete loop;
    delete loopIn;
    delete loopOut;
    delete seekBackward;
    delete seekForward;
    // The row goes before its eight buttons, which are deleted separately just below. It must
    // therefore never own them, or they would be deleted twice.
    delete beatRow;
    delete autoLoopDecrement;
    for (auto* button : beatButtons)
        delete button;
    delete autoLoopIncrement;
    delete zoomReset;

    // The boxes, with what their slots still hold (zoom in and out, scroll mode, match,
    // the seek length).
    removeChildComponent (controllerBox.get());
    removeChildComponent (playerBox.get());
    controllerBox.reset();
    playerBox.reset();
}

void PlayerComponent::addTrigger (juce::Button* button)
{
    triggerManager.addTriggerButton (button);
}

PlayerAudioProcessor::PitchMode PlayerComponent::selectorStateToPitchMode (unsigned int s) noexcept
{
    return s == 1 ? PlayerAudioProcessor::stretch : s == 2 ? PlayerAudioProcessor::hybrid : PlayerAudioProcessor::resample;
}

// The inverse of selectorStateToPitchMode: 0 is resample, 1 stretch and 2 hybrid. The two must be
// changed together, or a mode reported by the deck would come back from the selector as a
// different one.
unsigned int PlayerComponent::pitchModeToSelectorState (PlayerAudioProcessor::PitchMode m) noexcept
{
    return m == PlayerAudioProcessor::stretch ? 1u : m == PlayerAudioProcessor::hybrid ? 2u : 0u;
}

// The controller section has a fixed height at the bottom, and the player box takes the rest.
// Below the minimum height the section is hidden and the player box gets the full height.
void PlayerComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    if (h >= minimumHeightWithController)
    {
        playerBox->setBounds (0, 0, w, h - controllerSectionHeight);
        controllerBox->setVisible (true);
        controllerBox->setBounds (0, h - controllerSectionHeight, w, controllerSectionHeight);
    }
    else
    {
        playerBox->setBounds (0, 0, w, h);
        controllerBox->setVisible (false);
    }
}

void PlayerComponent::updatePosition (double ms)
{
    // Dividing by -1000 turns milliseconds into seconds and makes the remaining time negative.
    // With a track of 180000 ms at position 60000, this shows -120 s and the elapsed display 60 s.
    remainingTime->setCurrentTime (juce::RelativeTime ((deck->getMediaLengthInMilliseconds() - ms) / -1000.0));
    elapsedTime->setCurrentTime (juce::RelativeTime (ms / 1000.0));
}

//==============================================================================
void PlayerComponent::mediaHasChanged (const Player* p)
{
    if (p != deck)
        return;
    // A component can take the keyboard focus only while it is on screen, hence the test.
    if (isShowing())
        grabKeyboardFocus();
    show (reverse, deck->isReverse());
    for (auto* button : { loop, loopIn, loopOut })
        show (button, false);
    // Loop and locator displays belong to the previous track, so they are cleared here.
    // cuePositionChanged switches a locator on again when the deck reports a cue for it.
    controller.resetAutoLoop();
    for (auto* locator : locators)
        locator->setActive (false);
    updatePosition (0.0);
}

void PlayerComponent::positionChanged (const Player* p, double ms)
{
    if (p == deck)
        updatePosition (ms);
}

void PlayerComponent::directionChanged (const Player* p, bool forward)
{
    if (p == deck)
        show (reverse, ! forward);
}

void PlayerComponent::playbackStateChanged (const Player* p, PlayerAudioProcessor::PlaybackState state)
{
    // Every state other than paused lights the button, not just normal playing.
    if (p == deck)
        show (playPause, state != PlayerAudioProcessor::paused);
}

void PlayerComponent::pitchChanged (const Player* p, float sliderValue, double speed)
{
    if (p != deck)
        return;
    // Set without notification, as sliderValueChanged would otherwise send the value straight back
    // to the deck.
    pitchSlider->setValue (sliderValue, juce::dontSendNotification);
    // The rest depends only on the speed, so an unchanged speed ends here and does not close a
    // menu the user has open.
    if (pitchDisplay->getCurrentPitch() == speed)
        return;
    pitchDisplay->setCurrentPitch (speed);
    // An open range menu would still show the earlier choice of enabled items, so it is closed
    // before they change.
    juce::PopupMenu::dismissAllActiveMenus();
    const auto first = deck->getFirstPitchRangeIdFor ((float) speed);
    // Ranges below the first one that fits the current speed are disabled. If first is 2, items 0
    // and 1 are greyed out and items 2 to 5 stay available.
    for (int i = 0; i < 6; ++i)
        pitchRange->setItemEnabled (pitchRange->getItemId (i), i >= first);
}

void PlayerComponent::pitchModeChanged (const Player* p, PlayerAudioProcessor::PitchMode mode)
{
    if (p == deck)
        pitchModeSelector->setState (pitchModeToSelectorState (mode), true);
}

void PlayerComponent::pitchRangeChanged (const Player*, PlayerAudioProcessor::PitchRange range)
{
    // The comparison stops a change that started in the selector from being announced again when
    // the deck reports it back.
    if (pitchRange->getSelectedItemIndex() != (int) range)
        pitchRange->setSelectedItemIndex ((int) range, juce::sendNotification);
}

void PlayerComponent::vinylModeChanged (const Player* p, PlayerAudioProcessor::VinylMode mode)
{
    if (p == deck)
        show (vinyl, mode == PlayerAudioProcessor::vinylOn);
}

void PlayerComponent::loopStarted (const Player*, int n)
{
    // Only loop 0 drives the button; other loop numbers leave it as it is.
    if (n == 0)
        show (loop, true);
}

void PlayerComponent::loopStopped (const Player*, int n)
{
    if (n == 0)
        show (loop, false);
}

void PlayerComponent::loopChanged (const Player*, int, Loop value)
{
    show (loop, deck->isLooping() && value.isValid());
    show (loopIn, value.isInSet());
    show (loopOut, value.isOutSet());
}

void PlayerComponent::cueStateChanged (const Player* p, PlayerAudioProcessor::CueState state)
{
    if (p != deck)
        return;
    if (state == PlayerAudioProcessor::cueSet)
    {
        // In the cueSet state the button blinks, and cueSetPending makes the next press set the
        // cue point instead of playing from it. Any other state ends both.
        SlowBlinker::getInstance()->startBlinking (&blinkingButton);
        cueSetPending = true;
        return;
    }
    // Blinking ends before the button is set, so that a last blink cannot overwrite the final
    // state.
    blinkingButton.stopBlinking();
    show (cuePause, state == PlayerAudioProcessor::cueOn);
    cueSetPending = false;
}

void PlayerComponent::cuePositionChanged (const Player*, int n, double ms, bool set)
{
    // Cue 0 belongs to the cue buttons and has no locator. Cues 1 to 3 map to indexes 0 to 2, so
    // the range test also protects the array access. Without a media source nothing is updated.
    if (deck->getMediaSource() == nullptr || n < 1 || n > 3)
        return;
    auto* locator = locators[(size_t) (n - 1)];
    locator->setActive (set);
    locator->setPosition (ms);
}

void PlayerComponent::bpmChanged (const Player*, double bpm)
{
    bpmDisplay->setTempo (bpm);
}

void PlayerComponent::bendStateChanged (const Player* p, bool up, bool down)
{
    if (p != deck)
        return;
    show (bendUp, up);
    show (bendDown, down);
}

//==============================================================================
void PlayerComponent::triggeredDown (juce::Button* b)
{
    // Trigger callbacks carry no mouse event, so the modifiers are read from the keyboard state
    // now. With both keys held, Ctrl wins over Shift for the pitch step.
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    auto* processor = deck->getPlayerAudioProcessor();

    if (b == playPause)
        deck->playPause();
    else if (b == cuePause)
    {
        if (cueSetPending)
            deck->setCuePoint (0, -1.0);
        else
            deck->cuePlay (0);
    }
    else if (b == cuePlay)
        deck->playFromCue (0);
    else if (b == bendDown || b == bendUp)
    {
        // Cumulative bending is switched off before the bend starts, so this must stay ahead of
        // bendDown and bendUp. Without a processor the step is skipped, but the deck is still
        // called.
        if (processor != nullptr)
            processor->setCumulativePicthBend (false);
        if (b == bendDown)
            deck->bendDown (false, Player::normalBend);
        else
            deck->bendUp (false, Player::normalBend);
    }
    else if (b == pitchReset)
    {
        deck->resetPitch();
        show (pitchReset, true);
    }
    else if (b == pitchDecrement)
        deck->pitchDown (modifiers.isCtrlDown()    ? PlayerAudioProcessor::pitchStepCoarseDown
                         : modifiers.isShiftDown() ? PlayerAudioProcessor::pitchStepFineDown
                                                   : PlayerAudioProcessor::pitchStepDown,
                         true);
    else if (b == pitchIncrement)
        deck->pitchUp (modifiers.isCtrlDown()    ? PlayerAudioProcessor::pitchStepCoarseUp
                       : modifiers.isShiftDown() ? PlayerAudioProcessor::pitchStepFineUp
                                                 : PlayerAudioProcessor::pitchStepUp,
                       true);
}

// Ends what the press began: the cue, the bend or the pitch change. Releasing cuePause calls the
// deck whichever branch the press took. Play and cue play have nothing to undo and are ignored.
void PlayerComponent::triggeredUp (juce::Button* b)
{
    if (b == cuePause)
        deck->cuePause (0);
    else if (b == bendDown || b == bendUp)
        deck->bendOff();
    else if (b == pitchReset)
        show (pitchReset, false);
    else if (b == pitchDecrement || b == pitchIncrement)
        deck->stopPitching();
}

void PlayerComponent::buttonClicked (juce::Button* b)
{
    if (b == zoomIn)
        waveform->zoomIn();
    else if (b == zoomOut)
        waveform->zoomOut();
    else if (b == zoomReset)
        waveform->zoomReset();
    else if (b == scrollMode)
        waveform->setScrollMode (scrollMode->getToggleState() ? MultiScrollFunction::pagedScroll : MultiScrollFunction::slidingScroll);
    else if (b == vinyl)
        deck->setVinylMode (vinyl->getToggleState() ? PlayerAudioProcessor::vinylOn : PlayerAudioProcessor::vinylOff);
}

// The overload for the state buttons of this program. The selector has three states, which a juce
// toggle cannot express, so it reports here and not through the method above.
void PlayerComponent::buttonClicked (OrvaButton* b)
{
    if (b == pitchModeSelector)
        deck->setPitchMode (selectorStateToPitchMode (b->getCurrentState()));
}

void PlayerComponent::sliderValueChanged (juce::Slider* s)
{
    if (s == pitchSlider)
        deck->setPitch (s->getValue());
    else if (s == seekLength)
        deck->setSeekLength ((int) s->getValue());
}

//==============================================================================
void PlayerComponent::itemDragEnter (const SourceDetails& details)
{
    // Kept for itemDragExit, which puts it back. The cursor is changed on the component under the
    // mouse, which can be a child of this panel.
    if (details.sourceComponent != nullptr)
        savedCursor = details.sourceComponent->getMouseCursor();

    if (auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
        under->setMouseCursor (refusesDrag (details.description.toString()) ? refuseCursor : acceptCursor);
}

bool PlayerComponent::refusesDrag (const juce::String& description) const
{
    auto* settings = getSettingsManager();
    const bool secure = settings != nullptr && settings->getValueOf (9).asBool();
    // A drag is refused while the deck plays with setting 9 on, or when the description contains a
    // line break, since open takes a single entry. Without a settings manager only the line break
    // counts.
    return (secure && deck->isPlaying()) || description.contains ("\n");
}

void PlayerComponent::itemDragExit (const SourceDetails&)
{
    juce::MouseCursor::hideWaitCursor();
    if (auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
        under->setMouseCursor (savedCursor);
}

void PlayerComponent::itemDropped (const SourceDetails& details)
{
    // The framework sends no drag exit after a drop, so the cursor is restored by calling it
    // directly.
    itemDragExit (details);
    const auto description = details.description.toString();
    if (! description.contains ("\n"))
        deck->open (description, false, false);
}

void PlayerComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The deck holds one track, so only the first of several files is opened.
    if (! files.isEmpty())
        deck->open (files[0], false, false);
}

//==============================================================================
void PlayerComponent::timerCallback (int timerId)
{
    // Holding a locator long enough clicks the matching delocator. locatorHoldFired records that
    // the hold has been acted on. With no locator selected, number 1 is chosen first, which gives
    // index 0 and keeps the subtraction below in range.
    if (timerId == locatorHoldTimer)
    {
        locatorHoldFired = true;
        stopTimer (locatorHoldTimer);
        if (selectedLocator == nullptr)
            selectLocator (1);
        if (auto* delocator = delocators[(size_t) (selectedLocatorNumber() - 1)])
            delocator->triggerClick();
        return;
    }
    // These timers repeat until stopped, so stopping them here makes each one fire once.
    stopTimer (timerId);
}

//==============================================================================
double PlayerComponent::getScratchRelativeCallback (void* data)
{
    // The deck passes back the pointer stored with the callback, which must be a living
    // PlayerComponent; the destructor sees to that. This can run in an audio block, so it reads
    // the focus from an atomic flag and does not ask the component.
    auto* panel = static_cast<PlayerComponent*> (data);
    auto* set = panel->mappingSet;
    if (set == nullptr)
        return 0.0;

    // Focus and channel add up and do not exclude each other. A focused panel on channel 2 with
    // 0.5 from source 0 and 0.25 from source 2 returns 0.75. An unfocused panel on another channel
    // returns 0.
    double sum = 0.0;
    if (panel->focusedForAudio.load (std::memory_order_acquire))
        sum += set->takeJogDelta (0);
    const auto channel = panel->getDeviceChannelId();
    if (channel == 2 || channel == 3)
        sum += set->takeJogDelta (channel);
    return sum;
}
} // namespace orva
