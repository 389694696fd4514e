/*
 * Paints controller pictures as buttons and tells which MIDI layout each stands for. The plain
 * button has one fixed layout, the firmware variant looks its layout up by list index, and the
 * three-part variant goes by the half that is on. Clicking a half turns it on first and then posts
 * a click of the whole button, so a listener that asks for the layout at that moment gets the new
 * one.
 */
#include "orva/ui/settings/orva_ControllerButton.h"

namespace orva
{
namespace
{
void drawNameBar (juce::Graphics& g, const juce::String& name, juce::Rectangle<int> area)
{
    g.setColour (juce::Colours::lightgrey.withAlpha (0.9f));
    g.fillRect (area);
    g.setColour (juce::Colours::black);
    g.drawText (name, area, juce::Justification::centred, true);
}
} // namespace

ControllerButton::ControllerButton (const juce::String& name, MidiController controllerLayout, juce::Image* picture)
    : juce::ImageButton (name), layout (controllerLayout)
{
    setRadioGroupId (17);
    const auto image = picture != nullptr ? *picture : juce::Image();
    // The button keeps its size and the picture is scaled into it with its proportions kept. The
    // normal, hovered and pressed states share one image and differ only in the overlay colour;
    // the final 0 makes the whole rectangle clickable, even where the picture is transparent.
    setImages (false, true, true,
               image, 1.0f, juce::Colours::transparentWhite,
               image, 1.0f, juce::Colours::lightgrey.withAlpha (0.5f),
               image, 1.0f, juce::Colours::lightgrey.withAlpha (0.125f),
               0.0f);
}

void ControllerButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    if (getToggleState())
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::lightgrey.brighter (0.2f), 0.0f, 0.0f,
                                                 juce::Colours::lightgrey.darker (0.5f), 0.0f, (float) h, false));
        g.fillAll();
        g.setColour (juce::Colours::red);
        g.drawRect (0, 0, w, h, 2);
        // An on picture shows pressed, or hovered while the mouse is over it.
        isButtonDown = ! isMouseOver;
    }

    {
        // The clip keeps the picture clear of the 2 pixel red frame. It has to end before the name
        // bar is drawn, because the bar reaches down to h - 2 and the clip only to h - 4.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (4, 4, w - 8, h - 8);
        juce::ImageButton::paintButton (g, isMouseOver, isButtonDown);
    }

    drawNameBar (g, getName(), { 4, h - 20, w - 8, 18 });
}

//==============================================================================
FirmwareControllerButton::FirmwareControllerButton (const juce::String& name, std::vector<MidiController>& firmwareLayouts,
                                                    juce::StringArray& names, juce::Image* picture)
    : ControllerButton (name, MidiController::NoController, picture), firmwares ("FirmwaresComboBox"), layouts (firmwareLayouts)
{
    addAndMakeVisible (firmwares);
    // The selection is read by index and not by id, so the names must come in the same order as
    // the layouts.
    for (const auto& text : names)
        firmwares.addItem (text, text.hashCode());
    firmwares.setSelectedItemIndex (0, juce::dontSendNotification);
}

FirmwareControllerButton::~FirmwareControllerButton()
{
    removeAllChildren();
}

void FirmwareControllerButton::resized()
{
    ControllerButton::resized();
    firmwares.setBounds (4, 4, getWidth() - 8, 15);
}

void FirmwareControllerButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    ControllerButton::paintButton (g, isMouseOver, isButtonDown);
}

FirmwareControllerButton::MidiController FirmwareControllerButton::getMidiControllerId() const
{
    const int index = firmwares.getSelectedItemIndex();
    // With nothing selected the index is -1, which gives NoController, as does a name beyond the
    // last layout: with three names and two layouts, the third name has none.
    return index >= 0 && index < (int) layouts.size() ? layouts[(size_t) index] : MidiController::NoController;
}

void FirmwareControllerButton::selectLayout (MidiController layout)
{
    // A layout that is not in the vector selects the first firmware. Listeners are not told in
    // either case.
    const auto found = std::find (layouts.begin(), layouts.end(), layout);
    firmwares.setSelectedItemIndex (found != layouts.end() ? (int) (found - layouts.begin()) : 0, juce::dontSendNotification);
}

//==============================================================================
PlayerControllerButton::PlayerControllerHalfButton::PlayerControllerHalfButton (const juce::String& name) : juce::Button (name)
{
    // A radio group works among the children of one parent, so the halves of another controller
    // keep their state. Within a group, a click on a half that is already on leaves it on.
    setRadioGroupId (18);
    setClickingTogglesState (true);
}

void PlayerControllerButton::PlayerControllerHalfButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    // Hovering wins over the on state, so an on half shows the stronger tint under the mouse and
    // the fainter one otherwise. A pressed half that is off gets no tint.
    if (isMouseOver && ! isButtonDown)
    {
        g.setColour (juce::Colours::lightgrey.withAlpha (0.5f));
        g.fillAll();
    }
    else if (getToggleState())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha (0.125f));
        g.fillAll();
    }

    // The name sits in the middle third of the height and the middle two thirds of the width: a
    // half of 180 by 60 gives a = 30 and b = 20, so a bar of 120 by 20 at (30, 20) with a font
    // height of 10.
    const int a = w / 6, b = h / 3;
    g.setColour (juce::Colours::lightgrey.withAlpha (0.9f));
    g.fillRect (a, b, 4 * a, b);
    g.setColour (juce::Colours::red);
    g.setFont (juce::Font ((float) b * 0.5f, juce::Font::bold));
    g.drawFittedText (getName(), a, b, 4 * a, b, juce::Justification::centred, 1, 0.7f);

    if (getToggleState())
        g.drawRect (0, 0, w, h, 2);
}

PlayerControllerButton::PlayerControllerButton (const juce::String& name, MidiController deckA, MidiController focus,
                                                MidiController deckB, juce::Image* image)
    : juce::Button (name), deckALayout (deckA), focusLayout (focus), deckBLayout (deckB)
{
    setRadioGroupId (17);
    if (image != nullptr)
        picture = *image;
    for (auto* half : { &deckAHalf, &focusHalf, &deckBHalf })
    {
        addAndMakeVisible (half);
        half->addListener (this);
    }
}

PlayerControllerButton::~PlayerControllerButton()
{
    for (auto* half : { &deckAHalf, &focusHalf, &deckBHalf })
        half->removeListener (this);
    removeAllChildren();
}

void PlayerControllerButton::resized()
{
    // The lowest 20 pixels stay free for the name bar: a height of 200 gives three halves of 60,
    // ending at 180.
    const int h = (getHeight() - 20) / 3;
    deckAHalf.setBounds (0, 0, getWidth(), h);
    focusHalf.setBounds (0, h, getWidth(), h);
    deckBHalf.setBounds (0, 2 * h, getWidth(), h);
}

void PlayerControllerButton::paintButton (juce::Graphics& g, bool, bool)
{
    // An image that was null at construction leaves the picture invalid. Returning here also keeps
    // the ratio below from dividing by a picture width of 0.
    if (! picture.isValid())
        return;

    const int w = getWidth(), h = getHeight();
    // Both ratios are height over width, and the larger one decides which side fills the button.
    // In a 200 by 200 button, a 200 by 400 picture has r = 2 against b = 1 and is drawn 100 wide
    // at x = 50; a 400 by 200 picture has r = 0.5 and is drawn 100 high at y = 50.
    const double r = (double) picture.getHeight() / (double) picture.getWidth();
    const double b = (double) h / (double) w;
    if (r > b)
    {
        const int width = juce::roundToInt (h / r);
        g.drawImage (picture, (w - width) / 2, 0, width, h, 0, 0, picture.getWidth(), picture.getHeight());
    }
    else
    {
        const int height = juce::roundToInt (w * r);
        g.drawImage (picture, 0, (h - height) / 2, w, height, 0, 0, picture.getWidth(), picture.getHeight());
    }
}

void PlayerControllerButton::paintOverChildren (juce::Graphics& g)
{
    drawNameBar (g, getName(), { 0, getHeight() - 20, getWidth(), 20 });
}

void PlayerControllerButton::buttonClicked (juce::Button* half)
{
    // The half the radio group turns off reports a click too: only the one turned on
    // (or clicked while on) stands for the user's click. The framework posts the click
    // of the whole and delivers it later.
    if (half->getToggleState())
        triggerClick();
}

PlayerControllerButton::MidiController PlayerControllerButton::getMidiControllerId() const
{
    if (deckAHalf.getToggleState())
        return deckALayout;
    if (deckBHalf.getToggleState())
        return deckBLayout;
    // This is also the answer when no half is on; getToggleState() tells the two cases apart.
    return focusLayout;
}

// The framework's method of the same name is not virtual, so a call through a juce::Button pointer
// or reference reads the whole button's own flag instead of the halves.
bool PlayerControllerButton::getToggleState() const
{
    return deckAHalf.getToggleState() || focusHalf.getToggleState() || deckBHalf.getToggleState();
}

void PlayerControllerButton::setStates (bool deckA, bool focus, bool deckB, bool notify)
{
    const auto notification = notify ? juce::sendNotification : juce::dontSendNotification;
    // Turning a half on turns the others in its group off, so if two arguments are true the later
    // one wins. With notify, a half that goes on reaches buttonClicked() and clicks the whole
    // button, just as the user would.
    deckAHalf.setToggleState (deckA, notification);
    focusHalf.setToggleState (focus, notification);
    deckBHalf.setToggleState (deckB, notification);
}
} // namespace orva
