// The pane header's layout at the widths where the search field appears, the browsing
// mark, the minimiser, state notifications and a language change.

#include <gtest/gtest.h>

#include "orva/ui/media/orva_MinimizingButton.h"
#include "orva/ui/media/orva_SimplePane.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_Localisation.h"

using namespace orva;

namespace
{
/** A pane with a special component in its header, as the Collection pane has. */
class PaneWithField : public SimpleBrowsablePane
{
public:
    // The content's name, "Explorer", is what the pane later reports as its own name, and the 7
    // comes back from getCommandId.
    PaneWithField() : SimpleBrowsablePane (new juce::Component ("Explorer"), juce::Image (juce::Image::ARGB, 48, 48, true), 7)
    {
        addAndMakeVisible (field);
    }
    // Members are destroyed before the base class, so the field leaves the child list while the
    // pane is still whole.
    ~PaneWithField() override { removeChildComponent (&field); }

    // In a const method &field points to a const component, hence the cast. The panes in these
    // tests are not const themselves, so changing the field through the pointer is allowed.
    juce::Component* getSpecialComponent() const override { return const_cast<juce::Component*> (&field); }
    void next (int) override {}
    void previous (int) override {}
    void selectA() override {}
    void selectB() override {}
    void select() override {}
    void selectFocus() override {}
    juce::String getBrowsableName() const override { return "Explorer"; }

    juce::Component field;
};

// Writes one entry per call: its name, the state it was handed and the state read from the pane at
// that moment. Two equal numbers show that the pane had already changed when it told its
// listeners. Recorders that share one log also show the order in which they were told.
class StateRecorder : public PaneListener
{
public:
    explicit StateRecorder (juce::StringArray& log, const char* name) : log (log), name (name) {}
    void paneStateChanged (Pane* pane, Pane::State state) override
    {
        log.add (juce::String (name) + " " + juce::String ((int) state) + " " + juce::String ((int) pane->getState()));
    }
    // Held by reference, so the log has to be declared before the recorders and outlive them.
    juce::StringArray& log;
    const char* name;
};
} // namespace

// Builds a new pane for each row, sets the state before the size, then checks the bounds and
// afterwards the drawn pixels. At 300 and Active w is 296, and 70 % of 296 - 8 is 201.6, cut to
// 201. The field starts 2 after the label, at 8 + 201 + 2 = 211, and runs to 298, which leaves the
// border of 2. At 299 the label has the whole 295 - 8 = 287.
TEST (SimplePane, HeaderLayoutAtTheWidthsWhereTheFieldAppears)
{
    struct Row
    {
        int width;
        Pane::State state;
        juce::Rectangle<int> label, field;
        bool minimiserShown;
    };
    // w = width - 4; x0 = 8 Active, 40 otherwise; the label takes 70 % of w - x0 from 300 on.
    const Row rows[] = {
        { 299, Pane::Active, { 8, 2, 287, 24 }, { 0, 0, 0, 0 }, false },
        { 300, Pane::Active, { 8, 2, 201, 24 }, { 211, 2, 87, 24 }, false },
        { 600, Pane::Active, { 8, 2, 411, 24 }, { 421, 2, 177, 24 }, false },
        { 299, Pane::Docked, { 40, 2, 255, 24 }, { 0, 0, 0, 0 }, true },
        { 300, Pane::Docked, { 40, 2, 179, 24 }, { 221, 2, 77, 24 }, true },
        { 600, Pane::Docked, { 40, 2, 389, 24 }, { 431, 2, 167, 24 }, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width) + " state " + juce::String ((int) row.state));
        PaneWithField pane;
        pane.setState (row.state);
        pane.setSize (row.width, 200);
        EXPECT_EQ (pane.getInfosLabel()->getBounds(), row.label);
        EXPECT_EQ (dynamic_cast<juce::Component*> (pane.getBrowsingIndicator())->getBounds(), row.label);
        EXPECT_EQ (pane.field.getBounds(), row.field);
        EXPECT_EQ (pane.getMinimiser()->isVisible(), row.minimiserShown);
        // The button has the same place in both states; only its visibility changes.
        EXPECT_EQ (pane.getMinimiser()->getBounds(), juce::Rectangle<int> (2, 4, 35, 22));
        // Of the 200 rows the header takes 28 and the border 2 at the bottom, which leaves 170.
        EXPECT_EQ (pane.getContentComponent()->getBounds(), juce::Rectangle<int> (2, 28, row.width - 4, 170));

        // As drawn: the minimiser's picture only off Active, the text inside the label's
        // box, nothing else in the header (the pane paints no ground of its own).
        const auto image = pane.createComponentSnapshot (pane.getLocalBounds());
        // Counts the pixels that are not fully transparent. The snapshot of a component that isn't
        // opaque starts transparent, so whatever is counted was painted by the pane or its
        // children.
        const auto drawnIn = [&image] (juce::Rectangle<int> area)
        {
            int drawn = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            return drawn;
        };
        // Left of the label only the minimiser (2, 4, 35, 22) may draw.
        const auto leftOfLabel = drawnIn ({ 0, 0, row.label.getX(), 28 });
        // The second area lies within the first, so equal counts mean that nothing is drawn in the
        // strip around the minimiser.
        EXPECT_EQ (leftOfLabel, drawnIn ({ 2, 4, row.label.getX() - 2, 22 }));
        // The picture has to cover more than a quarter of the button: 35 * 22 / 4 is 192 pixels.
        EXPECT_EQ (leftOfLabel > 35 * 22 / 4, row.minimiserShown) << leftOfLabel << " pixels";
        EXPECT_GT (drawnIn (row.label), 0) << "the pane's name";
        // withLeft keeps the right edge, so this is the strip from the label's end to the pane's.
        // The field lies in it but is a plain component, which paints nothing.
        EXPECT_EQ (drawnIn (juce::Rectangle<int> (0, 0, row.width, 28).withLeft (row.label.getRight())), 0);
    }
}

// Follows a single pixel through before, lit and after. At 600 and Active the label spans 8 to
// 419, so the probe is at x 409 in row 14, far enough right that the name doesn't cover it.
TEST (SimplePane, BrowsingMarkIsOrangeBehindTheLabelOnlyWhileActive)
{
    PaneWithField pane;
    pane.setState (Pane::Active);
    pane.setSize (600, 100);
    const auto label = pane.getInfosLabel()->getBounds();
    const juce::Point<int> probe (label.getRight() - 10, label.getCentreY()); // right of the text

    const auto before = pane.createComponentSnapshot (pane.getLocalBounds());
    EXPECT_NE (before.getPixelAt (probe.x, probe.y), ksOrange());

    pane.activated();
    EXPECT_TRUE (pane.getBrowsingIndicator()->active);
    const auto lit = pane.createComponentSnapshot (pane.getLocalBounds());
    EXPECT_EQ (lit.getPixelAt (probe.x, probe.y), ksOrange());
    EXPECT_NE (lit.getPixelAt (label.getX(), label.getY()), ksOrange()) << "rounded corners";
    // The label ends at row 26, so this reads row 27, the last one above the content.
    EXPECT_NE (lit.getPixelAt (probe.x, label.getBottom() + 1), ksOrange()) << "the mark stays in the header";

    pane.deactivated();
    EXPECT_FALSE (pane.getBrowsingIndicator()->active);
    // Compared with the first snapshot and not just with orange, so the ground has to come back
    // exactly.
    EXPECT_EQ (pane.createComponentSnapshot (pane.getLocalBounds()).getPixelAt (probe.x, probe.y),
               before.getPixelAt (probe.x, probe.y));
}

TEST (SimplePane, StateChangesTellTheListenersLastFirstOnlyWhenTheStateDiffers)
{
    juce::StringArray log;
    PaneWithField pane;
    // Kept in address order: the second in memory is told first.
    StateRecorder pair[2] { StateRecorder (log, "first"), StateRecorder (log, "second") };
    // The second recorder is added twice and a null once, yet each change below logs just two
    // entries: duplicates are told once and null is passed over.
    pane.addPaneListener (&pair[0]);
    pane.addPaneListener (&pair[1]);
    pane.addPaneListener (&pair[1]);
    pane.addPaneListener (nullptr);

    pane.setState (Pane::Minimised);
    EXPECT_TRUE (log.isEmpty()) << "already Minimised";
    pane.setState (Pane::Docked);
    EXPECT_EQ (log, juce::StringArray ({ "second 2 2", "first 2 2" }));

    log.clear();
    pane.getMinimiser()->triggerClick(); // posted: delivered by the loop
    const auto deadline = juce::Time::getMillisecondCounter() + 10000u; // only a hang misses it
    // Runs the loop in slices of 5 ms and stops as soon as both listeners have written.
    while (log.size() < 2 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (pane.getState(), Pane::Minimised);
    EXPECT_EQ (log, juce::StringArray ({ "second 0 0", "first 0 0" }));

    // The other recorder stays registered and is still told, now alone.
    pane.removePaneListener (&pair[0]);
    log.clear();
    pane.setState (Pane::Active);
    EXPECT_EQ (log, juce::StringArray ({ "second 1 1" }));
}

TEST (SimplePane, NumbersCountUpAndTheNameIsTheContentsName)
{
    PaneWithField a, b;
    // Only the difference is compared, since the count depends on how many panes were made before.
    EXPECT_EQ (b.getNumber(), a.getNumber() + 1);
    EXPECT_EQ (a.getName(), "Explorer");
    EXPECT_EQ (a.getCommandId(), 7);
    EXPECT_EQ (a.getMinimiser()->getName(), "minimiser");
    EXPECT_EQ (a.getMinimiser()->getTooltip(), "Dock this pane");
    EXPECT_NE (a.getMinimiser()->getImageCode (OrvaButton::normalState0), 0) << "the Explorer pictures";
    ASSERT_NE (a.getIcon2(), nullptr);
    EXPECT_FLOAT_EQ (dynamic_cast<juce::DrawableImage*> (a.getIcon2())->getOpacity(), 0.2f);
    // Both start as true, so a false can only come from the call.
    bool self = true, children = true;
    a.getInfosLabel()->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self) << "presses reach the docking wrapper";
}

// The pane is never called directly: loading a language has to reach its label by itself, in both
// directions.
TEST (SimplePane, ALanguageChangeTranslatesTheHeaderAgain)
{
    PaneWithField pane;
    EXPECT_EQ (pane.getInfosLabel()->getText(), "Explorer");
    auto* localisation = Localisation::getInstance();
    localisation->loadLocalisation (Localisation::french);
    EXPECT_EQ (pane.getInfosLabel()->getText(), "Explorateur");
    localisation->loadLocalisation (Localisation::english);
    EXPECT_EQ (pane.getInfosLabel()->getText(), "Explorer");
    // The mappings belong to the whole process, so they are cleared for the tests that follow.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
