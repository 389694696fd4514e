/*
 * Connects the transport widgets to the automatic playlist. The skin makes the widgets, the box
 * takes them into named slots, and the raw pointers kept here serve to tell them apart in the
 * callbacks. Clicks and slider moves go to the model; updateButtonToggleState() brings the model's
 * state back to the buttons. The model is used without a null check, so it must exist and outlive
 * this component.
 */
#include "orva/ui/media/orva_AutoPlaylistComponent.h"

#include "orva/engine/media/orva_AutoPlaylist.h"
#include "orva/ui/media/orva_AutoPlaylistSkin.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"

namespace orva
{
AutoPlaylistComponent::AutoPlaylistComponent (AutoPlaylist* m, AutoPlaylistSkin& skin)
    : model (m), box (BoxBuilder::createAutoPlaylist())
{
    addAndMakeVisible (box.get());

    onOffButton = skin.createOnOffButton();
    previousButton = skin.createPreviousButton();
    playPauseButton = skin.createPlayPauseButton();
    nextButton = skin.createNextButton();
    repeatButton = skin.createRepeatButton();
    shuffleButton = skin.createShuffleButton();
    mixTimeLabel = skin.createMixTimeLabel();
    mixTimeSlider = skin.createMixTimeSlider();

    // Each name must match a slot of the box that BoxBuilder::createAutoPlaylist() builds, or the
    // insertion is refused.
    const std::pair<juce::Component*, const char*> slots[] = {
        { onOffButton, "autoPlayMode" }, { previousButton, "previous" }, { playPauseButton, "playPause" },
        { nextButton, "next" },          { repeatButton, "repeat" },     { shuffleButton, "shuffle" },
        { mixTimeLabel, "fadeLabel" },   { mixTimeSlider, "fadeSlider" }
    };
    for (const auto& [widget, slot] : slots)
        if (! box->insertComponent (widget, slot))
            delete widget; // a slot missing from the box would otherwise leak the widget

    // These buttons flip before buttonClicked() runs, so the toggle state read there is already
    // the new one. Previous and next are plain push buttons.
    for (auto* toggling : { onOffButton, playPauseButton, repeatButton, shuffleButton })
        toggling->setClickingTogglesState (true);
    for (auto* button : { onOffButton, previousButton, playPauseButton, nextButton, repeatButton, shuffleButton })
        button->addListener (this);

    // The model's value is divided by 1000 for the slider: 5000 shows as 5. Setting it silently,
    // before listening starts, keeps the initial value from being written back to the model.
    mixTimeSlider->setValue (model->getMixTime() / 1000, juce::dontSendNotification);
    mixTimeSlider->addListener (this);
    mixTimeSlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::black);
    mixTimeSlider->setColour (juce::Slider::textBoxTextColourId, ksOrange());
}

AutoPlaylistComponent::~AutoPlaylistComponent()
{
    // The listeners and the look-and-feel are detached while the widgets still exist; resetting
    // the box comes last because it destroys them.
    for (auto* button : { onOffButton, previousButton, playPauseButton, nextButton, repeatButton, shuffleButton })
        button->removeListener (this);
    mixTimeSlider->removeListener (this);
    mixTimeSlider->setLookAndFeel (nullptr);
    box.reset();
}

void AutoPlaylistComponent::play (int row) { model->play (row); }

void AutoPlaylistComponent::mediaPlayedChangedPosition (int row) { model->mediaPlayedChangedPosition (row); }

void AutoPlaylistComponent::updateButtonToggleState()
{
    // No notification is sent, since one would enter buttonClicked() and command the model again.
    onOffButton->setToggleState (model->isActive(), juce::dontSendNotification);
    const auto state = model->getAutoPlaylistState();
    // States 0, 1 and 3 show the button as on; any other state shows it as off.
    playPauseButton->setToggleState (state == 0 || state == 1 || state == 3, juce::dontSendNotification);
}

void AutoPlaylistComponent::updateShuffleButton (bool on)
{
    shuffleButton->setToggleState (on, juce::dontSendNotification);
}

// Reads the button, not the model, so the answer is what the user sees.
bool AutoPlaylistComponent::isShuffleActive() const { return shuffleButton->getToggleState(); }

void AutoPlaylistComponent::resized() { box->setBounds (getLocalBounds()); }

void AutoPlaylistComponent::buttonClicked (juce::Button* button)
{
    if (button == playPauseButton)
    {
        // With no elements the model is not asked to play, and the toggle made by the click is
        // taken back.
        if (model->getNumElements() == 0)
            playPauseButton->setToggleState (false, juce::dontSendNotification);
        else if (playPauseButton->getToggleState())
            model->play (selectedRow);
        else
            model->stop();
    }
    else if (button == repeatButton)
        model->setRepeatMode (button->getToggleState());
    else if (button == shuffleButton)
        model->setShuffleMode (button->getToggleState());
    else if (button == onOffButton)
        model->setOnOffMode (button->getToggleState());
    else if (model->isValid())
    {
        if (button == previousButton)
            model->playPreviousTrack();
        else if (button == nextButton)
            model->playNextTrack (false);
    }

    // A refused play (crossfading, a missing file) must not stay shown as playing.
    if (button == playPauseButton || button == onOffButton)
        updateButtonToggleState();
}

void AutoPlaylistComponent::sliderValueChanged (juce::Slider* slider)
{
    // The value goes out in the slider's own unit, rounded to a whole number: 4.6 is passed as 5.
    if (slider == mixTimeSlider)
        model->setMixTime (juce::roundToInt (slider->getValue()));
}
} // namespace orva
