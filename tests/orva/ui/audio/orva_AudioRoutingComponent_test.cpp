// The routing page against the program's settings and the session's routing processor:
// what the choice shows for setting 4, what a choice writes, a change made elsewhere, a
// preset the product disables or names, the layout and the texts in another language.

#include "orva/ui/audio/orva_AudioRoutingComponent.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "support/audiopage_TestSupport.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/** The product's presets: the test disables preset 3 at will; preset 5 has a name of its own. */
orva::RoutingPresets& productPresets()
{
    // Built on the first call, which the environment's initialiser below makes, and handed out by
    // reference afterwards: a test that changes enabled[3] changes the very object whose address
    // the environment was given.
    static orva::RoutingPresets presets = []
    {
        orva::RoutingPresets p;
        p.names[5] = "House Routing";
        return p;
    }();
    return presets;
}

// Runs at static initialisation, so the environment is registered before the tests run. GoogleTest
// owns and deletes it; the pointer is not for deleting here.
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment (&productPresets()));

using audiopagetest::settle;
constexpr int routingMode = 4;

class RoutingModeWrites : public orva::SettingsListener
{
public:
    // Registering tells the listener of every setting at once: those calls are not counted.
    RoutingModeWrites()
    {
        orva::getSettingsManager()->addListener (this);
        count = 0;
    }
    // The settings manager outlives this local object and would otherwise keep a pointer to it.
    ~RoutingModeWrites() override { orva::getSettingsManager()->removeListener (this); }
    // Counts notifications, not distinct values, and skips every id but 4.
    void settingChanged (const orva::SettingsManager*, int id) override { count += id == routingMode ? 1 : 0; }
    int count = 0;
};

juce::AudioDeviceManager& manager()
{
    return orva::AudioIO::getInstance()->getAudioDeviceManager();
}

// Ids in the order shown. getItemId takes an index, so a preset left out appears as a gap: without
// preset 3 the ids are 1, 2, 3, 5, 6.
std::vector<int> itemIds (juce::ComboBox& box)
{
    std::vector<int> ids;
    for (int i = 0; i < box.getNumItems(); ++i)
        ids.push_back (box.getItemId (i));
    return ids;
}

/** A stored routing mode, what happens then, and what the page shows and stores. */
struct RoutingCase
{
    const char* name;
    bool presetThreeEnabled;
    // The preset number, from 0. The item fields hold ids, one higher, because ComboBox reserves
    // id 0 for no selection: preset 2 is item 3.
    int stored;
    int chosenItem;     // 0: no choice
    int setElsewhere;   // -1: nothing set
    std::vector<int> items;
    int selectedItem;   // 0: nothing selected
    const char* shown;
    int settingAfter;
    int writesAfterConstruction;
};

std::ostream& operator<< (std::ostream& out, const RoutingCase& c) { return out << c.name; }

// Serves TEST_P and TEST_F alike, so SetUp and TearDown must not call GetParam, which is valid
// only in a parameterised test.
class RoutingPage : public ::testing::TestWithParam<RoutingCase>
{
protected:
    void SetUp() override
    {
        // Needed before the page is built: the diagram takes its connections from the session's
        // routing processor and has none without it.
        session = std::make_unique<orva::SessionAudioProcessor> (4, 8, orva::getSettingsManager());
    }

    void TearDown() override
    {
        // Page first, then the session its diagram reads. Both are gone before the shared presets,
        // setting and language are put back for the next test.
        page.reset();
        session.reset();
        productPresets().enabled[3] = true;
        orva::getSettingsManager()->setValueOf (routingMode, 0, true);
        prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::english);
    }

    // Call it after storing the mode and the presets, which the new page has to find in place. It
    // returns void because ASSERT_TRUE needs that.
    void build()
    {
        page = std::make_unique<orva::AudioRoutingComponent> (manager());
        page->setBounds (50, 255, 350, 149);
        ASSERT_TRUE (settle());
    }

    std::unique_ptr<orva::SessionAudioProcessor> session;
    std::unique_ptr<orva::AudioRoutingComponent> page;
};

TEST_P (RoutingPage, FollowsAndWritesTheRoutingMode)
{
    const auto& c = GetParam();
    productPresets().enabled[3] = c.presetThreeEnabled;
    orva::getSettingsManager()->setValueOf (routingMode, c.stored, true);
    build();

    // Registered after build, so a write made while the page is constructed is not in the count.
    RoutingModeWrites writes;
    auto& box = page->getSelector().getBox();
    if (c.chosenItem > 0)
        box.setSelectedId (c.chosenItem, juce::sendNotificationSync);
    if (c.setElsewhere >= 0)
        orva::getSettingsManager()->setValueOf (routingMode, c.setElsewhere, true);
    // The box's handler runs inside setSelectedId, but change messages arrive through the message
    // loop, which settle runs.
    ASSERT_TRUE (settle());

    EXPECT_EQ (box.getName(), "AudioRoutingSelector");
    EXPECT_EQ (itemIds (box), c.items);
    EXPECT_EQ (box.getSelectedId(), c.selectedItem);
    EXPECT_EQ (box.getText(), c.shown);
    // A stored preset that the box cannot show stays stored: with preset 3 disabled nothing is
    // selected, yet the setting is still 3 and no write is counted.
    EXPECT_EQ (orva::getSettingsManager()->getValueOf (routingMode).asInt(), c.settingAfter);
    EXPECT_EQ (writes.count, c.writesAfterConstruction);

    // The diagram draws the preset the processor now holds.
    const int preset = c.settingAfter;
    // Holds for a disabled preset too: the box is blank while the diagram still draws preset 3.
    EXPECT_EQ (page->getDisplay().getConnections(), orva::SessionRoutingAudioProcessor::getActiveConnections (preset));
}

const std::vector<int> allItems { 1, 2, 3, 4, 5, 6 };

// ChoosingExternalMixer picks item 5, so 4 is stored with one write. OneSetElsewhere also expects
// one, the test's own: following the change must not add another.
INSTANTIATE_TEST_SUITE_P (
    Modes, RoutingPage,
    ::testing::Values (RoutingCase { "StoredTwo", true, 2, 0, -1, allItems, 3, "Reversed Dual Stereo", 2, 0 },
                       RoutingCase { "ChoosingExternalMixer", true, 2, 5, -1, allItems, 5, "External Mixer", 4, 1 },
                       RoutingCase { "OneSetElsewhere", true, 0, 0, 1, allItems, 2, "Dual Stereo", 1, 1 },
                       RoutingCase { "TheProductsOwnName", true, 5, 0, -1, allItems, 6, "House Routing", 5, 0 },
                       RoutingCase { "PresetThreeDisabled", false, 3, 0, -1, { 1, 2, 3, 5, 6 }, 0, "", 3, 0 },
                       RoutingCase { "ThreeSetElsewhereWhileDisabled", false, 1, 0, 3, { 1, 2, 3, 5, 6 }, 0, "", 3, 1 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (RoutingPage, LaysOutTheChoiceItsLabelAndTheDiagram)
{
    build();
    EXPECT_EQ (page->getSelector().getBounds(), juce::Rectangle<int> (190, 2, 140, 20));
    // Relative to the selector, which the box fills.
    EXPECT_EQ (page->getSelector().getBox().getBounds(), juce::Rectangle<int> (0, 0, 140, 20));
    EXPECT_EQ (page->getDisplay().getBounds(), juce::Rectangle<int> (10, 32, 330, 115));

    auto& label = page->getRoutingModeLabel();
    EXPECT_EQ (label.getName(), "routingModeLabel");
    EXPECT_EQ (label.getText(), "Routing Mode :");
    EXPECT_TRUE (label.getFont().isBold());
    EXPECT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_EQ (label.getParentComponent(), page.get());
    // The label ends where the selector starts, x 190, and shares its y of 2.
    EXPECT_EQ (label.getRight(), 190);
    EXPECT_EQ (label.getY(), 2);

    // The page paints nothing of its own.
    juce::Image image (juce::Image::ARGB, 350, 149, true);
    {
        juce::Graphics g (image);
        // Calling paint directly leaves out the child components, so only the page's own drawing
        // could reach the image.
        page->paint (g);
    }
    // The image starts out transparent, and x 5 lies left of the diagram, which begins at 10.
    EXPECT_EQ (image.getPixelAt (5, 140).getAlpha(), 0);
}

TEST_F (RoutingPage, AnotherLanguageTranslatesTheBuiltInNamesAndKeepsTheProductsOwn)
{
    orva::getSettingsManager()->setValueOf (routingMode, 1, true);
    build();
    // Switched after the page is built, so the existing texts have to change in place.
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::french);
    ASSERT_TRUE (settle());

    auto& box = page->getSelector().getBox();
    // Looked up by index, not id. The bytes c3 a9 are an e with an acute accent in UTF-8; each
    // escape ends there because the next letter is no hex digit.
    EXPECT_EQ (box.getItemText (0), juce::String::fromUTF8 ("St\xc3\xa9r\xc3\xa9o simple"));
    EXPECT_EQ (box.getItemText (1), juce::String::fromUTF8 ("Double st\xc3\xa9r\xc3\xa9o"));
    EXPECT_EQ (box.getItemText (4), "Table de mixage externe");
    EXPECT_EQ (box.getItemText (5), "House Routing");
    // The selected item's text must follow as well as the list.
    EXPECT_EQ (box.getText(), juce::String::fromUTF8 ("Double st\xc3\xa9r\xc3\xa9o"));
    EXPECT_EQ (page->getRoutingModeLabel().getText(), "Mode de routage :");
}
} // namespace
