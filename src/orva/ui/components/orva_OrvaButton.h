#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace orva
{
class OrvaButton;

/** Told of an OrvaButton's clicks and notifying state changes. Message thread. */
class OrvaButtonListener
{
public:
    virtual ~OrvaButtonListener() = default;
    /** The framework's over/down state of the button changed. */
    virtual void buttonStateChanged (OrvaButton*) {}
    virtual void buttonClicked (OrvaButton*) = 0;
};

/** A button that cycles through a fixed number of states, with one picture per state
    and mouse situation, a text per state, a lit flag of its own and optional stepping
    by the mouse wheel. The look and feel draws it and tests hits against the opaque
    area of its slot-0 picture. Pictures are ImageRegistry codes, not owned. */
class OrvaButton : public juce::Button
{
public:
    /** Slot of state s (0 to 3) in group g is g x 4 + s. */
    enum ImageId
    {
        normalState0 = 0,       // 0 to 3: neither pressed nor hovered
        downState0 = 4,         // 4 to 7: pressed, not hovered
        overState0 = 8,         // 8 to 11: hovered, not pressed
        downOverState0 = 12,    // 12 to 15: both
        highlightedState0 = 16, // lit, in state 0 and not pressed
        numImageIds = 17
    };

    OrvaButton (const juce::String& name, unsigned int numberOfStates);
    ~OrvaButton() override;

    /** Stores a different state, keeps a two-state button's toggle state with it (the
        framework's listeners hear that), repaints and, with notify, tells the
        OrvaButtonListeners. */
    virtual void setState (unsigned int state, bool notify);
    unsigned int getCurrentState() const noexcept { return currentState; }
    unsigned int getNumberOfStates() const noexcept { return numberOfStates; }
    void setNextState (bool notify);
    void setPreviousState (bool notify);

    /** index < 0: every state; 0: the framework button text; i > 0: state i only. */
    void setButtonText (const juce::String& text, int index);
    juce::String getButtonText (unsigned int index) const;
    juce::String getCurrentButtonText() const;

    void setImage (int slot, juce::int64 code);
    juce::int64 getImageCode (int slot) const { return images[(size_t) slot]; }
    /** The picture the lookup chooses; an invalid image when none (a set slot whose code
        names no picture ends the lookup). */
    juce::Image getButtonImage (unsigned int state, bool over, bool down, bool highlighted) const;
    juce::Image getCurrentImage() const;
    /** 1 + the highest of slots 0 to 3 that is set, 0 when none is. */
    unsigned int numAvailableButtonStates() const;

    void setHighlighted (bool shouldBeLit);
    bool isHighlighted() const noexcept { return highlighted; }
    void setScrollWheelEnabled (bool shouldStep) noexcept { wheelStepping = shouldStep; }

    void addOrvaButtonListener (OrvaButtonListener* listener);
    void removeOrvaButtonListener (OrvaButtonListener* listener);
    void sendStateMessage();
    void sendClickMessage (const juce::ModifierKeys& modifiers);

    const juce::RectangleList<int>& getHitMask() const noexcept { return hitMask; }
    const juce::AffineTransform& getImageTransform() const noexcept { return imageTransform; }
    /** Stored by the look and feel when it draws the picture; hit tests map through it. */
    void setImageTransform (const juce::AffineTransform& t) noexcept { imageTransform = t; }

    bool hitTest (int x, int y) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    void buttonStateChanged() override;

    /** A two-state button whose clicks toggle takes the framework's toggle state, silently. */
    void synchroniseWithToggleState();
    /** Draws through the OrvaLookAndFeel in effect; true when there is one. */
    bool drawWithLookAndFeel (juce::Graphics& g);

private:
    bool isTwoStateToggle() const { return numberOfStates == 2 && getClickingTogglesState(); }

    unsigned int currentState = 0;
    const unsigned int numberOfStates;
    juce::StringArray stateTexts;
    juce::RectangleList<int> hitMask;
    juce::AffineTransform imageTransform;
    std::array<juce::int64, numImageIds> images {};
    bool highlighted = false;
    bool wheelStepping = false;
    // True while setState hands the state to the framework's toggle: the click message
    // this sends carries no modifiers, as a click from a command does.
    bool settingToggleState = false;
    // The buttons of the mouse click being handled: the framework's toggle path reports
    // the click with the modifiers of the moment, once the button is already up.
    juce::ModifierKeys clickModifiers;
    // Listeners hear over/down changes only, not the toggle changes the framework also reports.
    juce::Button::ButtonState lastButtonState = juce::Button::buttonNormal;
    std::vector<OrvaButtonListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaButton)
};
} // namespace orva
