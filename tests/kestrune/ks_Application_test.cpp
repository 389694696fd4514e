/*
 * Tests the application's parts without running its message loop: option parsing, the text for
 * unhandled exceptions, build names, the splash frame, the preferred audio devices and the
 * preferred language. The splash test paints into an image in memory and reads its pixels back,
 * using inkBounds to find where the text landed. The application objects are made directly, which
 * relies on the global environment having set JUCE's creation hook before the first test runs.
 */
#include "kestrune/ks_Application.h"

#include "orva/engine/main/orva_AudioDeviceChooser.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/settings_ScopedEnvironment.h"
#include "userlanguage/tonvel_UserLanguage.h"

#include <gtest/gtest.h>

#include "OrvaImages.h"

#include <stdexcept>

namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

class ApplicationEnvironment : public testing::Environment
{
public:
    // An application object belongs to a program the framework runs; the tests make theirs directly.
    void SetUp() override
    {
        // JUCE takes a program to be a stand-alone application when this pointer is set, and its
        // application base class asserts that on construction. The function itself may return null
        // because nothing here starts the framework's own main.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }

    void TearDown() override
    {
        orva::Recorder::deleteInstance();
        orva::AudioIO::deleteInstance();
    }
};

// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the object and deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment (new ApplicationEnvironment);

TEST (Options, OnlyTheWholeOptionFollowedByANumberSetsTheAllocationBreak)
{
    struct Row
    {
        juce::StringArray arguments;
        int expected;
    };

    // The option and its number are two separate arguments. Joined in one argument, as in
    // "--alloc-break=1234", they don't count; an option with nothing after it or with letters
    // gives 0, and of two options the first wins, so 5 and not 9.
    const Row rows[] = {
        { { "--alloc-break=", "1234" }, 1234 },
        { { "--alloc-break=", "77" }, 77 },
        { { "--alloc-break=", "abc" }, 0 },
        { { "--alloc-break=1234" }, 0 },
        { { "x", "--alloc-break=" }, 0 },
        { { "--alloc-break=", "5", "--alloc-break=", "9" }, 5 },
        { {}, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.arguments.joinIntoString (" "));
        kestrune::Options options;
        options.parse (row.arguments);
        EXPECT_EQ (options.allocBreak, row.expected);
    }
}

TEST (Application, UnhandledExceptionsAndBuildNames)
{
    EXPECT_EQ (kestrune::describeUnhandledException (nullptr, "x", 42), "x:42:unknown exception");
    const std::runtime_error error ("disk full");
    EXPECT_EQ (kestrune::describeUnhandledException (&error, "a.cpp", 7), "a.cpp:7:disk full");

    EXPECT_EQ (kestrune::getBuildName(), "Release");
    EXPECT_FALSE (kestrune::buildHasDebugInfo());
    // The order matters: the expected type is the index in this list, so "Release" gives 1. The
    // comparison is case-sensitive, and an unknown name gives -1.
    const char* names[] = { "Debug", "Release", "MinSizeRel", "RelWithDebInfo" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (kestrune::getBuildTypeOf (names[i]), i);
    EXPECT_EQ (kestrune::getBuildTypeOf ("release"), -1);
}

/** The smallest box holding every pixel that differs from the background, inside the frame. */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background)
{
    // The loops leave out the outermost rows and columns, so the white outline doesn't count as
    // ink. An image with no other ink gives an empty rectangle, which the caller has to check for.
    juce::Rectangle<int> ink;
    for (int y = 1; y < image.getHeight() - 1; ++y)
        for (int x = 1; x < image.getWidth() - 1; ++x)
            if (image.getPixelAt (x, y) != background)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}

TEST (SplashScreen, AWhiteOutlineAndTheVersionInOrangeInTheBottomRightCorner)
{
    const auto picture = juce::ImageCache::getFromMemory (OrvaResources::splash_png, OrvaResources::splash_pngSize);
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 400, 250));

    const int width = 400, height = 250;
    juce::Rectangle<int> boxes[2];
    const juce::String texts[] = { "1.2.3", juce::String ("1.2.3") + juce::String (juce::CharPointer_UTF8 ("\xce\xb2")) };
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (texts[i]);
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Font font;
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            // Taken before painting, so the text can be measured later with the font the context
            // started with.
            font = g.getCurrentFont();
            kestrune::paintSplashFrame (g, width, height, texts[i]);
        }

        // The four corners plus one point inside the top edge and one inside the left edge.
        for (const auto& [x, y] : { std::pair { 0, 0 }, { width - 1, 0 }, { 0, height - 1 }, { width - 1, height - 1 }, { 200, 0 }, { 0, 125 } })
            EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::white) << x << "," << y;
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black) << "an outline one pixel thick";

        // The box of the text's width + 8 and the font's height + 9, at the bottom-right corner.
        const int w = font.getStringWidth (texts[i]), h = (int) font.getHeight();
        // With a text 30 wide and a font 14 high, for example, the box would be 38 by 23 and start
        // at (362, 227), ending exactly at the image's corner.
        const juce::Rectangle<int> box (width - (w + 8), height - (h + 9), w + 8, h + 9);
        const auto ink = inkBounds (image, juce::Colours::black);
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_TRUE (box.contains (ink)) << ink.toString() << " outside " << box.toString();
        // The tolerances allow for glyphs that don't fill the measured width and height evenly.
        EXPECT_NEAR (ink.getCentreX(), box.getCentreX(), 2);
        EXPECT_NEAR (ink.getCentreY(), box.getCentreY(), 3);
        EXPECT_GE (ink.getWidth(), w - 3) << "the whole text is drawn";
        boxes[i] = ink;

        // Orange: the brightest ink pixel has the accent's hue.
        juce::Colour brightest = juce::Colours::black;
        // Smoothed glyph edges are blended with the black background and come out darker, so the
        // brightest pixel is one the text covers fully and can be compared exactly.
        for (int y = ink.getY(); y < ink.getBottom(); ++y)
            for (int x = ink.getX(); x < ink.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > brightest.getBrightness())
                    brightest = image.getPixelAt (x, y);
        EXPECT_EQ (brightest, orva::ksOrange());
    }
    EXPECT_LT (boxes[1].getX(), boxes[0].getX()) << "the suffix follows the version, so the text starts further left";
}

TEST (Application, TheProductPrefersTheMakersInterfacesWithFourInputsAndSixOutputs)
{
    orva::AudioDeviceChooser chooser;
    // The application is a temporary that is gone after this statement; the chooser keeps the
    // devices it was given.
    kestrune::TarskApplication ("Tarsk", "Kestrune").configureAudioDeviceChooser (chooser);

    const auto& devices = chooser.getPreferredDevices();
    ASSERT_EQ (devices.size(), 3u);
    EXPECT_EQ (devices[0].getDeviceType(), "ASIO");
    EXPECT_EQ (devices[0].getDeviceName(), "KESTRUNE Q80MK2 ASIO");
    EXPECT_EQ (devices[2].getDeviceType(), "DirectSound");
    EXPECT_EQ (devices[2].getPreferredBlockSize(), 2048);
    for (const auto& device : devices)
    {
        EXPECT_EQ (device.getPreferredSampleRate(), 44100.0);
        // One bit stands for one channel: 0x3F has the six lowest bits set, 0xF the four lowest.
        EXPECT_EQ (device.getOutputChannels().toInteger(), 0x3F);
        EXPECT_EQ (device.getInputChannels().toInteger(), 0xF);
    }

    // None of these types exists here: the chooser falls back on the default device.
    for (const auto& device : devices)
        EXPECT_FALSE (device.isDeviceAvailable());
}

TEST (Application, ThePreferredLanguageIsTheUsersElseEnglish)
{
    // A region and encoding after the language don't matter, so "de_DE.UTF-8" gives 2 as German,
    // while "pt" isn't among the supported languages and falls back to 0, English.
    for (const auto& [language, expected] : { std::pair { "fr", 1 }, { "de_DE.UTF-8", 2 }, { "ja", 4 }, { "pt", 0 } })
    {
        SCOPED_TRACE (language);
        settingstest::ScopedEnvironment environment;
        for (const auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
            environment.set (name, nullptr);
        environment.set ("LANGUAGE", language);
        kestrune::TarskApplication application ("Tarsk", "Kestrune");
        EXPECT_EQ (application.getPreferredLanguage(), expected);
    }
}
} // namespace
