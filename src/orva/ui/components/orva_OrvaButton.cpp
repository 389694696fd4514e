/*
 * Extends the framework's button to several states, each with its own text and pictures. A click,
 * a wheel step or a direct call changes currentState; with two states the framework's toggle flag
 * is kept in step with it, and painting first picks up a flag that was changed from outside.
 * Listeners hear of clicks and of up, over and down changes through separate messages. Drawing and
 * hit testing go to the application's look and feel when there is one, otherwise to the
 * framework's.
 */
#include "orva/ui/components/orva_OrvaButton.h"

#include <algorithm>

#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
OrvaButton::OrvaButton (const juce::String& name, unsigned int numStates)
    : juce::Button (name), numberOfStates (numStates)
{
    // State 0 uses the framework's own button text, so this list holds states 1 upwards, each at
    // its number less one.
    for (unsigned int i = 1; i < numberOfStates; ++i)
        stateTexts.add ({});
    setButtonText (name, -1);
}

OrvaButton::~OrvaButton() = default;

void OrvaButton::setState (unsigned int state, bool notify)
{
    if (state == currentState)
        return;

    // Stored before the toggle changes, because the notification can re-enter clicked(), which
    // must then find both already equal.
    currentState = state;

    if (numberOfStates == 2)
    {
        // While this flag is set, clicked() drops the modifiers, so the nested click neither steps
        // the state again nor tells the listeners a second time.
        const juce::ScopedValueSetter<bool> flagless (settingToggleState, true);
        setToggleState (state != 0, notify ? juce::sendNotification : juce::dontSendNotification);
    }

    repaint();

    if (notify)
        sendClickMessage ({});
}

void OrvaButton::setNextState (bool notify)
{
    if (numberOfStates > 0)
        setState ((currentState + 1) % numberOfStates, notify);
}

void OrvaButton::setPreviousState (bool notify)
{
    // Adding the count first keeps the unsigned sum from wrapping below zero: with three states, 0
    // goes to (3 + 0 - 1) % 3 = 2.
    if (numberOfStates > 0)
        setState ((numberOfStates + currentState - 1) % numberOfStates, notify);
}

void OrvaButton::setButtonText (const juce::String& text, int index)
{
    // A negative index sets the text of all states, and an index past the last state is ignored.
    if (index < 0)
    {
        for (auto& t : stateTexts)
            t = text;
        juce::Button::setButtonText (text);
    }
    else if (index == 0)
    {
        juce::Button::setButtonText (text);
    }
    else if (index - 1 < stateTexts.size())
    {
        stateTexts.set (index - 1, text);
    }
}

juce::String OrvaButton::getButtonText (unsigned int index) const
{
    if (index == 0)
        return juce::Button::getButtonText();
    return stateTexts[(int) index - 1];
}

juce::String OrvaButton::getCurrentButtonText() const
{
    return getButtonText (currentState);
}

void OrvaButton::setImage (int slot, juce::int64 code)
{
    const auto previous = images[(size_t) slot];
    images[(size_t) slot] = code;

    const auto image = ImageRegistry::find (code);
    // Two codes can name the same picture, so the pictures are compared and not the codes. Filling
    // an empty slot asks for no repaint here.
    if (previous != 0 && ImageRegistry::find (previous) != image)
        repaint();

    if (slot == normalState0)
    {
        // Only the normal picture of state 0 shapes the mask. Clearing first leaves it empty when
        // the code names no picture.
        hitMask.clear();
        if (image.isValid())
            image.createSolidAreaMask (hitMask, 0.1f);
    }
}

unsigned int OrvaButton::numAvailableButtonStates() const
{
    // The highest filled slot decides, so gaps count too: with slots 0 and 2 set the result is 3.
    for (int s = 3; s >= 0; --s)
        if (images[(size_t) s] != 0)
            return (unsigned int) s + 1;
    return 0;
}

juce::Image OrvaButton::getButtonImage (unsigned int state, bool over, bool down, bool lit) const
{
    // A state beyond the available pictures has none of its own and falls back to those of state
    // 0. With only slot 0 set, state 1 is not its own, so its slots become -1 and are skipped.
    const bool own = state < numAvailableButtonStates();
    const int s = (int) state;

    // The first set slot decides, even when its code names no picture.
    auto first = [this] (std::initializer_list<int> slots) -> std::pair<bool, juce::Image>
    {
        for (const int slot : slots)
            if (slot >= 0 && images[(size_t) slot] != 0)
                return { true, ImageRegistry::find (images[(size_t) slot]) };
        return { false, {} };
    };
    auto ifOwn = [own] (int slot) { return own ? slot : -1; };

    // Highlighting affects state 0 alone, and a press overrides it.
    if (lit && state == 0 && ! down)
        if (auto [found, image] = first ({ highlightedState0, normalState0 }); found)
            return image;

    if (! down && ! over)
        return first ({ ifOwn (s), normalState0 }).second;
    if (over && ! down)
        return first ({ ifOwn (overState0 + s), ifOwn (s), overState0, normalState0 }).second;
    // The state's own normal picture comes before state 0's pressed one, so a press never makes
    // the button look like another state.
    if (down && ! over)
        return first ({ ifOwn (downState0 + s), ifOwn (s), downState0, normalState0 }).second;
    return first ({ ifOwn (downOverState0 + s), ifOwn (downState0 + s), ifOwn (s), downOverState0, normalState0 }).second;
}

juce::Image OrvaButton::getCurrentImage() const
{
    return getButtonImage (currentState, isOver(), isDown(), highlighted);
}

void OrvaButton::setHighlighted (bool shouldBeLit)
{
    if (highlighted == shouldBeLit)
        return;
    highlighted = shouldBeLit;
    repaint();
}

void OrvaButton::addOrvaButtonListener (OrvaButtonListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void OrvaButton::removeOrvaButtonListener (OrvaButtonListener* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase (found);
}

void OrvaButton::sendStateMessage()
{
    // A copy: a listener may remove itself while being told.
    const auto toTell = listeners;
    for (auto* l : toTell)
        l->buttonStateChanged (this);
}

void OrvaButton::sendClickMessage (const juce::ModifierKeys&)
{
    // Copied for the same reason as in sendStateMessage: the list may change during the calls.
    const auto toTell = listeners;
    for (auto* l : toTell)
        l->buttonClicked (this);
}

bool OrvaButton::hitTest (int x, int y)
{
    if (auto* lf = getOrvaLookAndFeel (*this))
        return lf->orvaButtonHitTest (*this, x, y);
    return juce::Button::hitTest (x, y);
}

void OrvaButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Off: the movement is swallowed, not passed to the parent.
    if (! wheelStepping)
        return;

    if (wheel.deltaY > 0.0f)
        setNextState (true);
    else
        setPreviousState (true);
}

void OrvaButton::clicked (const juce::ModifierKeys& modifiers)
{
    juce::Button::clicked (modifiers);

    if (isTwoStateToggle())
    {
        // The framework has already flipped its flag by now, so the state merely follows it, and
        // buttonClicked of our own listeners is not called on this path.
        synchroniseWithToggleState();
        return;
    }

    // When the framework toggles by itself it passes the current modifiers, which no longer hold
    // the released mouse button; clickModifiers, kept by mouseUp, supplies it.
    auto mods = settingToggleState ? juce::ModifierKeys() : modifiers;
    if (! settingToggleState && mods.getRawFlags() == 0)
        mods = clickModifiers;
    // A click from a command or MIDI carries no flag: it steps nothing and tells nobody
    // here; the framework's own button listeners still hear it.
    if (mods.getRawFlags() == 0)
        return;

    if (getClickingTogglesState())
    {
        // The steps are silent because the message below tells the listeners once. With three
        // states, a left click takes 2 to 0 and a right click takes 2 to 1. Left is tested first,
        // so with Ctrl held it still steps forward.
        if (mods.isLeftButtonDown())
            setNextState (false);
        else if (mods.isRightButtonDown() || mods.isCtrlDown())
            setPreviousState (false);
    }

    sendClickMessage (mods);
}

void OrvaButton::mouseUp (const juce::MouseEvent& e)
{
    // Held only during the framework's handling of the release, so that clicks from elsewhere find
    // no stale modifiers.
    const juce::ScopedValueSetter<juce::ModifierKeys> click (clickModifiers, e.mods);
    juce::Button::mouseUp (e);
}

void OrvaButton::buttonStateChanged()
{
    juce::Button::buttonStateChanged();
    // Repeated calls with the same up, over or down state are dropped.
    if (getState() == lastButtonState)
        return;
    lastButtonState = getState();
    sendStateMessage();
}

void OrvaButton::synchroniseWithToggleState()
{
    if (isTwoStateToggle())
    {
        const unsigned int toggled = getToggleState() ? 1u : 0u;
        if (toggled != currentState)
        {
            const juce::ScopedValueSetter<bool> flagless (settingToggleState, true);
            // Without notification, since painting also comes through here and must not look like
            // a click.
            setState (toggled, false);
        }
    }
}

bool OrvaButton::drawWithLookAndFeel (juce::Graphics& g)
{
    auto* lf = getOrvaLookAndFeel (*this);
    if (lf == nullptr)
        return false;
    lf->drawOrvaButton (g, *this);
    return true;
}

void OrvaButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    // Must come before drawing, or the picture and text of the old state would be shown.
    synchroniseWithToggleState();

    if (! drawWithLookAndFeel (g))
        getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId),
                                               isMouseOverButton, isButtonDown);
}
} // namespace orva
