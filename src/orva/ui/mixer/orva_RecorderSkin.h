/*
 * An abstract factory for the recorder panel's buttons, with the name strings and source colours
 * that go with them. A concrete skin must implement both creation methods.
 */
#pragma once

#include "orva/ui/components/orva_Skin.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_PositionedRectangle.h"

#include <juce_graphics/juce_graphics.h>

namespace orva
{
class OrvaButton;

/** The recorder panel's widget factory. The caller owns what it returns. */
class RecorderSkin : public Skin
{
public:
    static constexpr const char* recSwitchName = "recSwitch";
    static constexpr const char* recStartStopName = "recStartStop";
    static constexpr const char* channelASuffix = "Player A";
    static constexpr const char* channelBSuffix = "Player B";
    static constexpr const char* masterChannelSuffix = "Master Mix";

    // Being inline, each reference has one definition shared by all source files that include this
    // header.
    static inline const juce::Colour& channelAColour = ksYellow();
    static inline const juce::Colour& channelBColour = ksRed();
    static inline const juce::Colour& masterColour = ksOrange();

    ~RecorderSkin() override = default;

    /** Channel 0 A, 1 B, 2 the master mix. */
    virtual OrvaButton* createChannelSwitch (PositionedRectangle& rectangle, int channel) const = 0;
    // Takes no channel: the panel has one start/stop button, against three source switches.
    virtual OrvaButton* createStartStopButton (PositionedRectangle& rectangle) const = 0;
};
} // namespace orva
