#include <gtest/gtest.h>

#include <cstdlib>

#include "orva/ui/components/orva_EditableTabButtonBar.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/ui_MouseEvents.h"

namespace juce
{
// Readable failures: the calls as text, not bytes.
inline void PrintTo (const StringArray& lines, std::ostream* os) { *os << '"' << lines.joinIntoString (",") << '"'; }
} // namespace juce

using namespace orva;

namespace
{
const orvatest::StandaloneForDisplay standalone;

// Every call as a line of text; for tabButtonOrderChanged also the names at that moment.
struct Recorder : EditableTabButtonBarListener
{
    // Listens for exactly as long as it lives; the bar has to outlive it, because the destructor
    // still calls the bar.
    explicit Recorder (EditableTabButtonBar& b) : bar (b) { bar.addListener (this); }
    ~Recorder() override { bar.removeListener (this); }

    // The index is read from the bar during the call, so a moment with no tab selected shows up as
    // -1.
    void editableTabButtonBarChanged (EditableTabButtonBar*) override { calls.add ("changed " + juce::String (bar.getCurrentTabIndex())); }
    void mediaDroppedOnTabButton (const juce::String& item, int tabIndex) override { calls.add ("dropped " + item + " on " + juce::String (tabIndex)); }
    // The names are taken inside the callback, which is what shows whether the bar tells its
    // listeners before or after it moves the tab.
    void tabButtonOrderChanged (int from, int to) override
    {
        calls.add ("order " + juce::String (from) + " " + juce::String (to) + " while " + names());
    }
    void currentAutoPlistIndexChanged (int tabIndex, bool active) override { calls.add ("auto " + juce::String (tabIndex) + (active ? " on" : " off")); }
    void tabNameChanged() override { calls.add ("names"); }

    juce::String names() const
    {
        juce::StringArray all;
        for (int i = 0; i < bar.getNumTabs(); ++i)
            all.add (bar.getTabName (i));
        return all.joinIntoString (" ");
    }

    EditableTabButtonBar& bar;
    juce::StringArray calls;
};

struct TabBarFixture : ::testing::Test
{
    TabBarFixture()
    {
        bar.setSize (400, 30);
        // The name is both input and output: its incoming value is logged before the answer
        // replaces it. The answer is written even when confirmed is false, so a cancelled dialog
        // still returns text and only the result can tell the bar to ignore it.
        bar.setDialogs (
            [this] (const juce::String& title, const juce::String& label, juce::String& name)
            {
                asked.add (title + " | " + label + " | " + name);
                name = answer;
                return confirmed;
            },
            [this] (const juce::String& title, const juce::String& message)
            {
                asked.add (title + " | " + message);
                return confirmed;
            });
    }

    // Appends behind the bar's own first tab, so { "A", "B" } gives Library 0, A 1 and B 2.
    // Selecting tab 0 comes before the clear, so a test starts with an empty log and the first tab
    // current.
    void withTabs (std::initializer_list<const char*> names)
    {
        for (auto* name : names)
            bar.addTab (name, juce::Colours::lightgrey, -1);
        bar.setCurrentTabIndex (0);
        recorder.calls.clear();
    }

    // The cast result is used unchecked, so the index must be that of an existing tab.
    EditableTabBarButton& button (int index)
    {
        return *dynamic_cast<EditableTabBarButton*> (bar.getTabBar().getTabButton (index));
    }

    void drop (int onTab, const juce::String& description)
    {
        button (onTab).itemDropped ({ description, &button (onTab), {} });
    }

    // The order of these members matters: the recorder is built after the bar and destroyed before
    // it. The bar's first tab exists before anyone listens, so it leaves no line in the log.
    EditableTabButtonBar bar { juce::TabbedButtonBar::TabsAtTop, "Library" };
    Recorder recorder { bar };
    juce::StringArray asked;
    juce::String answer;
    bool confirmed = true;
};
} // namespace

TEST_F (TabBarFixture, MinusIsDisabledOnTheFirstTab)
{
    EXPECT_EQ (bar.getNumTabs(), 1);
    EXPECT_EQ (bar.getTabName (0), "Library");
    EXPECT_FALSE (bar.getDeleteButton().isEnabled());

    answer = "Warm up";
    bar.buttonClicked (&bar.getAddButton());
    // The line ends after the last separator because the name offered for a new tab is empty.
    EXPECT_EQ (asked, juce::StringArray ("Create Playlist | Playlist's name : | "));
    EXPECT_EQ (bar.getNumTabs(), 2);
    EXPECT_EQ (bar.getTabName (1), "Warm up");
    EXPECT_EQ (bar.getTabBackgroundColour (1), juce::Colours::lightgrey);
    EXPECT_TRUE (bar.getDeleteButton().isEnabled());
    EXPECT_EQ (recorder.calls, juce::StringArray ("changed 1", "names")) << "the selection first, then the names";

    bar.setCurrentTabIndex (0);
    EXPECT_FALSE (bar.getDeleteButton().isEnabled());
}

TEST_F (TabBarFixture, AnEmptyOrCancelledNameAddsNothing)
{
    answer = "";
    bar.buttonClicked (&bar.getAddButton());
    // Now the text would do and only the cancel stands in the way; above it was the other way
    // round.
    answer = "Peak time";
    confirmed = false;
    bar.buttonClicked (&bar.getAddButton());
    EXPECT_EQ (bar.getNumTabs(), 1);
    EXPECT_EQ (recorder.calls, juce::StringArray ("names", "names")) << "told after either button all the same";
}

// The log at the end reads in order: names from the refused press on the first tab, changed 2 from
// the selection, names from the cancelled press, then changed -1, changed 1 and names from the
// real deletion.
TEST_F (TabBarFixture, DeletingAsksAndNeverTakesTheFirstTab)
{
    withTabs ({ "A", "B" });
    bar.buttonClicked (&bar.getDeleteButton());
    EXPECT_TRUE (asked.isEmpty());
    EXPECT_EQ (bar.getNumTabs(), 3);

    bar.setCurrentTabIndex (2);
    confirmed = false;
    bar.buttonClicked (&bar.getDeleteButton());
    EXPECT_EQ (bar.getNumTabs(), 3);
    confirmed = true;
    bar.buttonClicked (&bar.getDeleteButton());
    EXPECT_EQ (bar.getNumTabs(), 2);
    EXPECT_EQ (bar.getCurrentTabIndex(), 1) << "the tab before it is selected";
    EXPECT_EQ (asked[0], "Delete Playlist :\nB | Are you sure ?");
    // Removed while current (none selected for a moment), then its neighbour chosen.
    EXPECT_EQ (recorder.calls.joinIntoString (","), "names,changed 2,names,changed -1,changed 1,names");
}

TEST_F (TabBarFixture, RenamingToTheSameOrAnEmptyTextTellsNobody)
{
    withTabs ({ "A", "B" });
    // The dialog is confirmed both times, so only the text itself can hold the rename back.
    for (const char* text : { "B", "" })
    {
        answer = text;
        button (2).mouseDoubleClick (uitest::mouseEvent (button (2), { 5.0f, 5.0f }, { 5.0f, 5.0f }, 2, false));
    }
    // The dialog starts out with the tab's present name.
    EXPECT_EQ (asked[0], "Change Playlist's Name | New Name : | B");
    EXPECT_TRUE (recorder.calls.isEmpty());
    EXPECT_EQ (bar.getTabName (2), "B");

    answer = "Encore";
    button (2).mouseDoubleClick (uitest::mouseEvent (button (2), { 5.0f, 5.0f }, { 5.0f, 5.0f }, 2, false));
    EXPECT_EQ (bar.getTabName (2), "Encore");
    EXPECT_EQ (recorder.calls, juce::StringArray ("names"));
}

TEST_F (TabBarFixture, ATabDroppedOnAnotherMovesIt)
{
    withTabs ({ "B", "C", "D" });
    bar.getTabBar().setTabName (0, "A");
    recorder.calls.clear();

    // D leaves index 3 and goes in at index 1, pushing B and C one to the right: A B C D becomes A
    // D B C. Tab 0 was current, so changed 1 shows that the selection goes to the moved tab.
    drop (1, "tabButton://3");
    EXPECT_EQ (recorder.calls.joinIntoString (","), "order 3 1 while A B C D,changed 1,names") << "told before the move";
    EXPECT_EQ (recorder.names(), "A D B C");
    EXPECT_EQ (bar.getCurrentTabIndex(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (button (i).getButtonText(), bar.getTabName (i)) << "each button shows its tab's name";
}

TEST_F (TabBarFixture, TabIndexesOutsideTheMovableOnesAreIgnored)
{
    withTabs ({ "B", "C", "D" });
    // With four tabs the valid indexes are 0 to 3: 7 is past the end, 0 is the fixed first tab, -2
    // is negative and x is no number.
    for (const char* description : { "tabButton://7", "tabButton://0", "tabButton://-2", "tabButton://x" })
    {
        recorder.calls.clear();
        drop (1, description);
        EXPECT_EQ (recorder.calls, juce::StringArray ("names")) << description << ": nothing moves";
    }
    recorder.calls.clear();
    // Here the dragged index is a movable one and the target alone is refused.
    drop (0, "tabButton://2");
    EXPECT_EQ (recorder.calls, juce::StringArray ("names")) << "nothing lands on the first tab";
    EXPECT_EQ (recorder.names(), "Library B C D");
}

TEST_F (TabBarFixture, DroppedLinesAndFilesEachTellTheListeners)
{
    withTabs ({ "B", "C" });
    // The lines of a dropped text are told from last to first, while files dropped below are told
    // in the order given. Neither adds a names line, unlike a dropped tab.
    drop (2, "orva://1\norva://2\n/music/three.mp3");
    EXPECT_EQ (recorder.calls.joinIntoString (","), "dropped /music/three.mp3 on 2,dropped orva://2 on 2,dropped orva://1 on 2");

    recorder.calls.clear();
    button (1).filesDropped ({ "/a.wav", "/b.wav" }, 0, 0);
    EXPECT_EQ (recorder.calls.joinIntoString (","), "dropped /a.wav on 1,dropped /b.wav on 1");

    button (1).itemDragEnter ({ "x", nullptr, {} });
    EXPECT_TRUE (button (1).isDragOver());
    button (1).itemDragExit ({ "x", nullptr, {} });
    EXPECT_FALSE (button (1).isDragOver());
}

TEST_F (TabBarFixture, TheAutomaticPlayersTabAlternatesNameAndPlayMark)
{
    withTabs ({ "B", "C" });
    bar.setCurrentAutoPlaylist (2, true);
    EXPECT_EQ (recorder.calls, juce::StringArray ("auto 2 on"));
    auto& tab = button (2);
    EXPECT_TRUE (tab.isTimerRunning());
    EXPECT_EQ (tab.getTimerInterval(), 1000);
    EXPECT_FALSE (button (1).isTimerRunning());

    // Renders the tab afresh on each call and reads the pixel 3 left of and 2 above its middle.
    const auto markAt = [&tab]
    {
        const auto image = tab.createComponentSnapshot (tab.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (tab.getWidth() / 2 - 6 + 3, tab.getHeight() / 2 - 8 + 6);
    };
    const auto withName = markAt();
    // The ticks are made by hand, so nothing waits for the 1000 ms interval; each one switches
    // between the name and the mark.
    tab.timerCallback();
    EXPECT_TRUE (tab.isBlinkHidden());
    EXPECT_EQ (tab.getButtonText(), "");
    EXPECT_LT (markAt().getBrightness(), 0.2f) << "the mark contrasts with the light grey tab";
    EXPECT_NE (markAt(), withName);
    tab.timerCallback();
    EXPECT_FALSE (tab.isBlinkHidden());
    EXPECT_EQ (tab.getButtonText(), "C");

    // This third tick leaves the name hidden, so the switch to tab 1 has to bring it back as well
    // as stop the timer.
    tab.timerCallback();
    bar.currentAutoPlistIndexChanged (1, true);
    EXPECT_FALSE (tab.isTimerRunning());
    EXPECT_FALSE (tab.isBlinkHidden());
    EXPECT_EQ (tab.getButtonText(), "C");
    EXPECT_TRUE (button (1).isTimerRunning());
}

TEST_F (TabBarFixture, TheButtonsSitRightOfTheTabs)
{
    bar.setSize (400, 30);
    // The buttons take 52 of the 400 pixels: 24 for each, 2 between them and 2 at the right end,
    // which leaves 348 for the tabs. They are 26 high, 2 clear of the top and bottom.
    EXPECT_EQ (bar.getTabBar().getBounds(), juce::Rectangle<int> (0, 0, 348, 30));
    EXPECT_EQ (bar.getAddButton().getBounds(), juce::Rectangle<int> (348, 2, 24, 26));
    EXPECT_EQ (bar.getDeleteButton().getBounds(), juce::Rectangle<int> (374, 2, 24, 26));
    EXPECT_EQ (bar.getAddButton().getTooltip(), "Create Playlist");
    EXPECT_EQ (bar.getDeleteButton().getTooltip(), "Delete Playlist");

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
    // Row 0 is above the add button, which starts at y = 2, so these pixels come from the bar's
    // own painting.
    EXPECT_NEAR (image.getPixelAt (348, 0).getAlpha(), 128, 2) << "the two half-black pixels";
    EXPECT_NEAR (image.getPixelAt (349, 0).getAlpha(), 128, 2);

    // The bar's height is the tabs' depth, so each length must lie between 60 and 210 pixels.
    const int depth = 30;
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        const int length = button (i).getBestTabLength (depth);
        EXPECT_GE (length, 2 * depth);
        EXPECT_LE (length, 7 * depth);
    }
}

TEST (EditableTabButtonBar, TheRealDialogNamesANewTab)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        // Where a display is promised by the environment, its absence is a failure and not a
        // silent skip.
        if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
            FAIL() << "no display although one was expected";
        GTEST_SKIP() << "no display";
    }

    EditableTabButtonBar bar (juce::TabbedButtonBar::TabsAtTop, "Library");
    // addTab() returns only when its dialog is closed, so the answer has to come from a timer
    // running inside the dialog's modal loop.
    struct Answer : juce::Timer
    {
        void timerCallback() override
        {
            auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            // The dialog is not up yet; the timer goes on and looks again after 50 ms.
            if (window == nullptr)
                return;
            stopTimer();
            ok = window->getTextEditor ("PlaylistNameEditor") != nullptr && window->getName() == "Create Playlist";
            window->getTextEditor ("PlaylistNameEditor")->setText ("Live set");
            // The result 1 counts as confirmed, which the added tab shows below.
            window->exitModalState (1);
        }
        bool ok = false;
    } answer;
    // Must start before addTab(), which blocks until something answers the dialog.
    answer.startTimer (50);
    bar.addTab();
    EXPECT_TRUE (answer.ok);
    ASSERT_EQ (bar.getNumTabs(), 2);
    EXPECT_EQ (bar.getTabName (1), "Live set");
    EXPECT_EQ (bar.getCurrentTabIndex(), 1);
}
