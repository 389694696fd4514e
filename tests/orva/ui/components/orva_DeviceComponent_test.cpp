/*
 * Checks that a device panel is entered in the shared command registry under its channel when
 * built and taken out when destroyed, and that the caption made for a panel is drawn in the right
 * colour, place and direction. The registry is one instance for the whole program, so the first
 * test works through nested scopes whose ends run the destructors in a known order. The second
 * test has no part in the registry: it draws the caption into an image and measures the coloured
 * pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"

using namespace orva;

namespace
{
struct Panel : DeviceComponent
{
    Panel (unsigned char channel, const juce::String& name) : DeviceComponent (channel, name, nullptr) {}
    bool internalPerform (const InvocationInfo&) override { return true; }
    void internalGetCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
};
} // namespace

TEST (DeviceComponent, RegistersWhileItLivesAndADestroyedPanelLeavesNoEntry)
{
    auto* registry = ParametersCommandsManager::getInstance();
    ASSERT_NE (registry, nullptr);
    // Channel 201 serves three panels in turn and 202 serves the self-removing one; all are gone
    // when the test ends, so later users of the registry find both channels free.
    const unsigned char channel = 201;
    {
        auto first = std::make_unique<Panel> (channel, "First");
        EXPECT_EQ (registry->getDevice (channel), first.get());
        EXPECT_EQ (registry->getDeviceName (channel), "First");
        EXPECT_FALSE (first->isAcceptingFocusCommands());
        EXPECT_FALSE (first->isAcceptingOtherCommands());
        {
            Panel second (channel, "Second");
            // The second panel dies at the end of this scope. A destructor that cleared the entry
            // by channel alone would remove the first panel, and the next check would fail.
            EXPECT_EQ (registry->getDevice (channel), first.get()) << "a taken channel keeps its first panel";
        }
        EXPECT_EQ (registry->getDevice (channel), first.get()) << "an unregistered panel's end changes nothing";

        // A panel that removed itself first (as the beat-matcher view does) ends quietly.
        auto selfRemoving = std::make_unique<Panel> ((unsigned char) (channel + 1), "Self");
        registry->removeDevice ((unsigned char) (channel + 1));
        // Counted after the removal, so a destructor that took out one more entry would show as a
        // lower number.
        const int count = registry->getNumDevices();
        selfRemoving.reset();
        EXPECT_EQ (registry->getNumDevices(), count);

        first.reset();
        // The next command for the channel must not find the destroyed panel.
        EXPECT_EQ (registry->getDevice (channel), nullptr);
    }
    Panel rebuilt (channel, "Rebuilt");
    EXPECT_EQ (registry->getDevice (channel), &rebuilt) << "a rebuilt panel takes the channel again";
}

TEST (DeviceComponent, TheCaptionIsOrangeCentredAndTiltedOrUpright)
{
    for (bool vertical : { false, true })
    {
        // The function hands back a raw pointer, and the test takes over its ownership here.
        std::unique_ptr<DeviceLabelComponent> label (createDeviceLabel ("MIXER", vertical));
        const int w = vertical ? 30 : 90, h = vertical ? 90 : 30;
        label->setSize (w, h);
        const auto image = label->createComponentSnapshot (label->getLocalBounds(), true, 1.0f);
        juce::Rectangle<int> ink;
        int orangePixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Skips the background and the faint edges of the letters, where the colour can't
                // be recovered closely enough to compare.
                if (c.getAlpha() < 200)
                    continue;
                // Partly covered pixels lose a little to rounding when unpremultiplied.
                const int tolerance = c.getAlpha() == 255 ? 0 : 3;
                EXPECT_NEAR (c.getRed(), ksOrange().getRed(), tolerance) << x << "," << y;
                EXPECT_NEAR (c.getGreen(), ksOrange().getGreen(), tolerance) << x << "," << y;
                EXPECT_NEAR (c.getBlue(), ksOrange().getBlue(), tolerance) << x << "," << y;
                ++orangePixels;
                // Grows the bounding box of the letters pixel by pixel. The first pixel replaces
                // the empty rectangle, so the corner at 0,0 doesn't count as ink.
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            }
        EXPECT_GT (orangePixels, 20);
        EXPECT_NEAR (ink.getCentreX(), w / 2, 4) << vertical;
        EXPECT_NEAR (ink.getCentreY(), h / 2, 4) << vertical;
        // The shape of the ink shows the direction: upright text must be more than twice as tall
        // as wide, and the tilted caption the reverse.
        if (vertical)
            EXPECT_GT (ink.getHeight(), 2 * ink.getWidth());
        else
            EXPECT_GT (ink.getWidth(), 2 * ink.getHeight());
    }
}
