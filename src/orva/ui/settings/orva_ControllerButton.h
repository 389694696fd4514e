#pragma once

#include "orva/midi/orva_MidiControllersMappings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace orva
{
/** The picture of a controller with one built-in layout. It never writes a setting: the
    MIDI page reads its layout when it is clicked and sets its toggle state. Radio
    group 17; a click does not toggle it. */
class ControllerButton : public juce::ImageButton
{
public:
    using MidiController = MidiControllersMappings::MidiController;

    ControllerButton (const juce::String& name, MidiController layout, juce::Image* picture);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    virtual MidiController getMidiControllerId() const { return layout; }

private:
    MidiController layout;
};

/** A controller whose layout depends on its firmware, chosen in the list on top. */
class FirmwareControllerButton : public ControllerButton
{
public:
    FirmwareControllerButton (const juce::String& name, std::vector<MidiController>& layouts, juce::StringArray& names,
                              juce::Image* picture);
    ~FirmwareControllerButton() override;

    void resized() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    /** The layout of the firmware selected in the list. */
    MidiController getMidiControllerId() const override;

    juce::ComboBox& getFirmwareList() noexcept { return firmwares; }
    void selectLayout (MidiController layout);

private:
    juce::ComboBox firmwares;
    std::vector<MidiController> layouts;
};

/** A controller that drives deck A, the focused deck or deck B: its picture is split into
    three halves, of which at most one is on (radio group 18). Clicking a half clicks the
    whole button afterwards, the half being on by then. */
class PlayerControllerButton : public juce::Button, public juce::Button::Listener
{
public:
    using MidiController = MidiControllersMappings::MidiController;

    class PlayerControllerHalfButton : public juce::Button
    {
    public:
        explicit PlayerControllerHalfButton (const juce::String& name);
        void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    };

    PlayerControllerButton (const juce::String& name, MidiController deckA, MidiController focus, MidiController deckB,
                            juce::Image* picture);
    ~PlayerControllerButton() override;

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void buttonClicked (juce::Button* half) override;

    /** The "PLAYER A" layout when that half is on, else "PLAYER B" when on, else "FOCUS". */
    MidiController getMidiControllerId() const;
    /** Any half is on. */
    bool getToggleState() const;
    void setStates (bool deckA, bool focus, bool deckB, bool notify);

    PlayerControllerHalfButton& getHalf (int index) noexcept { return index == 0 ? deckAHalf : (index == 1 ? focusHalf : deckBHalf); }

private:
    PlayerControllerHalfButton deckAHalf { "PLAYER A" };
    PlayerControllerHalfButton focusHalf { "FOCUS" };
    PlayerControllerHalfButton deckBHalf { "PLAYER B" };
    MidiController deckALayout, focusLayout, deckBLayout;
    juce::Image picture;
};
} // namespace orva
