/*
 * Shows the preview player's state and turns clicks and drags into calls on it. The constructor
 * sets the controls from the player's current gain and playing state; after that the player
 * reports through `updateRelativePosition`, which moves the seek thumb and refreshes the button.
 * Clicks and reports both go through `showPlayingState` for the button's look. The previewer's
 * meter and the fast blinker hold pointers into this strip, so the destructor cuts both links
 * before the members go.
 */
#include "orva/ui/media/orva_PreviewComponent.h"

#include <cmath>

#include "OrvaImages.h"
#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"
#include "orva/ui/utility/orva_Blinker.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

namespace orva
{
namespace
{
    juce::Image resourceImage (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

    juce::Font boldItalic (float height)
    {
        juce::Font font (height, juce::Font::bold | juce::Font::italic);
        // DejaVu Sans calls its slanted bold "Bold Oblique": asked for "Bold Italic", the
        // framework's font matching falls back to the upright regular face.
        if (auto typeface = font.getTypefacePtr())
        {
            // The resolved typeface gives the real family name, where the font itself may hold
            // just a placeholder for the default sans serif.
            const auto styles = juce::Font::findAllTypefaceStyles (typeface->getName());
            if (! styles.contains ("Bold Italic") && styles.contains ("Bold Oblique"))
                font.setTypefaceStyle ("Bold Oblique");
        }
        return font;
    }

    void setImages (OrvaButton& button, const char* data, int size, std::initializer_list<int> slots)
    {
        const auto code = ImageRegistry::store (resourceImage (data, size));
        for (const int slot : slots)
            button.setImage (slot, code);
    }
} // namespace

PreviewComponent::PreviewComponent (PreviewPlayer* player, bool ownsPlayer)
    : previewPlayer (player), ownsPreviewPlayer (ownsPlayer)
{
    if (previewPlayer != nullptr)
        previewPlayer->addListener (this);

    // A name, not a caption: shown as written in every language.
    titleLabel.setFont (boldItalic (12.0f));
    addAndMakeVisible (titleLabel);

    onOffButton.setClickingTogglesState (true);
    onOffButton.setTooltip ("Preview ON/OFF");
    onOffButton.setColour (juce::TooltipWindow::textColourId, ksOrange());
    // Slots count up by state from each base, so `normalState0 + 2` is the second blink phase.
    // Pressed slots show the other state's picture: an off button held down looks on, and an on
    // button held under the mouse looks off.
    setImages (onOffButton, OrvaResources::preview_play_pause_off_png, OrvaResources::preview_play_pause_off_pngSize, { OrvaButton::normalState0 });
    setImages (onOffButton, OrvaResources::preview_play_pause_on_png, OrvaResources::preview_play_pause_on_pngSize, { OrvaButton::normalState0 + 1, OrvaButton::downState0 });
    setImages (onOffButton, OrvaResources::preview_play_pause_overon_png, OrvaResources::preview_play_pause_overon_pngSize,
               { OrvaButton::normalState0 + 2, OrvaButton::overState0 + 1, OrvaButton::downOverState0 });
    setImages (onOffButton, OrvaResources::preview_play_pause_overoff_png, OrvaResources::preview_play_pause_overoff_pngSize, { OrvaButton::overState0, OrvaButton::downOverState0 + 1 });
    onOffButton.addOrvaButtonListener (this);
    addAndMakeVisible (onOffButton);

    seekSlider.setTooltip ("Seek");
    seekSlider.setName ("Seek");
    // The seek is done in `sliderDragEnded`, so the values passed during a drag need no
    // notification.
    seekSlider.setChangeNotificationOnlyOnRelease (true);
    seekSlider.setReversed (true);
    seekSlider.addListener (this);
    seekSlider.setSliderStyle (juce::Slider::LinearVertical);
    seekSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible (seekSlider);

    auto* meterLook = new OrvaLookAndFeelDeletedAtShutdown();
    meterLook->setColour (OrvaLookAndFeel::vuMeterTopColourId, ksOrange().brighter (0.5f));
    meterLook->setColour (OrvaLookAndFeel::vuMeterQuarterColourId, ksOrange());
    meterLook->setColour (OrvaLookAndFeel::vuMeterBottomColourId, ksOrange().darker (1.0f));
    vuMeter.setLookAndFeel (meterLook);
    vuMeter.setName ("previewVuMeter");
    addAndMakeVisible (vuMeter);
    if (previewPlayer != nullptr)
        previewPlayer->getPreviewer().getVuMeterAudioProcessor().setDisplay (&vuMeter);

    gainKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    gainKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    gainKnob.addListener (this);
    // The knob runs from 0 to 1 for a gain of 0 to 2, so its double-click value 0.5 is unity gain.
    // The range is set before the value, which the slider would otherwise fit to its default
    // range.
    gainKnob.setRange (0.0, 1.0, 0.01);
    gainKnob.setDoubleClickReturnValue (true, 0.5);
    // The inverse of `sliderValueChanged`: a gain of 1.4 puts the knob at 0.7. The notification
    // arrives later, on the message thread.
    if (previewPlayer != nullptr)
        gainKnob.setValue (previewPlayer->getPreviewer().getGainStageAudioProcessor().getGain() / 2.0, juce::sendNotificationAsync);
    gainKnob.setTooltip ("Preview Gain");
    addAndMakeVisible (gainKnob);

    auto* sliderLook = new OrvaLookAndFeelDeletedAtShutdown();
    sliderLook->setColour (OrvaLookAndFeel::rotaryValueArcColourId, ksOrange());
    sliderLook->setRotarySliderImages (resourceImage (OrvaResources::master_knob_png, OrvaResources::master_knob_pngSize), 39, false);
    sliderLook->setImage (OrvaLookAndFeel::rotarySliderMask, resourceImage (OrvaResources::master_mask_png, OrvaResources::master_mask_pngSize));
    sliderLook->setImage (OrvaLookAndFeel::verticalSliderBackground, resourceImage (OrvaResources::preview_playbar_png, OrvaResources::preview_playbar_pngSize));
    sliderLook->setImage (OrvaLookAndFeel::verticalSliderThumbOver,
                          resourceImage (OrvaResources::preview_playbar_mobile_on_png, OrvaResources::preview_playbar_mobile_on_pngSize));
    sliderLook->setImage (OrvaLookAndFeel::verticalSliderThumb,
                          resourceImage (OrvaResources::preview_playbar_mobile_off_png, OrvaResources::preview_playbar_mobile_off_pngSize));
    sliderLook->setColour (juce::TooltipWindow::textColourId, ksOrange());
    gainKnob.setLookAndFeel (sliderLook);
    seekSlider.setLookAndFeel (sliderLook);
    setColour (juce::TooltipWindow::textColourId, ksOrange());

    // The player may already be playing when the strip is made.
    if (previewPlayer != nullptr)
        showPlayingState (previewPlayer->getPreviewer().isPlaying(), previewPlayer->isOn());
}

PreviewComponent::~PreviewComponent()
{
    // setDisplay takes AudioIO's lock: once it returns no block pushes to the meter below.
    if (previewPlayer != nullptr)
    {
        previewPlayer->getPreviewer().getVuMeterAudioProcessor().setDisplay (nullptr);
        previewPlayer->removeListener (this);
    }

    onOffButton.removeOrvaButtonListener (this);
    seekSlider.removeListener (this);
    gainKnob.removeListener (this);
    // The blinker is given a pointer to `onOffBlinker` in `showPlayingState` and must drop it
    // before that member goes.
    onOffBlinker.stopBlinking();

    // The look and feels outlive the widgets; they go at the framework's shutdown.
    vuMeter.setLookAndFeel (nullptr);
    gainKnob.setLookAndFeel (nullptr);
    seekSlider.setLookAndFeel (nullptr);

    // Comes last, as the detaching above still needs the player.
    if (ownsPreviewPlayer)
        delete previewPlayer;
}

void PreviewComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::darkgrey, 0.0f, 0.0f, ksBlack(), (float) getWidth(), 0.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::black);
    g.drawVerticalLine (0, 0.0f, (float) getHeight());
}

void PreviewComponent::resized()
{
    // The 110 is the 106 above the meter plus a margin of 4 below, and the 32 is 28 on the left
    // plus 4 on the right: a strip of 60 by 300 gives a seek bar of 28 by 190.
    const int w = getWidth(), h = getHeight();
    titleLabel.setBounds (4, 4, w - 8, 20);
    gainKnob.setBounds (w / 2 - 20, 28, 40, 40);
    onOffButton.setBounds (4, 72, 50, 30);
    vuMeter.setBounds (4, 106, 20, h - 110);
    seekSlider.setBounds (28, 106, w - 32, h - 110);
}

void PreviewComponent::buttonClicked (OrvaButton* button)
{
    if (button != &onOffButton || previewPlayer == nullptr)
        return;

    if (onOffButton.getCurrentState() == 1)
        previewPlayer->play();
    else
        previewPlayer->switchOff(); // clears the play request and stops the transport

    // The player's answer decides the look, not the click: if it is on but not yet playing, the
    // button shows on without blinking.
    showPlayingState (previewPlayer->getPreviewer().isPlaying(), previewPlayer->isOn());
}

void PreviewComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &gainKnob || previewPlayer == nullptr)
        return;

    previewPlayer->getPreviewer().getGainStageAudioProcessor().internalSetGain (static_cast<float> (2.0 * gainKnob.getValue()));
}

void PreviewComponent::sliderDragStarted (juce::Slider* slider)
{
    if (slider != &seekSlider || previewPlayer == nullptr)
        return;

    // Silent while the bar moves: the position reports stop, and the thumb is the user's.
    if (! previewPlayer->getPreviewer().getMutingAudioProcessor().isMuted())
        setMuted (true);
}

void PreviewComponent::sliderDragEnded (juce::Slider* slider)
{
    if (slider != &seekSlider || previewPlayer == nullptr)
        return;

    auto& previewer = previewPlayer->getPreviewer();
    const double range = seekSlider.getMaximum() - seekSlider.getMinimum();
    // An empty range would divide by zero, so it seeks to the start. The seek comes before
    // unmuting, so the sound is not turned back on at the old position.
    previewer.setStartPosition (range > 0.0 ? seekSlider.getValue() / range : 0.0);

    if (previewer.getMutingAudioProcessor().isMuted())
        setMuted (false);
}

void PreviewComponent::updateRelativePosition (double relativePosition, bool on, bool playing)
{
    // With a range of 0 to 10, a position of 0.25 puts the thumb at 2.5. Without a notification,
    // the report does not come back to the listeners as a change made by the user.
    const double minimum = seekSlider.getMinimum();
    seekSlider.setValue (minimum + (seekSlider.getMaximum() - minimum) * relativePosition, juce::dontSendNotification);
    // The flags change places here: reports give `on` first, `showPlayingState` takes `playing`
    // first.
    showPlayingState (playing, on);
}

void PreviewComponent::showPlayingState (bool playing, bool on)
{
    if (playing)
    {
        // While playing, the blinker sets the button's state, so `on` is not looked at. If there
        // is no blinker, the button keeps the state it has.
        if (auto* blinker = FastBlinker::getInstance())
            blinker->startBlinking (&onOffBlinker);
        return;
    }

    // Blinking stops first, or its next phase would overwrite the state set here.
    onOffBlinker.stopBlinking();
    onOffButton.setState (on ? 1u : 0u, false);
}

// Works on the gain inside the muting processor, 0 or 1, and so leaves the knob's gain alone.
// Callers must have checked the player for null. The gain is set before the messages go out, so a
// listener that asks on receipt finds the new value.
void PreviewComponent::setMuted (bool muted)
{
    auto& previewer = previewPlayer->getPreviewer();
    auto& mute = previewer.getMutingAudioProcessor();
    mute.getVolumeStageAudioProcessor().getGainStageAudioProcessor().internalSetGain (muted ? 0.0f : 1.0f);
    mute.sendChangeMessage();
    previewer.sendChangeMessage();
}
} // namespace orva
