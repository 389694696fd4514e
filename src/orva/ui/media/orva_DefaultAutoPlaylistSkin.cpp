/*
 * Makes the controls of the automatic-playlist panel from named pictures. Each create function
 * returns a newly allocated component and keeps no pointer to it, so the caller has to take charge
 * of it. The buttons all pass through makeButton, which turns picture names into image codes and
 * assigns them to numbered slots; two helpers derive those names from a common base. The fade time
 * slider instead gets a look-and-feel of its own that carries the pictures of its steppers.
 */
#include "orva/ui/media/orva_DefaultAutoPlaylistSkin.h"

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

namespace orva
{
namespace
{
// Pairs one picture with all the button slots that show it, so a picture shared by several slots
// is named once. The name is a borrowed pointer and must stay valid until makeButton returns.
struct Slots
{
    std::initializer_list<int> slots;
    const char* picture;
};

OrvaButton* makeButton (const char* name, const char* tooltip, std::initializer_list<Slots> pictures)
{
    auto* button = new OrvaButton ({}, 2);
    button->setName (name);
    button->setTooltip (tooltip);
    button->setColour (juce::TooltipWindow::textColourId, ksOrange());
    for (const auto& entry : pictures)
    {
        // The code is looked up once for each picture and then shared by its slots. Slots that no
        // entry lists are not set here.
        const auto code = DefaultMixerSkin::getResourceImageCode (entry.picture);
        for (auto slot : entry.slots)
            button->setImage (slot, code);
    }
    return button;
}

OrvaButton* makeSwitch (const char* name, const char* tooltip, const juce::String& base)
{
    // These strings are kept in locals because toRawUTF8 points into their own storage. The base
    // "playlist_repeat" gives "playlist_repeat_off" for slot 0 and "playlist_repeat_on" for slot
    // 1; a picture must exist under each derived name.
    const auto off = base + "_off", on = base + "_on", overOn = base + "_overon", overOff = base + "_overoff";
    return makeButton (name, tooltip,
                       { { { 0 }, off.toRawUTF8() }, { { 1 }, on.toRawUTF8() },
                         { { 4 }, overOn.toRawUTF8() }, { { 5 }, overOff.toRawUTF8() } });
}

OrvaButton* makeStepButton (const char* name, const char* tooltip, const juce::String& base)
{
    const auto off = base + "_off", down = base + "_downoff", over = base + "_overoff";
    // Three pictures fill six slots: for "playlist_next", "playlist_next_downoff" serves slots 1,
    // 4 and 12. The mapping differs from makeSwitch, where slots 4 and 5 have pictures of their
    // own.
    return makeButton (name, tooltip,
                       { { { 0, 5 }, off.toRawUTF8() }, { { 1, 4, 12 }, down.toRawUTF8() },
                         { { 8 }, over.toRawUTF8() } });
}
} // namespace

juce::Button* DefaultAutoPlaylistSkin::createOnOffButton()
{
    return makeSwitch ("On/Off", "Auto-Playlist ON/OFF", "playlist_auto_play");
}

juce::Button* DefaultAutoPlaylistSkin::createPreviousButton()
{
    return makeStepButton ("Previous", "Previous Song", "playlist_previous");
}

juce::Button* DefaultAutoPlaylistSkin::createPlayPauseButton()
{
    // Listed in full because four pictures over eight slots, two each, fit neither helper.
    return makeButton ("PlayPause", "Play/Pause",
                       { { { 0, 5 }, "playlist_play_pause_off" }, { { 1, 4 }, "playlist_play_pause_on" },
                         { { 8, 13 }, "playlist_play_pause_overoff" }, { { 9, 12 }, "playlist_play_pause_overon" } });
}

juce::Button* DefaultAutoPlaylistSkin::createNextButton()
{
    return makeStepButton ("Next", "Next Song", "playlist_next");
}

juce::Button* DefaultAutoPlaylistSkin::createRepeatButton()
{
    return makeSwitch ("Repeat", "Repeat All ON/OFF", "playlist_repeat");
}

juce::Button* DefaultAutoPlaylistSkin::createShuffleButton()
{
    return makeSwitch ("Shuffle", "Shuffle ON/OFF", "playlist_shuffle");
}

juce::Label* DefaultAutoPlaylistSkin::createMixTimeLabel()
{
    auto* label = new juce::Label ("Fade (sec)", "Fade (sec)");
    label->setJustificationType (juce::Justification::centredBottom);
    label->setFont (juce::Font (10.0f, juce::Font::plain));
    return label;
}

juce::Slider* DefaultAutoPlaylistSkin::createMixTimeSlider()
{
    auto* slider = new juce::Slider ("MixTime");
    // Whole steps only, so the slider offers the 21 values from 0 to 20.
    slider->setRange (0.0, 20.0, 1.0);
    slider->setSliderStyle (juce::Slider::IncDecButtons);
    slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 15);
    slider->setTooltip ("Fading Duration");
    slider->setColour (juce::TooltipWindow::textColourId, ksOrange());

    // A separate instance keeps the stepper pictures and tooltip colour to this slider. JUCE
    // components do not own their look-and-feel, so it must outlive the slider.
    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown();
    lookAndFeel->setColour (juce::TooltipWindow::textColourId, ksOrange());
    // The order is fixed by the loop below, which stores entry i as image 74 + i: the plus
    // pictures land on 74 to 76, the minus ones on 77 to 79.
    const char* steppers[] = { "playlist_fadetime_plus_off",  "playlist_fadetime_plus_downoff",
                               "playlist_fadetime_plus_overoff", "playlist_fadetime_minus_off",
                               "playlist_fadetime_minus_downoff", "playlist_fadetime_minus_overoff" };
    for (int i = 0; i < 6; ++i)
        lookAndFeel->setImage (74 + i, ImageRegistry::find (DefaultMixerSkin::getResourceImageCode (steppers[i])));
    slider->setLookAndFeel (lookAndFeel);
    return slider;
}

void DefaultAutoPlaylistSkin::getPreferredSize (int& width, int& height)
{
    width = 150;
    height = 24;
}

void DefaultAutoPlaylistSkin::setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer)
{
    // Arguments are minimum width and height, then maximum width and height. The preferred 150 by
    // 24 lies within them and should stay so if either is changed.
    constrainer.setSizeLimits (100, 20, 600, 50);
}
} // namespace orva
