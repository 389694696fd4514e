// The deck's load error box: shown modally on a desktop, so these tests run under Xvfb
// (tests/orva/ui/components/orva_ProgressWindowsOnScreen_test.sh); without a display
// the framework's alert window cannot lay itself out and they are skipped.

#include "orva/engine/player/orva_Player.h"

#include "support/ProgressWindowTestSupport.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using playertest::pump;
using playertest::pumpUntil;

class LoadErrorBox : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
                FAIL() << "no display under Xvfb";
            GTEST_SKIP() << "the load error box needs a display (run under Xvfb)";
        }
        DeckTest::SetUp();
        setUp = true;
    }

    void TearDown() override
    {
        if (setUp)
            DeckTest::TearDown();
    }

    bool setUp = false;
};

/** The load error box, found among the top-level windows, its message read from its
    text label. */
juce::AlertWindow* findErrorBox()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return box;
    return nullptr;
}

juce::String messageOf (juce::AlertWindow& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            // The framework's accessible copy of the message leads with the title once
            // the message has been replaced.
            return label->getText().fromFirstOccurrenceOf (box.getName() + ". ", false, false).isNotEmpty()
                       ? label->getText().fromFirstOccurrenceOf (box.getName() + ". ", false, false)
                       : label->getText();
    return {};
}

/** Dismisses every modal error box from a timer, noting its title and message. */
class BoxDismisser : private juce::Timer
{
public:
    BoxDismisser() { startTimer (20); }
    ~BoxDismisser() override { stopTimer(); }

    std::function<void()> whileShown;
    juce::StringArray seen;
    std::vector<juce::AlertWindow*> boxes;

private:
    void timerCallback() override
    {
        auto* box = findErrorBox();
        if (box == nullptr || ! box->isCurrentlyModal (false))
            return;

        if (whileShown)
        {
            auto action = std::move (whileShown);
            whileShown = nullptr;
            action();
            return; // dismissed at the next tick, after the deck's update ran
        }

        seen.add (box->getName() + " | " + messageOf (*box));
        boxes.push_back (box);
        box->triggerButtonClick ("OK");
    }
};

TEST_F (LoadErrorBox, FailedLoadsShowTheirTextInOneReusedBox)
{
    const auto missing = writeTone ("missing.wav", 1.0);
    const auto missingLocator = locatorOf (missing);
    missing.deleteFile();

    const auto unknown = folder.getChildFile ("unknown.wav");
    unknown.replaceWithText ("this is no audio at all, only text in a file named like a track");

    // A WAV header announcing no samples.
    const auto headerOnly = folder.getChildFile ("header-only.wav");
    {
        juce::AudioBuffer<float> empty (2, 0);
        ASSERT_TRUE (fixtures::writeWav (headerOnly, empty, 44100.0));
    }

    BoxDismisser dismisser;
    const struct
    {
        juce::String location;
        const char* message;
    } cases[] = { { missingLocator, "Can't load media : File not found." },
                  { locatorOf (unknown), "Can't load media : Unknown Format." },
                  { locatorOf (headerOnly), "Can't load media : Invalid File." },
                  { "iTunesMedia://1234", "Can't load media." },
                  { orva::rowLocatorString + "99", "Can't load media." } };

    for (const auto& c : cases)
    {
        const int before = dismisser.seen.size();
        EXPECT_FALSE (deck->open (c.location, false, false)) << c.location;
        ASSERT_TRUE (pumpUntil ([&] { return dismisser.seen.size() > before; }, 3000)) << c.location;
        EXPECT_EQ (dismisser.seen[before], juce::String ("Media Loading Error | ") + c.message) << c.location;
    }

    // The same error twice: the same box again.
    EXPECT_FALSE (deck->open ("iTunesMedia://1", false, false));
    ASSERT_TRUE (pumpUntil ([&] { return dismisser.boxes.size() == 6; }, 3000));
    for (auto* box : dismisser.boxes)
        EXPECT_EQ (box, dismisser.boxes.front());

    // A silent load shows nothing.
    EXPECT_FALSE (deck->open (missingLocator, false, true));
    pump (200);
    EXPECT_EQ (dismisser.seen.size(), 6);

    // Another error while the box is open replaces its message.
    dismisser.whileShown = [&] { EXPECT_FALSE (deck->open (missingLocator, false, false)); };
    EXPECT_FALSE (deck->open ("iTunesMedia://2", false, false));
    ASSERT_TRUE (pumpUntil ([&] { return dismisser.seen.size() == 7; }, 3000));
    EXPECT_EQ (dismisser.seen[6], "Media Loading Error | Can't load media : File not found.");
    pump (300);
    EXPECT_EQ (dismisser.seen.size(), 7) << "one box, its message replaced";

    // The frame poll hides the dismissed box.
    ASSERT_NE (findErrorBox(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return ! findErrorBox()->isVisible(); }, 5000)) << "the dismissed box was hidden";
}
} // namespace
