/*
 * Makes the recorder's channel switches and its start/stop button. Both create methods choose a
 * name, a tooltip, a picture base and a colour, and makeButton turns these into a two-state
 * button, fetching the picture codes through the mixer skin's lookup. The caller takes over the
 * returned button.
 */
#include "orva/ui/mixer/orva_DefaultRecorderSkin.h"

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"

namespace orva
{
namespace
{
OrvaButton* makeButton (const juce::String& name, const juce::String& tooltip, const juce::String& images,
                        const juce::Colour& colour)
{
    auto code = [&images] (const char* state) { return DefaultMixerSkin::getResourceImageCode (images + state); };
    auto* button = new OrvaButton ({}, 2);
    button->setName (name);
    button->setTooltip (tooltip);
    button->setImage (OrvaButton::normalState0, code ("_off"));
    button->setImage (OrvaButton::normalState0 + 1, code ("_on"));
    // Pressing previews the state the click leads to: state 0 shows the "on" picture, and under
    // the mouse each state shows the other's "over" picture.
    button->setImage (OrvaButton::downState0, code ("_on"));
    button->setImage (OrvaButton::overState0, code ("_overoff"));
    button->setImage (OrvaButton::downOverState0, code ("_overon"));
    button->setImage (OrvaButton::overState0 + 1, code ("_overon"));
    button->setImage (OrvaButton::downOverState0 + 1, code ("_overoff"));
    button->setColour (juce::TooltipWindow::textColourId, colour);
    return button;
}

juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}
} // namespace

OrvaButton* DefaultRecorderSkin::createChannelSwitch (PositionedRectangle&, int channel) const
{
    // The channel number is the index: 0 for A, 1 for B, 2 for the master mix. The colours are
    // held by reference, so they must outlive this static table.
    static const struct { const char* suffix; const char* images; const juce::Colour& colour; } channels[] = {
        { channelASuffix, "rec_a", channelAColour },
        { channelBSuffix, "rec_b", channelBColour },
        { masterChannelSuffix, "rec_mix", masterColour },
    };
    // Has to come before the table is indexed.
    if (channel < 0 || channel > 2)
        return nullptr;
    const auto& c = channels[channel];
    const auto suffix = tr (c.suffix);
    // The name uses the untranslated suffix and so stays the same in every language; only the
    // tooltip is translated.
    return makeButton (juce::String (recSwitchName) + " " + c.suffix, tr ("Toggle recording for") + " " + suffix, c.images,
                       c.colour);
}

OrvaButton* DefaultRecorderSkin::createStartStopButton (PositionedRectangle&) const
{
    return makeButton (recStartStopName, tr ("Start/Stop recording"), "rec", masterColour);
}
} // namespace orva
