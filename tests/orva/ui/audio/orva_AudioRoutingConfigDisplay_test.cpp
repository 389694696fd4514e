// The routing diagram over the session's routing processor, which follows setting 4 of the
// program's settings: its layout at 400 x 120, the lines each preset draws, painted and
// probed by pixel, the lit lines of a hovered connector and the relabelled sound-card pairs.

#include "orva/ui/audio/orva_AudioRoutingConfigDisplay.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "support/audiopage_TestSupport.h"
#include "support/prefs_PreferencesEnvironment.h"
#include "support/ui_MouseEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace
{
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

using audiopagetest::settle;
using orva::AudioRoutingConfigDisplay;
using orva::StereoSlotComponent;

constexpr int routingMode = 4;

/** Through setting 4: the processor's change message reaches the diagram through the
    message loop, which settle runs (runDispatchLoopUntil). */
void setPreset (int preset)
{
    orva::getSettingsManager()->setValueOf (routingMode, preset, true);
    ASSERT_TRUE (settle());
}

juce::Point<float> centreIn (juce::Component& slot, juce::Component& space)
{
    return space.getLocalPoint (&slot, slot.getLocalBounds().getCentre()).toFloat();
}

class Diagram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<orva::SessionAudioProcessor> (4, 8, orva::getSettingsManager());
        setPreset (0);
        diagram = std::make_unique<AudioRoutingConfigDisplay>();
        diagram->setBounds (0, 0, 400, 120);
    }

    void TearDown() override
    {
        diagram.reset();
        session.reset();
        setPreset (0);
    }

    juce::Image paint() { return diagram->createComponentSnapshot (diagram->getLocalBounds(), true, 1.0f); }

    /** Moves the pointer over the connector at a point of its own. */
    void hover (StereoSlotComponent& connector, juce::Point<int> at)
    {
        connector.mouseMove (uitest::mouseEvent (connector, at.toFloat(), at.toFloat(), 0, false));
    }

    void leave (StereoSlotComponent& connector)
    {
        connector.mouseExit (uitest::mouseEvent (connector, { -1.0f, -1.0f }, { -1.0f, -1.0f }, 0, false));
    }

    juce::String alphas()
    {
        juce::String text;
        for (int i = 0; i < 8; ++i)
            text << (diagram->getPath (i).isEmpty() ? "-" : diagram->getPathColour (i).getAlpha() == 255 ? "1" : "7");
        return text;
    }

    std::unique_ptr<orva::SessionAudioProcessor> session;
    std::unique_ptr<AudioRoutingConfigDisplay> diagram;
};

TEST_F (Diagram, LaysItselfOutFromItsSize)
{
    ASSERT_EQ (diagram->getNumMixerConnectors(), 4);
    ASSERT_EQ (diagram->getNumSoundCardConnectors(), 3);
    const char* names[] = { "MASTER", "CUE", "DIRECT A", "DIRECT B" };
    const int mixerX[] = { 19, 114, 209, 304 };
    for (int i = 0; i < 4; ++i)
    {
        auto& connector = diagram->getMixerConnector (i);
        EXPECT_EQ (connector.getBounds(), juce::Rectangle<int> (mixerX[i], 70, 76, 30)) << i;
        EXPECT_EQ (connector.getLabel().getText(), names[i]);
        EXPECT_EQ (connector.getLabel().getName(), juce::String ("StereoSlotLabel ") + names[i]);
        // Label below the slots: slots (3, 3), (39, 3), 33 x 11; label (3, 17, 70, 10).
        EXPECT_EQ (connector.getMonoSlot (0).getBounds(), juce::Rectangle<int> (3, 3, 33, 11));
        EXPECT_EQ (connector.getMonoSlot (1).getBounds(), juce::Rectangle<int> (39, 3, 33, 11));
        EXPECT_EQ (connector.getLabel().getBounds(), juce::Rectangle<int> (3, 17, 70, 10));
    }
    const int cardX[] = { 25, 150, 275 };
    for (int j = 0; j < 3; ++j)
    {
        auto& connector = diagram->getSoundCardConnector (j);
        EXPECT_EQ (connector.getBounds(), juce::Rectangle<int> (cardX[j], 20, 100, 30)) << j;
        EXPECT_EQ (connector.getLabel().getText(), "-- / --");
        // Label above: label (3, 3, 94, 10); slots at y 16, 45 x 11.
        EXPECT_EQ (connector.getLabel().getBounds(), juce::Rectangle<int> (3, 3, 94, 10));
        EXPECT_EQ (connector.getMonoSlot (0).getBounds(), juce::Rectangle<int> (3, 16, 45, 11));
        EXPECT_EQ (connector.getMonoSlot (1).getBounds(), juce::Rectangle<int> (51, 16, 45, 11));
    }
    EXPECT_FLOAT_EQ (diagram->getLineWidth(), 7.6f);
    EXPECT_EQ (diagram->getBorder(), 5);
    EXPECT_EQ (diagram->getSoundCardZone(), juce::Rectangle<int> (0, 0, 400, 70));
    EXPECT_EQ (diagram->getMixerZone(), juce::Rectangle<int> (0, 50, 400, 70));
    EXPECT_EQ (diagram->getSoundCardCaptionBox(), juce::Rectangle<int> (200, 63, 133, 10));
    EXPECT_EQ (diagram->getMixerCaptionBox(), juce::Rectangle<int> (200, 47, 133, 10));
    EXPECT_EQ (diagram->getSoundCardZoneText(), "SOUNDCARD");
    EXPECT_EQ (diagram->getMixerZoneText(), "TARSK MIXER");

    // The zones' frames in the zones' orange, darkened towards the lower right; the
    // caption gap on a frame bar holds the caption, not the bar.
    const auto image = paint();
    const auto frame = image.getPixelAt (2, 30);
    EXPECT_EQ (frame.getAlpha(), 255);
    EXPECT_GT (frame.getRed(), frame.getGreen());
    EXPECT_GT (frame.getGreen(), frame.getBlue());
    EXPECT_EQ (image.getPixelAt (140, 30).getAlpha(), 0); // the zone is not filled
    EXPECT_EQ (image.getPixelAt (100, 67).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (201, 67).getAlpha(), 0); // the caption's first column, left of its text
}

TEST_F (Diagram, RoutingInputsAreNumberedMasterFirst)
{
    const unsigned expected[] = { 2, 3, 0, 1, 4, 5, 6, 7 };
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ (AudioRoutingConfigDisplay::toDiagramInput (i), expected[i]) << i;
}

/** Device outputs chosen ("654321" as bits) and the three pairs' labels. */
struct OutputsCase
{
    const char* outputs;
    std::array<const char*, 3> labels;
};

class DiagramOutputs : public Diagram, public ::testing::WithParamInterface<OutputsCase>
{
};

TEST_P (DiagramOutputs, LabelTheSoundCardPairs)
{
    juce::BigInteger bits;
    bits.parseString (GetParam().outputs, 2);
    diagram->updateOuputsNumbers (bits);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ (diagram->getSoundCardConnector (j).getLabel().getText(), GetParam().labels[(size_t) j]) << j;
}

INSTANTIATE_TEST_SUITE_P (Pairs, DiagramOutputs,
                          ::testing::Values (OutputsCase { "110011", { "1 / 2", "5 / 6", "-- / --" } },
                                             OutputsCase { "", { "-- / --", "-- / --", "-- / --" } },
                                             OutputsCase { "111", { "1 / 2", "3 / --", "-- / --" } },
                                             OutputsCase { "11111111", { "1 / 2", "3 / 4", "5 / 6" } },
                                             OutputsCase { "10000000", { "8 / --", "-- / --", "-- / --" } }));

/** A preset and, per diagram input, the routing output its line goes to (-1: no line). */
struct PresetCase
{
    int preset;
    std::array<int, 8> outputs;
};

std::ostream& operator<< (std::ostream& out, const PresetCase& c) { return out << "preset " << c.preset; }

/** A line at 0.7 over its black outline. */
juce::Colour faded (juce::Colour colour)
{
    return juce::Colours::black.overlaidWith (colour.withAlpha (0.7f));
}

class DiagramPresets : public Diagram, public ::testing::WithParamInterface<PresetCase>
{
};

/** A point of the line of input i, on a row between the connectors, that no line drawn
    after it covers; with `outlined`, also a row between the zones' bars (56 to 64) with
    no other line up to 20 pixels to its right, so its right edge can be read. */
std::optional<juce::Point<int>> freeProbe (AudioRoutingConfigDisplay& diagram, int i, bool outlined)
{
    const float reach = diagram.getLineWidth() + 1.5f + (outlined ? 4.0f : 2.0f);
    juce::PathFlatteningIterator points (diagram.getPath (i), {}, 0.05f);
    while (points.next())
    {
        const float y = points.y1;
        const float low = outlined ? 56.0f : 51.0f, high = outlined ? 64.0f : 69.0f;
        if (y < low || y > high || std::abs (y - std::floor (y) - 0.5f) > 0.1f)
            continue;
        bool alone = true;
        for (int j = 0; j < 8 && alone; ++j)
        {
            if (j == i || diagram.getPath (j).isEmpty() || (! outlined && j < i))
                continue;
            juce::Path near;
            juce::PathStrokeType (reach).createStrokedPath (near, diagram.getPath (j));
            for (int dx = 0; dx <= (outlined ? 20 : 0) && alone; ++dx)
                alone = ! near.contains (points.x1 + (float) dx, y);
        }
        if (alone)
            return juce::Point<int> ((int) std::floor (points.x1), (int) std::floor (y));
    }
    return std::nullopt;
}

/** The line's colour at its centre. */
void expectColour (const juce::Image& image, juce::Point<int> at, juce::Colour colour, const std::string& what)
{
    const auto centre = image.getPixelAt (at.x, at.y);
    EXPECT_EQ (centre.getAlpha(), 255) << what;
    EXPECT_NEAR (centre.getRed(), colour.getRed(), 2) << what;
    EXPECT_NEAR (centre.getGreen(), colour.getGreen(), 2) << what;
    EXPECT_NEAR (centre.getBlue(), colour.getBlue(), 2) << what;
}

/** Its colour at its centre, and near-black at its right edge, before the transparent
    background: its outline. */
void expectLine (const juce::Image& image, juce::Point<int> at, juce::Colour colour, const std::string& what)
{
    expectColour (image, at, colour, what);
    int x = at.x;
    while (x + 1 < image.getWidth() && image.getPixelAt (x + 1, at.y).getAlpha() > 0)
        ++x;
    const auto edge = image.getPixelAt (x, at.y);
    EXPECT_GT (x - at.x, 2) << what;
    EXPECT_LT (x - at.x, 40) << what; // a shallow line crosses the row on a long stretch
    EXPECT_LT (juce::jmax (edge.getRed(), edge.getGreen(), edge.getBlue()), 80) << what;
}

/** What could be read of a line: 2 colour and outline, 1 colour, 0 nothing (the lines
    drawn after it cover all of it that the connectors leave). */
int probeLine (AudioRoutingConfigDisplay& diagram, const juce::Image& image, int i, juce::Colour colour, const std::string& what)
{
    if (const auto row = freeProbe (diagram, i, true))
    {
        expectLine (image, *row, colour, what);
        return 2;
    }
    if (const auto point = freeProbe (diagram, i, false))
    {
        expectColour (image, *point, colour, what);
        return 1;
    }
    return 0;
}

TEST_P (DiagramPresets, DrawTheirLines)
{
    const auto& c = GetParam();
    setPreset (c.preset);

    auto card = [this] (int output) -> juce::Component& { return diagram->getSoundCardConnector (output / 2).getMonoSlot (output % 2); };
    auto mixer = [this] (int input) -> juce::Component& { return diagram->getMixerConnector (input / 2).getMonoSlot (input % 2); };

    const auto image = paint();
    int outlines = 0, seen = 0;
    for (int i = 0; i < 8; ++i)
    {
        const auto& path = diagram->getPath (i);
        const std::string what = "preset " + std::to_string (c.preset) + " input " + std::to_string (i);
        if (c.outputs[(size_t) i] < 0)
        {
            EXPECT_TRUE (path.isEmpty()) << what;
            continue;
        }
        ASSERT_FALSE (path.isEmpty()) << what;
        EXPECT_LT (path.getPointAlongPath (0.0f).getDistanceFrom (centreIn (mixer (i), *diagram)), 1.5f) << what;
        EXPECT_LT (path.getPointAlongPath (path.getLength()).getDistanceFrom (centreIn (card (c.outputs[(size_t) i]), *diagram)), 1.5f)
            << what;

        // White on the left, red on the right, both at 0.7 over the black outline.
        const auto colour = i % 2 == 0 ? juce::Colours::white : juce::Colours::red;
        EXPECT_EQ (diagram->getPathColour (i), colour.withAlpha (0.7f)) << what;
        const int read = probeLine (*diagram, image, i, faded (colour), what);
        outlines += read == 2 ? 1 : 0;
        seen += read > 0 ? 1 : 0;
    }
    // Lines cross in the narrow gap: in every preset that draws, most lines show and
    // some edge stays free.
    if (c.preset >= 0 && c.preset <= 5)
    {
        EXPECT_GT (outlines, 0);
        EXPECT_GE (seen, 3);
    }
}

constexpr int no = -1;
INSTANTIATE_TEST_SUITE_P (Presets, DiagramPresets,
                          ::testing::Values (PresetCase { 0, { 0, 1, 0, 1, no, no, no, no } },
                                             PresetCase { 1, { 0, 1, 2, 3, no, no, no, no } },
                                             PresetCase { 2, { 2, 3, 0, 1, no, no, no, no } },
                                             PresetCase { 3, { 0, 0, 1, 1, no, no, no, no } },
                                             PresetCase { 4, { no, no, 4, 5, 0, 1, 2, 3 } },
                                             PresetCase { 5, { 0, 1, 4, 5, no, no, no, no } },
                                             // The processor gives an unknown preset the identity; no line here.
                                             PresetCase { 7, { no, no, no, no, no, no, no, no } }),
                          [] (const auto& info) { return "preset" + std::to_string (info.param.preset); });

TEST_F (Diagram, AHoveredMixerConnectorLightsItsLines)
{
    setPreset (1);
    auto& cue = diagram->getMixerConnector (1);
    EXPECT_EQ (alphas(), "7777----");

    hover (cue, cue.getMonoSlot (0).getBounds().getCentre());
    EXPECT_EQ (alphas(), "7717----");
    EXPECT_TRUE (cue.getMonoSlot (0).isActive());
    EXPECT_FALSE (cue.getMonoSlot (1).isActive());
    auto image = paint();
    EXPECT_GT (probeLine (*diagram, image, 2, juce::Colours::white, "CUE L lit"), 0);
    EXPECT_GT (probeLine (*diagram, image, 3, faded (juce::Colours::red), "CUE R dark"), 0);
    EXPECT_GT (probeLine (*diagram, image, 0, faded (juce::Colours::white), "MASTER L dark"), 0);
    // The lit slot is opaque white; its neighbour at 0.7.
    const auto slotAt = diagram->getLocalPoint (&cue, cue.getMonoSlot (0).getBounds().getTopLeft() + juce::Point<int> (2, 2));
    EXPECT_EQ (image.getPixelAt (slotAt.x, slotAt.y), juce::Colours::white);

    hover (cue, cue.getLabel().getBounds().getCentre());
    EXPECT_EQ (alphas(), "7711----");
    image = paint();
    EXPECT_GT (probeLine (*diagram, image, 3, juce::Colours::red, "CUE R lit"), 0);

    // Over the right slot only the right line.
    hover (cue, cue.getMonoSlot (1).getBounds().getCentre());
    EXPECT_EQ (alphas(), "7771----");

    leave (cue);
    EXPECT_EQ (alphas(), "7777----");
    EXPECT_FALSE (cue.getMonoSlot (1).isActive());
    image = paint();
    EXPECT_GT (probeLine (*diagram, image, 3, faded (juce::Colours::red), "CUE R after leaving"), 0);
    EXPECT_GT (probeLine (*diagram, image, 2, faded (juce::Colours::white), "CUE L after leaving"), 0);
}

TEST_F (Diagram, AHoveredSoundCardConnectorLightsTheLinesThatEndThere)
{
    setPreset (0);
    auto& pair1 = diagram->getSoundCardConnector (0);
    hover (pair1, pair1.getLabel().getBounds().getCentre());
    EXPECT_EQ (alphas(), "1111----");
    const auto image = paint();
    int seen = 0;
    for (int i = 0; i < 4; ++i)
        seen += probeLine (*diagram, image, i, i % 2 == 0 ? juce::Colours::white : juce::Colours::red, "lit " + std::to_string (i)) > 0;
    EXPECT_GE (seen, 3);

    hover (pair1, pair1.getMonoSlot (0).getBounds().getCentre());
    EXPECT_EQ (alphas(), "1717----");

    // A change of preset redraws at once and keeps the hover until the pointer leaves.
    setPreset (1);
    EXPECT_EQ (alphas(), "1777----");
    leave (pair1);
    EXPECT_EQ (alphas(), "7777----");
}

TEST_F (Diagram, WithoutTheSessionItDrawsTheEmptyZones)
{
    diagram.reset();
    session.reset();
    AudioRoutingConfigDisplay alone;
    alone.setBounds (0, 0, 400, 120);
    EXPECT_EQ (alone.getNumMixerConnectors(), 4);
    EXPECT_EQ (alone.getNumSoundCardConnectors(), 3);
    EXPECT_TRUE (alone.getConnections().empty());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (alone.getPath (i).isEmpty());
}
} // namespace
