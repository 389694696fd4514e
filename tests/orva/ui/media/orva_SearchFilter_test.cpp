// The search box: when its listeners hear the text and the criterion, what stays
// silent, its criteria, layout and look.

#include <gtest/gtest.h>

#include "orva/ui/media/orva_SearchFilter.h"
#include "orva/utility/orva_Localisation.h"
#include "support/browser_BrowserFixtures.h"

using namespace orva;
using browsertest::pump;
using browsertest::waitUntil;

namespace
{
// Both kinds of notice go into one log, so a test sees their order and number, and an unexpected
// notice of either kind makes a comparison fail.
class Recorder : public SearchFilterListener
{
public:
    void filterTextChanged (const juce::String& text) override { log.add ("text " + text); }
    void criteriaChanged (int criterion) override { log.add ("criterion " + juce::String (criterion)); }
    juce::StringArray log;
};

/** A key as the text box reports it: the text changes, then the filter hears of it. */
void type (SearchFilter& filter, const juce::String& text)
{
    auto* editor = filter.getTextEditor();
    // The false keeps the editor from sending its own change message. The filter is then called
    // directly, so it hears of each key exactly once.
    editor->setText (editor->getText() + text, false);
    filter.textEditorTextChanged (*editor);
}

// Longer than a notice can take to come, short enough to be a test.
constexpr int settleMs = SearchFilter::noticeDelayMs * 3;
} // namespace

TEST (SearchFilter, CriteriaInOrder)
{
    EXPECT_EQ (getFilterCriterias(), juce::StringArray ({ "All", "Name", "Artist", "Album", "Genre", "Year", "BPM", "Producer" }));
    SearchFilter filter (false);
    auto* menu = filter.getComboBox();
    ASSERT_EQ (menu->getNumItems(), 8);
    for (int i = 0; i < 8; ++i)
    {
        // Ids run one ahead of the index because a JUCE combo box keeps id 0 for "nothing
        // selected". "Artist" at index 2 therefore has id 3, and that id is what listeners
        // receive.
        EXPECT_EQ (menu->getItemId (i), i + 1);
        EXPECT_EQ (menu->getItemText (i), getFilterCriterias()[i]);
    }
    EXPECT_EQ (filter.getSelectedId(), 1);
    EXPECT_EQ (menu->getName(), "Criteria of search");
    EXPECT_EQ (filter.getTextEditor()->getName(), "Search");
}

TEST (SearchFilter, ABurstOfKeysGivesOneNoticeAndSpacedKeysOneEach)
{
    SearchFilter filter (false);
    Recorder recorder;
    filter.addListener (&recorder);
    // The second registration and the null one must have no effect: the log below holds a single
    // "text abc", not two.
    filter.addListener (&recorder);
    filter.addListener (nullptr);

    // Three keys before the first tick: one notice with all three.
    type (filter, "a");
    type (filter, "b");
    type (filter, "c");
    EXPECT_TRUE (recorder.log.isEmpty()) << "not at once";
    ASSERT_TRUE (waitUntil ([&] { return recorder.log.size() == 1; }));
    // Waiting for the first notice can't show that no other follows, so the message loop runs on
    // for three times the notice delay before the log is compared.
    pump (settleMs);
    EXPECT_EQ (recorder.log, juce::StringArray ({ "text abc" }));

    // A key after each notice: one notice per key.
    for (auto* key : { "d", "e" })
    {
        const int before = recorder.log.size();
        type (filter, key);
        // The next key is typed once this notice has arrived; otherwise both keys could fall into
        // one delay and be reported together.
        ASSERT_TRUE (waitUntil ([&] { return recorder.log.size() == before + 1; }));
    }
    pump (settleMs);
    EXPECT_EQ (recorder.log, juce::StringArray ({ "text abc", "text abcd", "text abcde" }));

    // Emptied: the empty text is reported too.
    filter.getTextEditor()->setText ({}, false);
    filter.textEditorTextChanged (*filter.getTextEditor());
    ASSERT_TRUE (waitUntil ([&] { return recorder.log.size() == 4; }));
    EXPECT_EQ (recorder.log[3], "text ");
}

TEST (SearchFilter, ACriterionIsReportedAtOnceAndTheSettersStaySilent)
{
    SearchFilter filter (false);
    Recorder recorder;
    filter.addListener (&recorder);

    // A synchronous notification calls the listeners before setSelectedId() returns, so the log
    // can be checked without running the message loop.
    filter.getComboBox()->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (recorder.log, juce::StringArray ({ "criterion 3" }));
    EXPECT_EQ (filter.getSelectedId(), 3);

    filter.setText ("ab");
    filter.setCriteria (5);
    // Text notices come late, so the loop has to run before the unchanged count can show that
    // setText() was silent.
    pump (settleMs);
    EXPECT_EQ (recorder.log.size(), 1);
    EXPECT_EQ (filter.getText(), "ab");
    EXPECT_EQ (filter.getSelectedId(), 5);

    // Return, Escape and a loss of focus do nothing.
    filter.textEditorReturnKeyPressed (*filter.getTextEditor());
    filter.textEditorEscapeKeyPressed (*filter.getTextEditor());
    filter.textEditorFocusLost (*filter.getTextEditor());
    pump (settleMs);
    EXPECT_EQ (recorder.log.size(), 1);
    EXPECT_EQ (filter.getText(), "ab");

    filter.removeListener (&recorder);
    // A criterion is reported synchronously, so a recorder that was still registered would have a
    // second entry by the next line.
    filter.getComboBox()->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (recorder.log.size(), 1);
}

TEST (SearchFilter, LayoutAndLookOfTheCollectionsFilter)
{
    SearchFilter filter (false);
    filter.setTextToShowWhenEmpty ("Search filter");
    filter.setSize (180, 24);
    EXPECT_EQ (filter.getTextEditor()->getBounds(), juce::Rectangle<int> (24, 2, 146, 19));
    EXPECT_EQ (filter.getComboBox()->getBounds(), juce::Rectangle<int> (4, 4, 22, 17));
    // The menu ends at x = 4 + 22 = 26 and the text box begins at 24, so they overlap by two
    // pixels. JUCE paints the last child on top, which must be the menu.
    EXPECT_EQ (filter.getIndexOfChildComponent (filter.getComboBox()), filter.getNumChildComponents() - 1) << "in front";

    auto* editor = filter.getTextEditor();
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::black);
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::white);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "Search filter");
    EXPECT_EQ (editor->getBorder().getRight(), 0);

    const auto image = filter.createComponentSnapshot (filter.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (100, 12), juce::Colours::white) << "the field";
    // The text box ends at x = 24 + 146 = 170, so white at 177 must come from the filter's own
    // background.
    EXPECT_EQ (image.getPixelAt (177, 12), juce::Colours::white) << "the rounded box reaches beyond the text box";
    EXPECT_EQ (image.getPixelAt (100, 2), juce::Colours::white) << "no focus ring without the focus";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    // The magnifier picture stands for the menu.
    bool drawn = false;
    // Searches the menu's bounds, x from 4 to 25 and y from 4 to 20, and stops at the first dark
    // pixel. This shows that something is drawn there without fixing the picture's exact shape.
    for (int x = 4; x < 26 && ! drawn; ++x)
        for (int y = 4; y < 21 && ! drawn; ++y)
            drawn = image.getPixelAt (x, y).getBrightness() < 0.5f;
    EXPECT_TRUE (drawn);
}

TEST (SearchFilter, ALanguageChangeTranslatesTheCriteriaAndKeepsTheChoice)
{
    SearchFilter filter (false);
    Recorder recorder;
    filter.addListener (&recorder);
    filter.setCriteria (3);
    auto* localisation = Localisation::getInstance();
    localisation->loadLocalisation (Localisation::french);
    // Read straight after the load with no message loop in between, so the items must be
    // translated within the call. Index 2 is the item with id 3, the one selected above.
    EXPECT_EQ (filter.getComboBox()->getItemText (2), "Artiste");
    EXPECT_EQ (filter.getComboBox()->getItemText (1), "Nom");
    EXPECT_EQ (filter.getSelectedId(), 3);
    localisation->loadLocalisation (Localisation::english);
    // The mappings are global to the process, so they are removed here to keep this test's
    // language from reaching the tests that run after it.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_EQ (filter.getComboBox()->getItemText (2), "Artist");
    pump (50);
    // Giving the items new texts isn't a change of choice: neither switch of language may reach
    // the listeners as a criterion.
    EXPECT_TRUE (recorder.log.isEmpty());
}
