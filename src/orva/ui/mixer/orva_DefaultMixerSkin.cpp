/*
 * Builds the mixer's sliders, buttons and meters and dresses them with embedded pictures. Each
 * create method returns a new widget that the caller takes over; ranges, start values and
 * listeners are left to the caller, as MixerComponent sets them. Buttons refer to their pictures
 * by registry code, whereas sliders get theirs through a look and feel made for that one widget.
 * The rectangle argument is written only by createVuMeter.
 */
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/mixer/orva_ContinuousStereoClippingVuMeter.h"
#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

#include "OrvaImages.h"

namespace orva
{
namespace
{
juce::Image resourceImage (const juce::String& name)
{
    int size = 0;
    // The lookup fills in size and returns null for an unknown name, which becomes an invalid
    // image here rather than an error. The image cache is keyed by the data's address, so repeated
    // requests share one decoded picture while it stays cached.
    const auto* data = OrvaResources::getNamedResource ((name + "_png").toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

// Any channel but 0 gets "r_", so widgets of the master section must pick their prefix before
// coming here, as createKnob does.
juce::String sidePrefix (int channel) { return channel == 0 ? "l_" : "r_"; }

void setTooltipColour (juce::Component& widget, const juce::Colour& colour)
{
    widget.setColour (juce::TooltipWindow::textColourId, colour);
}

/** A two-state switch over the four pictures "<base>_off", "_on", "_overoff", "_overon". */
OrvaButton* makeSwitch (const juce::String& name, const juce::String& tooltip, const juce::String& base,
                        const juce::Colour& colour, bool selectorSlots)
{
    auto* button = new OrvaButton ({}, 2);
    button->setName (name);
    button->setTooltip (tooltip);
    // Each picture is looked up once and its code reused, because several slots show the same
    // picture. For the base "l_eq_mute" the first lookup ends at the resource "l_eq_mute_off_png".
    const auto off = DefaultMixerSkin::getResourceImageCode (base + "_off");
    const auto on = DefaultMixerSkin::getResourceImageCode (base + "_on");
    const auto overOff = DefaultMixerSkin::getResourceImageCode (base + "_overoff");
    const auto overOn = DefaultMixerSkin::getResourceImageCode (base + "_overon");
    // A slot is the first slot of its mouse situation plus the state number, so normalState0 + 1
    // is the resting picture of state 1.
    button->setImage (OrvaButton::normalState0, off);
    button->setImage (OrvaButton::normalState0 + 1, on);
    if (selectorSlots)
    {
        // No hover pictures: pressing shows the "over" picture of the other state.
        button->setImage (OrvaButton::downState0, overOn);
        button->setImage (OrvaButton::downState0 + 1, overOff);
    }
    else
    {
        // Hovering shows the current state's "over" picture, pressing the next state's.
        button->setImage (OrvaButton::downState0, on);
        button->setImage (OrvaButton::overState0, overOff);
        button->setImage (OrvaButton::overState0 + 1, overOn);
        button->setImage (OrvaButton::downOverState0, overOn);
        button->setImage (OrvaButton::downOverState0 + 1, overOff);
    }
    setTooltipColour (*button, colour);
    return button;
}

OrvaLookAndFeelDeletedAtShutdown* makeSliderLookAndFeel (juce::Component& widget, const juce::Colour& colour)
{
    // One look and feel per widget keeps the two channels' colours and pictures apart. Only the
    // tooltip colour is set here; the caller still has to add the pictures and hand it to the
    // widget, which does not take ownership of it.
    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown();
    lookAndFeel->setColour (juce::TooltipWindow::textColourId, colour);
    setTooltipColour (widget, colour);
    return lookAndFeel;
}
} // namespace

juce::int64 DefaultMixerSkin::getResourceImageCode (const juce::String& name)
{
    // Static, so the recorder skin's buttons go through the same lookup and registry.
    return ImageRegistry::store (resourceImage (name));
}

OrvaSlider* DefaultMixerSkin::createCrossfader (PositionedRectangle&) const
{
    // No range is set here: the slider keeps the framework's default range until MixerComponent
    // calls prepareSlider on it.
    auto* slider = new OrvaSlider (crossFaderName);
    slider->setName (crossFaderName);
    slider->setTooltip (tr ("Crossfader"));
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    auto* lookAndFeel = makeSliderLookAndFeel (*slider, masterColour);
    lookAndFeel->setImage (OrvaLookAndFeel::horizontalSliderBackground, resourceImage ("slider_crossfader"));
    lookAndFeel->setImage (OrvaLookAndFeel::horizontalSliderThumbOver, resourceImage ("slider_crossfader_mobile_on"));
    lookAndFeel->setImage (OrvaLookAndFeel::horizontalSliderThumb, resourceImage ("slider_crossfader_mobile_off"));
    slider->setLookAndFeel (lookAndFeel);
    return slider;
}

OrvaSlider* DefaultMixerSkin::createVolumeFader (PositionedRectangle&, int channel) const
{
    const juce::String suffix (suffixOf (channel));
    auto* slider = new OrvaSlider (volumeFaderName);
    // Both faders are constructed with the same name; the suffix added here tells the channels
    // apart.
    slider->setName (juce::String (volumeFaderName) + " " + suffix);
    slider->setTooltip (tr ("Volume") + " " + suffix);
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    auto* lookAndFeel = makeSliderLookAndFeel (*slider, colourOf (channel));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderBackground, resourceImage ("slider_volume"));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderThumbOver, resourceImage (sidePrefix (channel) + "slider_volume_mobile_on"));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderThumb, resourceImage (sidePrefix (channel) + "slider_volume_mobile_off"));
    slider->setLookAndFeel (lookAndFeel);
    return slider;
}

OrvaButton* DefaultMixerSkin::createKillSwitch (PositionedRectangle&, ChannelStripId id, int channel) const
{
    const juce::String suffix (suffixOf (channel));
    const auto prefix = sidePrefix (channel);
    juce::String base, tip;
    switch (id)
    {
        case muteSwitchId: base = muteButtonName; tip = tr ("Mute"); break;
        case killBassSwitchId: base = killBassButtonName; tip = tr ("Bass Kill"); break;
        case killMidSwitchId: base = killMidButtonName; tip = tr ("Mid Kill"); break;
        case killTrebleSwitchId: base = killTrebleButtonName; tip = tr ("Treble Kill"); break;
        // An id that is not a switch still yields a button, with an empty name and tooltip.
        default: break;
    }
    // The three kill switches share the "eq_treb" pictures and differ only in name and tooltip;
    // the mute switch alone has its own set.
    const auto images = prefix + (id == muteSwitchId ? "eq_mute" : "eq_treb");
    // The empty checks keep a channel suffix from standing alone as a name or tooltip.
    return makeSwitch (base.isEmpty() ? juce::String() : base + suffix, tip.isEmpty() ? juce::String() : tip + " " + suffix,
                       images, colourOf (channel), false);
}

OrvaSlider* DefaultMixerSkin::createKnob (PositionedRectangle&, ChannelStripId id, int channel) const
{
    const juce::String suffix (suffixOf (channel));
    // These two knobs belong to no channel. Colour and picture prefix follow from the id, so the
    // channel argument, -1 in MixerComponent's calls, plays no part in them.
    const bool master = id == masterKnobId || id == cueVolumeKnobId;
    juce::String name, tip;
    switch (id)
    {
        case gainKnobId: name = juce::String (gainKnobName) + suffix; tip = tr ("Gain") + " " + suffix; break;
        case bassKnobId: name = juce::String (bassKnobName) + suffix; tip = tr ("Bass Level") + " " + suffix; break;
        case midKnobId: name = juce::String (midKnobName) + suffix; tip = tr ("Mid Level") + " " + suffix; break;
        case trebleKnobId: name = juce::String (trebleKnobName) + suffix; tip = tr ("Treble Level") + " " + suffix; break;
        case masterKnobId: name = masterKnobName; tip = tr ("Master Volume"); break;
        case cueVolumeKnobId: name = cueVolumeName; tip = tr ("Cue Volume"); break;
        default: break;
    }
    const auto& colour = master ? masterColour : colourOf (channel);
    const juce::String prefix = master ? "master_" : sidePrefix (channel);

    auto* slider = new OrvaSlider ({});
    slider->setName (name);
    slider->setTooltip (tip);
    slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    auto* lookAndFeel = makeSliderLookAndFeel (*slider, colour);
    // The prefix picks the picture set: channel 0 uses "l_knob" and "l_mask", the master section
    // "master_knob" and "master_mask".
    lookAndFeel->setRotarySliderImages (resourceImage (prefix + "knob"), 39, false);
    lookAndFeel->setImage (OrvaLookAndFeel::rotarySliderMask, resourceImage (prefix + "mask"));
    lookAndFeel->setColour (OrvaLookAndFeel::rotaryValueArcColourId, colour);
    slider->setLookAndFeel (lookAndFeel);
    return slider;
}

VuMeterDisplayBase* DefaultMixerSkin::createVuMeter (PositionedRectangle& rectangle, int channel) const
{
    const char* place = channel == 0 ? "24c 32Rr 16 122" : channel == 1 ? "24Rc 32Rr 16 122" : channel == -1 ? "50%c 32Rr 24 240" : nullptr;
    if (place == nullptr)
        return nullptr;
    // A place that does not parse leaves the rectangle as the caller passed it; the meter is
    // created all the same.
    if (auto parsed = PositionedRectangle::fromString (place))
        rectangle = *parsed;

    VuMeterDisplayBase* display = nullptr;
    if (channel == -1)
    {
        display = new ContinuousStereoClippingVuMeter();
        display->setName ("masterVuMeter");
    }
    else
    {
        display = new ContinuousStereoVuMeter (true);
        display->setName (juce::String ("channelVuMeter") + suffixOf (channel));
    }
    const auto& colour = channel == -1 ? masterColour : colourOf (channel);
    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown();
    // The three meter colours derive from one base colour, so changing the channel colour
    // recolours the whole bar. A colour component of 200 becomes about 218 at the top and 100 at
    // the bottom.
    lookAndFeel->setColour (OrvaLookAndFeel::vuMeterTopColourId, colour.brighter (0.5f));
    lookAndFeel->setColour (OrvaLookAndFeel::vuMeterQuarterColourId, colour);
    lookAndFeel->setColour (OrvaLookAndFeel::vuMeterBottomColourId, colour.darker (1.0f));
    // The meter only refers to the look and feel, so the object must outlive it.
    display->setLookAndFeel (lookAndFeel);
    return display;
}

OrvaButton* DefaultMixerSkin::createInputModeSelector (PositionedRectangle&, int channel) const
{
    const juce::String suffix (suffixOf (channel));
    // The last argument selects the slot set without hover pictures, unlike the mute, kill and cue
    // switches.
    auto* button = makeSwitch (juce::String (inputModeSelectorName) + " " + suffix, tr ("Input Mode") + " " + suffix,
                               sidePrefix (channel) + "lineswitch", colourOf (channel), true);
    button->setScrollWheelEnabled (true);
    // Set here because MixerComponent skips prepareSwitch for this selector; without it a click
    // would not change the toggle state.
    button->setClickingTogglesState (true);
    return button;
}

OrvaButton* DefaultMixerSkin::createCueSwitch (PositionedRectangle&, int channel) const
{
    const juce::String suffix (suffixOf (channel));
    // Toggling on click is not set here; MixerComponent adds it when it places the switch.
    return makeSwitch (juce::String (cueSwitchName) + " " + suffix, tr ("Cue Monitor") + " " + suffix,
                       sidePrefix (channel) + "mixer_monitor", colourOf (channel), false);
}

void DefaultMixerSkin::getPreferredSize (int& width, int& height) const
{
    width = 180;
    height = 300;
}

void DefaultMixerSkin::setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) const
{
    // Minimum and maximum repeat the numbers of getPreferredSize; change both places together.
    constrainer.setSizeLimits (180, 300, 180, 300);
}
} // namespace orva
