/*
 * Connects the widgets of a deck panel to the deck. Each widget sits in a slot, and an event is
 * matched to its slot and turned into a deck call. Ordinary buttons and combo boxes are listened
 * to directly, while locators and smart-seek buttons go through the trigger manager because they
 * act on both press and release. For auto-loops, the highlighted beat button is the chosen length
 * and autoLoopRunning tells whether such a loop is on; setting or switching a loop by hand clears
 * that flag but keeps the chosen length.
 */
#include "orva/ui/player/orva_OrvanController.h"

#include "orva/engine/main/orva_Session.h"
#include "orva/engine/player/orva_BeatMatcher.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/player/orva_BeatMatcherComponent.h"

namespace orva
{
namespace
{
    // The code walks from the first to the last of these and steps by 1 to reach the next length,
    // so the ids must be consecutive and ordered from shortest to longest.
    constexpr int firstBeatButton = OrvanController::AutoLoop1_8;
    constexpr int lastBeatButton = OrvanController::AutoLoop16;
    constexpr int defaultBeatButton = OrvanController::AutoLoop4;

    bool isLocatorSlot (int id) noexcept { return id >= OrvanController::Locator1 && id <= OrvanController::Locator3; }

    bool isSmartSeekSlot (int id) noexcept
    {
        return id == OrvanController::SmartSeekForward || id == OrvanController::SmartSeekBackward;
    }

    bool isBeatSlot (int id) noexcept { return id >= firstBeatButton && id <= lastBeatButton; }

    /** Sets the toggle state silently. A two-state image button that does not toggle on
        click draws its own state, which a bare toggle change leaves as it was: it takes
        the state as well. */
    void setLit (juce::Button* button, bool on)
    {
        if (button == nullptr)
            return;

        if (auto* image = dynamic_cast<OrvaButton*> (button); image != nullptr && image->getNumberOfStates() == 2)
            image->setState (on ? 1u : 0u, false);

        button->setToggleState (on, juce::dontSendNotification);
    }

    /** A state set apart from the toggle (a radio group switches its others off by toggle only). */
    void followToggle (juce::Button* button)
    {
        // Written only on a mismatch, so a button whose picture already agrees with its toggle is
        // left alone.
        if (auto* image = dynamic_cast<OrvaButton*> (button); image != nullptr && image->getNumberOfStates() == 2
                                                              && (image->getCurrentState() != 0) != image->getToggleState())
            image->setState (image->getToggleState() ? 1u : 0u, false);
    }
} // namespace

OrvanController::OrvanController (Player* deckToDrive) : deck (deckToDrive)
{
    triggerManager.addTriggerButtonListener (this);
}

OrvanController::~OrvanController() = default;

//==============================================================================
juce::Component* OrvanController::getElement (ElementId id) const noexcept
{
    return id >= 0 && id < numElements ? elements[(size_t) id] : nullptr;
}

// Takes a plain int so that loops can walk the slots. An id out of range, an empty slot and a
// widget that is not a button all give null.
juce::Button* OrvanController::getButton (int id) const noexcept
{
    return id >= 0 && id < numElements ? dynamic_cast<juce::Button*> (elements[(size_t) id]) : nullptr;
}

void OrvanController::takeOutOfTriggerManager (int id)
{
    if (auto* old = getButton (id))
        triggerManager.removeTriggerButton (old);
}

void OrvanController::addToTriggerManager (juce::Button* button, ElementId id)
{
    // The old button is found through its slot, so it has to leave the manager before the slot is
    // overwritten.
    takeOutOfTriggerManager (id);
    elements[(size_t) id] = button;

    if (button != nullptr)
        triggerManager.addTriggerButton (button);
}

void OrvanController::addElement (juce::Button* button, ElementId id)
{
    if (id < 0 || id >= numElements)
        return;

    // Without this a replaced button would go on sending its clicks here.
    if (auto* old = getButton (id))
        old->removeListener (this);

    elements[(size_t) id] = button;

    if (button != nullptr)
    {
        // The click comes on the press, so a loop point is taken when the button goes down and not
        // when it is let go.
        button->setTriggeredOnMouseDown (true);
        button->addListener (this);
    }
}

void OrvanController::addElement (OrvaButton* button, ElementId id)
{
    // A smart seek starts on the press and stops on the release, which a plain click listener
    // cannot tell apart.
    if (isSmartSeekSlot (id))
    {
        addToTriggerManager (button, id);
        return;
    }

    addElement (static_cast<juce::Button*> (button), id);

    if (button != nullptr && isBeatSlot (id))
    {
        button->setHighlighted (id == defaultBeatButton);

        const auto* fallback = getButton (defaultBeatButton);
        // Each beat button added brings the selection back to 4 beats, with that button's present
        // toggle as its light. This also sets whether the shorter and longer buttons are enabled,
        // if they are already in their slots.
        changeCurrentActiveAutoLoopButton (defaultBeatButton, fallback != nullptr && fallback->getToggleState());
    }
}

void OrvanController::addElement (LocatorButton* button, ElementId id)
{
    if (id >= 0 && id < numElements)
        addToTriggerManager (button, id);
}

void OrvanController::addElement (juce::ComboBox* box, ElementId id)
{
    if (id < 0 || id >= numElements)
        return;

    if (auto* old = dynamic_cast<juce::ComboBox*> (elements[(size_t) id]))
        old->removeListener (this);

    elements[(size_t) id] = box;

    if (box != nullptr)
        box->addListener (this);
}

void OrvanController::removeElement (ElementId id)
{
    if (id < 0 || id >= numElements || elements[(size_t) id] == nullptr)
        return;

    // Mirrors the way the widget was added: trigger buttons leave the manager, other buttons and
    // combo boxes lose this listener. The slot must still be filled here, as the old widget is
    // looked up through it.
    if (isLocatorSlot (id) || isSmartSeekSlot (id))
        takeOutOfTriggerManager (id);
    else if (auto* button = getButton (id))
        button->removeListener (this);
    else if (auto* box = dynamic_cast<juce::ComboBox*> (elements[(size_t) id]))
        box->removeListener (this);

    elements[(size_t) id] = nullptr;
}

void OrvanController::removeAllElements()
{
    for (int id = 0; id < numElements; ++id)
        removeElement ((ElementId) id);
}

//==============================================================================
bool OrvanController::hasTrack() const { return deck != nullptr && deck->getMediaSource() != nullptr; }

// The deck is not tested for null, so callers must have passed hasTrack first. A number without a
// parameter counts as not set.
bool OrvanController::isLocatorSet (int n) const
{
    const auto index = Player::getParameterIndexIsCuePointSet (n);
    auto* processor = deck->getPlayerAudioProcessor();
    return index >= 0 && processor != nullptr && processor->getParameter (index) >= 0.5f;
}

void OrvanController::switchAutoLoopButtonsOff()
{
    // Only the lights go out; the highlight stays, so the chosen length is still known for the
    // next auto-loop.
    for (int id = AutoLoopDecrement; id <= AutoLoopIncrement; ++id)
        setLit (getButton (id), false);
}

//==============================================================================
void OrvanController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    // Stays -1 for a button found in no slot, which then matches none of the named cases.
    int id = -1;

    for (int i = 0; i < numElements; ++i)
        if (elements[(size_t) i] == button)
        {
            id = i;
            break;
        }

    if (id >= Delocator1 && id <= Delocator3)
    {
        // The locator number comes from the button's own "id" property and not from its slot, so
        // whoever makes the button must set it.
        delocate ((int) button->getProperties().getWithDefault ("id", -1));
        return;
    }

    switch (id)
    {
        case Reverse:
            // The panel keeps the toggle equal to the deck's direction: a click asks for the other.
            if (deck != nullptr)
                deck->setReverse (! button->getToggleState());
            break;
        case LoopIn: loopInClicked(); break;
        case LoopOut: loopOutClicked(); break;
        case LoopOnOff: loopOnOffClicked (button->getToggleState()); break;
        case AutoLoopDecrement: decrementLoop(); break;
        case AutoLoopIncrement: incrementLoop(); break;
        default:
            if (isBeatSlot (id))
                setAutoLoop ((ElementId) id);
            break;
    }
}

void OrvanController::buttonClicked (OrvaButton* button) { buttonClicked (static_cast<juce::Button*> (button)); }

void OrvanController::buttonStateChanged (juce::Button* button)
{
    if (button != nullptr && button == elements[Sync])
        showSyncPreview (button->isOver());
}

void OrvanController::showSyncPreview (bool over)
{
    // The view is made before the decks' panels; a session without a bar has none.
    auto* view = getBeatMatcherComponent();

    if (view == nullptr)
        return;

    auto* matcher = view->getBeatMatcher();
    // The analysis windows are updated only while the pointer is over the button, and both sides
    // show them only if that update succeeds. The argument tells whether this deck is player 1.
    const bool show = over && matcher != nullptr && matcher->updateAnalysisWindows (deck != nullptr && deck == getPlayer (1));

    for (int side = 0; side < 2; ++side)
    {
        auto& layer = view->getPeakLayer (side);
        layer.setWindowHighlighted (show);
        layer.setMarkerShown (show);
    }

    if (! over)
        return;

    // Both positions are sent by hand so that the preview starts from where the decks are now,
    // without waiting for their next position event.
    for (unsigned side = 0; side < 2; ++side)
        if (auto* sideDeck = getPlayer (side))
            view->positionChanged (sideDeck, sideDeck->getCurrentPositionInMilliseconds());
}

//==============================================================================
void OrvanController::loopInClicked()
{
    if (! hasTrack())
        return;

    deck->loopIn (0);
    // With the flag cleared, the next beat button clicked sets a fresh in point instead of
    // resizing this loop.
    autoLoopRunning = false;
    switchAutoLoopButtonsOff();
}

void OrvanController::loopOutClicked()
{
    if (! hasTrack())
        return;

    deck->loopOut (0, 0.0);
    autoLoopRunning = false;
    switchAutoLoopButtonsOff();
}

void OrvanController::loopOnOffClicked (bool on)
{
    if (! hasTrack())
        return;

    const auto* in = getButton (LoopIn);
    const auto* out = getButton (LoopOut);

    // The lights of the two buttons stand for the loop's points here, so they must be kept in step
    // with the deck, as setAutoLoop does.
    if (in != nullptr && out != nullptr && in->getToggleState() && out->getToggleState())
    {
        deck->activateLoop (on, 0);
        autoLoopRunning = false;
        switchAutoLoopButtonsOff();
    }
    else
    {
        // A loop without both points cannot be switched on.
        setLit (getButton (LoopOnOff), false);
    }
}

//==============================================================================
double OrvanController::getAutoLoopLengthfromId (ElementId id) noexcept
{
    switch (id)
    {
        case AutoLoop1_8: return 0.125;
        case AutoLoop1_4: return 0.25;
        case AutoLoop1_2: return 0.5;
        case AutoLoop1: return 1.0;
        case AutoLoop2: return 2.0;
        case AutoLoop4: return 4.0;
        case AutoLoop8: return 8.0;
        case AutoLoop16: return 16.0;
        default: return 0.0;
    }
}

// Returns 0 when no beat button is highlighted; callers treat that value as "none".
OrvanController::ElementId OrvanController::getCurrentAutoLoopLengthId() const
{
    for (int id = firstBeatButton; id <= lastBeatButton; ++id)
        if (auto* button = dynamic_cast<OrvaButton*> (elements[(size_t) id]); button != nullptr && button->isHighlighted())
            return (ElementId) id;

    return (ElementId) 0;
}

void OrvanController::setAutoLoop (ElementId id)
{
    // Without a track the click still picks the length, unlit, ready for later.
    if (! hasTrack())
    {
        changeCurrentActiveAutoLoopButton (id, false);
        return;
    }

    const auto* button = getButton (id);

    // Clicking the lit length again ends the loop. With 4 beats running and the position inside, a
    // click on 8 moves only the out point; once the position has left the loop, a new in point is
    // set as well.
    if (autoLoopRunning && button != nullptr && button->getToggleState())
    {
        deck->activateLoop (false, 0);
        autoLoopRunning = false;
    }
    else
    {
        // Inside a running auto-loop a new length keeps its in point.
        if (! (autoLoopRunning && deck->isCurrentPositionInLoop()))
            deck->loopIn (0);

        deck->loopOut (0, getAutoLoopLengthfromId (id));
        autoLoopRunning = true;
    }

    changeCurrentActiveAutoLoopButton (id, autoLoopRunning);

    // The loop lights are read back from the deck after the calls, so they show what it holds and
    // not what was asked for.
    const auto& loop = deck->getLoopConst (0);

    setLit (getButton (LoopOnOff), loop.isActive());
    setLit (getButton (LoopIn), loop.isInSet());
    setLit (getButton (LoopOut), loop.isOutSet());
}

void OrvanController::changeCurrentActiveAutoLoopButton (int id, bool on)
{
    // Stands when the id is not a beat button; as a middle length it leaves both step buttons
    // enabled.
    int current = AutoLoop1;

    for (int k = firstBeatButton; k <= lastBeatButton; ++k)
    {
        auto* button = dynamic_cast<OrvaButton*> (elements[(size_t) k]);

        if (k == id)
        {
            if (button != nullptr)
            {
                button->setHighlighted (true);
                setLit (button, on);
            }

            current = id;
        }
        else if (button != nullptr)
        {
            button->setHighlighted (false);
        }
    }

    // A second pass, because lighting one button of a radio group can switch off another that the
    // first pass has already gone by.
    for (int k = firstBeatButton; k <= lastBeatButton; ++k)
        followToggle (getButton (k));

    // There is nothing shorter than the first length and, below, nothing longer than the last.
    if (auto* shrink = getButton (AutoLoopDecrement))
        shrink->setEnabled (current > firstBeatButton);
    if (auto* extend = getButton (AutoLoopIncrement))
        extend->setEnabled (current < lastBeatButton);
}

// While an auto-loop runs, the change goes through a click on the target button, so setAutoLoop
// resizes the loop. triggerClick is delivered through the message queue, so the loop is still the
// old one when this returns. Otherwise only the selection moves.
void OrvanController::selectAutoLoop (int target)
{
    auto* button = getButton (target);

    if (autoLoopRunning)
    {
        if (button != nullptr)
            button->triggerClick();
    }
    else
    {
        changeCurrentActiveAutoLoopButton (target, button != nullptr && button->getToggleState());
    }
}

void OrvanController::decrementLoop()
{
    const int k = getCurrentAutoLoopLengthId();
    // Wraps from 1/8 to 16; with nothing highlighted it also picks 16.
    const int target = (k == 0 || k == firstBeatButton) ? lastBeatButton : k - 1;
    selectAutoLoop (target);
}

void OrvanController::incrementLoop()
{
    const int k = getCurrentAutoLoopLengthId();
    // Wraps from 16 to 1/8, and starts at 16 when nothing is highlighted.
    const int target = k == 0 ? lastBeatButton : (k == lastBeatButton ? firstBeatButton : k + 1);
    selectAutoLoop (target);
}

void OrvanController::triggerActiveAutoLoopButton()
{
    // The slot test rejects the "none" value 0, which is also a valid index and could hold another
    // button.
    if (auto* button = getButton (getCurrentAutoLoopLengthId()); button != nullptr && isBeatSlot (getCurrentAutoLoopLengthId()))
        button->triggerClick();
}

// Resets only the controller's flag and lights; the deck's loop is not touched.
void OrvanController::resetAutoLoop()
{
    autoLoopRunning = false;
    switchAutoLoopButtonsOff();
}

//==============================================================================
void OrvanController::locate (juce::Button* button)
{
    auto* locator = dynamic_cast<LocatorButton*> (button);

    if (locator == nullptr || ! hasTrack())
        return;

    const int n = locator->getId();

    // An active locator is played from; an inactive one is set instead.
    if (locator->isActive())
    {
        deck->playFromCue (n);
        return;
    }

    // Read before setCuePoint can change it, since the extra notification is meant only for a
    // locator that was not set before.
    const bool wasSet = isLocatorSet (n);
    deck->setCuePoint (n, -1.0);

    if (! wasSet)
        deck->sendCuePositionChange (n);
}

void OrvanController::delocate (int n)
{
    if (! hasTrack())
        return;

    // Clearing a locator at 0 leaves its position parameter as it was, so nothing else tells.
    const bool wasSetAtZero = isLocatorSet (n) && deck->getCue (n) == 0.0;
    deck->resetCuePoint (n);

    if (wasSetAtZero)
        deck->sendCuePositionChange (n);
}

void OrvanController::locatorTriggerDown (LocatorButton* button)
{
    if (button == nullptr || deck == nullptr)
        return;

    locate (button);

    if (! deck->isPlaying() && button->isActive() && ! locatorCuePlaying)
    {
        // Remembers that this press started playback, so releasing a locator on a deck that was
        // already playing does not pause it.
        locatorCuePlaying = true;
        deck->play();
    }
}

void OrvanController::locatorTriggerUp (LocatorButton* button)
{
    if (button == nullptr || deck == nullptr)
        return;

    // Ends playback that lasted only as long as the locator was held, then goes through locate for
    // the same locator again.
    if (button->isActive() && locatorCuePlaying)
    {
        locatorCuePlaying = false;
        deck->pause();
        locate (button);
    }
}

void OrvanController::triggeredDown (juce::Button* button)
{
    if (button == nullptr || deck == nullptr)
        return;

    for (int id = Locator1; id <= Locator3; ++id)
        if (elements[(size_t) id] == button)
        {
            locatorTriggerDown (dynamic_cast<LocatorButton*> (button));
            return;
        }

    if (button == elements[SmartSeekForward])
        deck->smartSeek (false, true, 1.0);
    else if (button == elements[SmartSeekBackward])
        deck->smartSeek (true, true, 1.0);
}

void OrvanController::triggeredUp (juce::Button* button)
{
    if (button == nullptr || deck == nullptr)
        return;

    for (int id = Locator1; id <= Locator3; ++id)
        if (elements[(size_t) id] == button)
        {
            locatorTriggerUp (dynamic_cast<LocatorButton*> (button));
            return;
        }

    if (button == elements[SmartSeekForward] || button == elements[SmartSeekBackward])
        deck->stopSmartSeeking();
}

//==============================================================================
void OrvanController::comboBoxChanged (juce::ComboBox* box)
{
    // The item index is used directly as the range, so the box must list its items in the order of
    // the enum.
    if (box != nullptr && box == elements[PitchRange] && deck != nullptr)
        deck->setPitchRange ((PlayerAudioProcessor::PitchRange) box->getSelectedItemIndex());
}

void OrvanController::selectNextPitchRange()
{
    auto* box = dynamic_cast<juce::ComboBox*> (elements[PitchRange]);

    if (box == nullptr || box->getNumItems() == 0)
        return;

    const int n = box->getNumItems();
    int i = box->getSelectedItemIndex();

    // Looks at the other items once, wrapping after the last and passing over disabled ones; if
    // none is enabled, the selection stays.
    for (int step = 0; step < n - 1; ++step)
    {
        i = (i + 1) % n;

        if (box->isItemEnabled (box->getItemId (i)))
        {
            // Synchronous, so that the deck has its new range when the command returns.
            box->setSelectedItemIndex (i, juce::sendNotificationSync);
            return;
        }
    }
}

void OrvanController::selectPreviousPitchRange()
{
    auto* box = dynamic_cast<juce::ComboBox*> (elements[PitchRange]);

    if (box == nullptr || box->getNumItems() == 0)
        return;

    const int n = box->getNumItems();
    int i = box->getSelectedItemIndex();

    for (int step = 0; step < n; ++step)
    {
        // The added n keeps the index from going negative, because % keeps the sign in C++: from
        // item 0 of 5, -1 becomes 4.
        i = ((i - 1) % n + n) % n;

        if (box->isItemEnabled (box->getItemId (i)))
        {
            box->setSelectedItemIndex (i, juce::sendNotificationSync);
            return;
        }
    }
}
} // namespace orva
