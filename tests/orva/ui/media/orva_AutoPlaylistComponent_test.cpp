// The automatic-playlist panel: its widgets in their slots, the toggles following the
// automatic playlist, and the clicks that must not switch anything on when refused.

#include <gtest/gtest.h>

#include "orva/engine/media/orva_AutoPlaylist.h"
#include "orva/ui/media/orva_AutoPlaylistComponent.h"
#include "orva/ui/media/orva_DefaultAutoPlaylistSkin.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/orvatest_MessageWaits.h"

#include <functional>

using namespace orva;

namespace
{
// Searches depth first, going through a child's whole subtree before its next sibling, and returns
// the first match. The root's own name is not compared; null means no descendant has the name.
juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

class AutoPlaylistPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skin is gone when SetUp returns while the panel lives on, so the panel may use it
        // during construction only.
        DefaultAutoPlaylistSkin skin;
        panel = std::make_unique<AutoPlaylistComponent> (&autoPlaylist, skin);
        // The slot positions checked below are worked out from this size.
        panel->setBounds (0, 0, 600, 54);
    }

    juce::Button& button (const char* name)
    {
        auto* b = dynamic_cast<juce::Button*> (findNamed (*panel, name));
        EXPECT_NE (b, nullptr) << name;
        return *b;
    }

    /** A click as the framework gives it, in a posted message, run until handled: a
        message posted after it has come. */
    void click (const char* name)
    {
        button (name).triggerClick();
        ASSERT_TRUE (orvatest::deliverPosted()) << "the click on " << name << " was never handled";
    }

    juce::Slider& slider()
    {
        auto* s = dynamic_cast<juce::Slider*> (findNamed (*panel, "MixTime"));
        EXPECT_NE (s, nullptr);
        return *s;
    }

    // Gives the place in the panel's coordinates, however deeply the widget is nested. A missing
    // widget fails the test and yields an empty rectangle.
    juce::Rectangle<int> placeOf (const char* name)
    {
        auto* c = findNamed (*panel, name);
        EXPECT_NE (c, nullptr) << name;
        return c == nullptr ? juce::Rectangle<int>() : panel->getLocalArea (c, c->getLocalBounds());
    }

    // Declared before the panel, which keeps using it, so it is destroyed after the panel.
    AutoPlaylist autoPlaylist { nullptr };
    std::unique_ptr<AutoPlaylistComponent> panel;
};
} // namespace

TEST_F (AutoPlaylistPanel, WidgetsSitInTheirSlotsOfTheCentredArea)
{
    // The area is 423 wide and centred: 177 / 2 gives x 88. On/Off then starts at 92 with y (54 -
    // 21) / 2 = 16, and the two fade widgets end at 88 + 423 = 511, the area's right edge.
    const int x = (600 - 423) / 2;
    struct Case { const char* name; juce::Rectangle<int> place; };
    const Case cases[] = {
        { "On/Off", { x + 4, (54 - 21) / 2, 79, 21 } },
        { "Fade (sec)", { x + 343, 0, 80, 21 } },
        { "MixTime", { x + 343, 21, 80, 23 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (placeOf (c.name), c.place) << c.name;
    // The five transport buttons share the strip from x 201 to 401; the test fixes the strip, not
    // each position in it.
    for (auto* name : { "Previous", "PlayPause", "Next", "Repeat", "Shuffle" })
        EXPECT_TRUE (placeOf (name).getX() >= x + 113 && placeOf (name).getRight() <= x + 313) << name;
    EXPECT_EQ (placeOf ("PlayPause").getWidth(), 53);
    EXPECT_EQ (placeOf ("Shuffle").getWidth(), 97);
}

TEST_F (AutoPlaylistPanel, ButtonsCarryTheirTooltipsAndToggling)
{
    struct Case { const char* name; const char* tooltip; bool toggles; };
    // Previous and Next are single actions and do not latch; the other four hold an on or off
    // state.
    const Case cases[] = {
        { "On/Off", "Auto-Playlist ON/OFF", true }, { "Previous", "Previous Song", false },
        { "PlayPause", "Play/Pause", true },        { "Next", "Next Song", false },
        { "Repeat", "Repeat All ON/OFF", true },    { "Shuffle", "Shuffle ON/OFF", true },
    };
    for (const auto& c : cases)
    {
        auto& b = button (c.name);
        EXPECT_EQ (b.getTooltip(), c.tooltip);
        EXPECT_EQ (b.getClickingTogglesState(), c.toggles) << c.name;
        EXPECT_EQ (b.findColour (juce::TooltipWindow::textColourId), ksOrange()) << c.name;
    }
    EXPECT_EQ (slider().getTooltip(), "Fading Duration");
    EXPECT_EQ (slider().getMinimum(), 0.0);
    EXPECT_EQ (slider().getMaximum(), 20.0);
    EXPECT_EQ (slider().getInterval(), 1.0);
}

TEST_F (AutoPlaylistPanel, SliderShowsWholeSecondsAndZeroGivesTheShortestMix)
{
    // The playlist reports milliseconds, the slider shows seconds.
    EXPECT_EQ (slider().getValue(), autoPlaylist.getMixTime() / 1000);
    // The setter takes seconds, unlike the getter: 7 here is what the slider of a newly built
    // panel shows.
    autoPlaylist.setMixTime (7);
    DefaultAutoPlaylistSkin skin;
    AutoPlaylistComponent other (&autoPlaylist, skin);
    auto* otherSlider = dynamic_cast<juce::Slider*> (findNamed (other, "MixTime"));
    ASSERT_NE (otherSlider, nullptr);
    EXPECT_EQ (otherSlider->getValue(), 7.0);

    // The synchronous notification runs the panel's handler before the next line reads the result.
    // Zero becomes 100 milliseconds instead of no mix at all, while 12 becomes 12000.
    slider().setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (autoPlaylist.getMixTime(), 100);
    slider().setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (autoPlaylist.getMixTime(), 12000);
}

TEST_F (AutoPlaylistPanel, PlayOnAnEmptyPlaylistStaysOffAndStepsNeedBothDecks)
{
    // The click itself flips the button on, as it toggles its own state, so the panel has to
    // switch it off again when there is nothing to play.
    click ("PlayPause");
    EXPECT_FALSE (button ("PlayPause").getToggleState());
    EXPECT_EQ (autoPlaylist.getAutoPlaylistState(), 2);

    // Guards the loop's premise: the steps are tried on a playlist that is not valid, where they
    // must change neither the state nor the current track.
    ASSERT_FALSE (autoPlaylist.isValid());
    for (auto* name : { "Next", "Previous" })
    {
        click (name);
        EXPECT_EQ (autoPlaylist.getAutoPlaylistState(), 2) << name;
        EXPECT_EQ (autoPlaylist.getCurrentTrack(), 0) << name;
    }
}

TEST_F (AutoPlaylistPanel, ModeClicksReachTheAutomaticPlaylist)
{
    // Runs the button's handler at once, so unlike click() it needs no message loop.
    button ("Repeat").setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (autoPlaylist.getRepeatMode());
    button ("Shuffle").setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (autoPlaylist.getShuffleMode());
    EXPECT_TRUE (panel->isShuffleActive());
    // Goes the other way, from playlist to view: if it also set the mode, showing a state would
    // change it.
    panel->updateShuffleButton (false);
    EXPECT_FALSE (panel->isShuffleActive());
    EXPECT_TRUE (autoPlaylist.getShuffleMode()); // the view's update does not set the mode
}

TEST_F (AutoPlaylistPanel, SelectionWithoutARowStartsAtZero)
{
    panel->setSelectedRow (4);
    EXPECT_EQ (panel->getSelectedRow(), 4);
    // -1 is JUCE's value for no selected row. It replaces the earlier 4 with 0, so a start without
    // a selection begins at the first track.
    panel->setSelectedRow (-1);
    EXPECT_EQ (panel->getSelectedRow(), 0);
}

TEST_F (AutoPlaylistPanel, TogglesFollowTheAutomaticPlaylist)
{
    // Puts both toggles out of step without notifying, so the playlist hears nothing;
    // updateButtonToggleState() must then correct them from the playlist's state.
    button ("On/Off").setToggleState (true, juce::dontSendNotification);
    button ("PlayPause").setToggleState (true, juce::dontSendNotification);
    panel->updateButtonToggleState();
    EXPECT_EQ (button ("On/Off").getToggleState(), autoPlaylist.isActive());
    EXPECT_FALSE (button ("PlayPause").getToggleState()); // state 2: stopped
}

TEST_F (AutoPlaylistPanel, ButtonsShowTheirPictures)
{
    for (auto* name : { "On/Off", "Previous", "PlayPause", "Next", "Repeat", "Shuffle" })
    {
        auto& b = button (name);
        b.setSize (placeOf (name).getWidth(), placeOf (name).getHeight());
        // Starts fully transparent, so a pixel with any alpha was painted by the button.
        juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
        juce::Graphics g (image);
        // Paints the button and its children offscreen, without needing a window.
        b.paintEntireComponent (g, false);
        int painted = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                painted += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        // More than half the area must be covered, which a missing picture or a few stray pixels
        // would not reach.
        EXPECT_GT (painted, image.getWidth() * image.getHeight() / 2) << name;
    }
}
