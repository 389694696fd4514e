#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/engine/player/orva_PreviewPlayer.h"
#include "orva/ui/components/orva_BlinkingButton.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/components/orva_ReversibleSlider.h"
#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"

namespace orva
{
/** The media rack's narrow preview strip: pre-listening to the focused track on the cue
    output. A "Preview" title, an ON/OFF button, a gain knob, the previewer's stereo meter
    and a vertical seek bar. It is a view of the preview player and its previewer and
    keeps no playback state of its own.

    The ON/OFF button has three states: 0 off, 1 on, and 2, the second phase of its
    blinking while the previewer plays (the fast blinker switches it between 1 and 2).
    Dragging the seek bar mutes the preview; the release seeks and unmutes.

    Message thread only: gain, mute, play request and position are read by the audio
    thread at its next block. */
class PreviewComponent : public juce::Component,
                         public OrvaButtonListener,
                         public juce::Slider::Listener,
                         public PreviewPlayerListener
{
public:
    /** The player may be null (the strip then ignores clicks and drags); with
        ownsPlayer the strip deletes it. */
    PreviewComponent (PreviewPlayer* player, bool ownsPlayer);
    /** Detaches the previewer's meter from this strip's display before it goes. */
    ~PreviewComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (OrvaButton* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void updateRelativePosition (double relativePosition, bool on, bool playing) override;

    PreviewPlayer* getPreviewPlayer() const noexcept { return previewPlayer; }
    OrvaButton& getOnOffButton() noexcept { return onOffButton; }
    const BlinkingOrvaButton& getOnOffBlinker() const noexcept { return onOffBlinker; }
    ReversibleSlider<OrvaSlider>& getSeekSlider() noexcept { return seekSlider; }
    OrvaSlider& getGainKnob() noexcept { return gainKnob; }
    ContinuousStereoVuMeter& getVuMeter() noexcept { return vuMeter; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

private:
    /** Blinking while the previewer plays; else state 1 when on, 0 when off. */
    void showPlayingState (bool playing, bool on);
    void setMuted (bool muted);

    OrvaButton onOffButton { "ON/OFF", 3 };
    BlinkingOrvaButton onOffBlinker { &onOffButton, 1, 2 };
    ReversibleSlider<OrvaSlider> seekSlider { "seekSlider" };
    PreviewPlayer* previewPlayer;
    const bool ownsPreviewPlayer;
    ContinuousStereoVuMeter vuMeter { true };
    OrvaSlider gainKnob { "gainKnob" };
    juce::Label titleLabel { "previewLabel", "Preview" };

    JUCE_DECLARE_NON_COPYABLE (PreviewComponent)
};
} // namespace orva
