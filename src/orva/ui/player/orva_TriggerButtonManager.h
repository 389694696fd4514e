#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** Told of a hold-to-act button's press and of its release. */
class TriggerButtonListener
{
public:
    virtual ~TriggerButtonListener() = default;
    virtual void triggeredDown (juce::Button* button) = 0;
    virtual void triggeredUp (juce::Button* button) = 0;
};

/** Turns the press and the release of registered buttons into two calls. Owns neither
    the buttons nor the listeners. Message thread only. */
class TriggerButtonManager : public juce::Button::Listener
{
public:
    struct TriggerButton
    {
        juce::Button* button = nullptr;
        bool down = false;
    };

    TriggerButtonManager() = default;
    ~TriggerButtonManager() override = default;

    /** Registers the button; it then clicks at the press. */
    void addTriggerButton (juce::Button* button);
    void removeTriggerButton (juce::Button* button);
    void addTriggerButtonListener (TriggerButtonListener* listener) { listeners.add (listener); }

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button* button) override;
    virtual void sendTriggeredUp (juce::Button* button);
    virtual void sendTriggeredDown (juce::Button* button);

    juce::Array<TriggerButton> triggerButtons;
    juce::Array<TriggerButtonListener*> listeners;
};
} // namespace orva
