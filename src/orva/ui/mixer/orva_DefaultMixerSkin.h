#pragma once

#include "orva/ui/mixer/orva_MixerSkin.h"

namespace orva
{
/** The built-in mixer widgets: the embedded pictures ("l_" for channel A, "r_" for
    channel B), tooltips written in the widget's channel colour (the master section's
    in orange), and a private look and feel per slider and meter, which the framework
    deletes at shutdown. Holds no state. */
class DefaultMixerSkin : public MixerSkin
{
public:
    OrvaSlider* createCrossfader (PositionedRectangle& rectangle) const override;
    OrvaSlider* createVolumeFader (PositionedRectangle& rectangle, int channel) const override;
    OrvaButton* createKillSwitch (PositionedRectangle& rectangle, ChannelStripId id, int channel) const override;
    OrvaSlider* createKnob (PositionedRectangle& rectangle, ChannelStripId id, int channel) const override;
    /** Channel 0 or 1: a channel meter; -1: the master meter with clip lamps; another
        channel: none, and the rectangle is left as it was. */
    VuMeterDisplayBase* createVuMeter (PositionedRectangle& rectangle, int channel) const override;
    OrvaButton* createInputModeSelector (PositionedRectangle& rectangle, int channel) const override;
    OrvaButton* createCueSwitch (PositionedRectangle& rectangle, int channel) const override;
    /** 180 x 300. */
    void getPreferredSize (int& width, int& height) const override;
    /** Fixes the size at 180 x 300. */
    void setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) const override;

    /** The embedded picture "<name>_png", stored in the image registry: its code, 0 when
        there is none. */
    static juce::int64 getResourceImageCode (const juce::String& name);
};
} // namespace orva
