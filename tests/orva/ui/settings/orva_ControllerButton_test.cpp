// The controller pictures of the MIDI page: the layout each answers, the halves of the
// player controller, and how an on picture is painted.

#include "orva/ui/settings/orva_ControllerButton.h"
#include "support/orvatest_MessageWaits.h"

#include <gtest/gtest.h>

namespace
{
using MidiController = orva::ControllerButton::MidiController;

// One opaque dark colour over the whole image, so that anything light painted above it can be
// measured as a gain in brightness.
juce::Image picture (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::darkblue);
    return image;
}

// Counts the clicks that the button as a whole reports, whichever part of it was pressed.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

TEST (ControllerButtons, TheFirmwareListChoosesTheLayout)
{
    // The button gets the image by address, so the image is declared first and outlives it.
    auto image = picture (160, 115);
    std::vector<MidiController> layouts { MidiController::VCI100KSOldFirmware, MidiController::VCI100KSNewFirmware };
    juce::StringArray names { "Old firmware", "New firmware" };
    orva::FirmwareControllerButton button ("VCI-100", layouts, names, &image);
    button.setSize (150, 120);

    auto& list = button.getFirmwareList();
    EXPECT_EQ (list.getName(), "FirmwaresComboBox");
    // The list keeps 4 pixels free on both sides: 150 - 2 * 4 = 142.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (4, 4, 142, 15));
    // Item ids are hashes of the names, not positions, which is why the pick below goes by index.
    EXPECT_EQ (list.getItemId (1), juce::String ("New firmware").hashCode());
    EXPECT_EQ (button.getMidiControllerId(), MidiController::VCI100KSOldFirmware);
    // The synchronous notification lets the next line read the new layout without running any
    // messages.
    list.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (button.getMidiControllerId(), MidiController::VCI100KSNewFirmware);
    EXPECT_EQ (button.getRadioGroupId(), 17);
    EXPECT_FALSE (button.getClickingTogglesState());
}

// The halves exclude one another, and the whole button is on as soon as one of them is. The cases
// share one button, so their order matters.
TEST (ControllerButtons, AHalfOfThePlayerControllerChoosesItsDeckAndClicksTheWhole)
{
    auto image = picture (153, 200);
    orva::PlayerControllerButton button ("CDJ-400", MidiController::CDJ400DeckA, MidiController::CDJ400FocusedDeck,
                                         MidiController::CDJ400DeckB, &image);
    button.setSize (100, 150);
    ClickCounter counter;
    button.addListener (&counter);

    // Three halves of 43 take 129 of the 150 pixels, starting at 0, 43 and 86; the last 21 stay
    // free below them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (button.getHalf (i).getBounds(), juce::Rectangle<int> (0, 43 * i, 100, 43)) << "150 high: halves of 43";
    EXPECT_EQ (button.getHalf (0).getName(), "PLAYER A");
    EXPECT_EQ (button.getHalf (1).getName(), "FOCUS");
    EXPECT_EQ (button.getHalf (2).getName(), "PLAYER B");
    // The focused deck is also the answer when no half is on, so the answer alone can't tell the
    // two states apart; the toggle states do.
    EXPECT_EQ (button.getMidiControllerId(), MidiController::CDJ400FocusedDeck) << "no half on";
    EXPECT_FALSE (button.getToggleState());

    struct Case
    {
        int half;
        MidiController answer;
        bool on[3];
    };
    // Each row starts from the state the row before it left. The third repeats the second to show
    // that a lit half is not switched off by another click.
    const Case cases[] = {
        { 1, MidiController::CDJ400FocusedDeck, { false, true, false } },
        { 2, MidiController::CDJ400DeckB, { false, false, true } },
        { 2, MidiController::CDJ400DeckB, { false, false, true } }, // already on: stays on, still clicks
        { 0, MidiController::CDJ400DeckA, { true, false, false } },
    };
    int clicks = 0;
    for (const auto& c : cases)
    {
        // triggerClick posts the click as a message, so the states change only once messages are
        // delivered.
        button.getHalf (c.half).triggerClick();
        ASSERT_TRUE (orvatest::deliverPosted (4)) << "the click was delivered";
        // The expected count goes up before it is compared, so a half's click must arrive at the
        // whole exactly once: 1, 2, 3, 4 over the rows.
        EXPECT_EQ (counter.clicks, ++clicks) << "half " << c.half;
        EXPECT_EQ (button.getMidiControllerId(), c.answer) << "half " << c.half;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (button.getHalf (i).getToggleState(), c.on[i]) << "half " << c.half << ", " << i;
        EXPECT_TRUE (button.getToggleState());
    }

    button.setStates (false, false, false, false);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (counter.clicks, clicks) << "setting the states clicks nothing";
    // The counter is declared after the button and so destroyed before it; it has to leave the
    // listener list first.
    button.removeListener (&counter);
}

// Takes one snapshot with the button off and one with it on, then compares single pixels, each
// chosen to fall in one painted part.
TEST (ControllerButtons, AnOnPictureShowsTheGradientTheRedFrameAndThePressedOverlay)
{
    auto image = picture (200, 63);
    orva::ControllerButton button ("VCM-100", MidiController::VCM100, &image);
    button.setSize (140, 100);
    EXPECT_EQ (button.getMidiControllerId(), MidiController::VCM100);

    const auto off = button.createComponentSnapshot (button.getLocalBounds());
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = button.createComponentSnapshot (button.getLocalBounds());

    EXPECT_EQ (off.getPixelAt (1, 1).getAlpha(), 0) << "an off picture has no background";
    // Columns 0 and 139 are the outermost of the 140 wide button; row 50 is halfway down, clear of
    // the corners.
    EXPECT_EQ (on.getPixelAt (0, 50), juce::Colour (juce::Colours::red)) << "the red frame";
    EXPECT_EQ (on.getPixelAt (139, 50), juce::Colour (juce::Colours::red));
    // The gradient runs from light grey brightened at the top to it darkened at the bottom.
    EXPECT_GT (on.getPixelAt (3, 3).getBrightness(), on.getPixelAt (3, 96).getBrightness());
    // The picture under the pressed overlay (light grey at 0.125) is lighter than bare.
    const auto bare = off.getPixelAt (70, 50), pressed = on.getPixelAt (70, 50);
    // Both samples are the centre of the picture. Dark blue has a blue part of 139, light grey
    // 211: at 0.125 the overlay lifts it to about 139 * 0.875 + 211 * 0.125 = 148.
    EXPECT_GT (pressed.getBrightness(), bare.getBrightness());
    // The name bar in light grey along the bottom.
    EXPECT_NEAR (on.getPixelAt (6, 95).getRed(), juce::Colours::lightgrey.getRed(), 12);
}
} // namespace
