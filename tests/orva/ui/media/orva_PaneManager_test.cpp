// The main pane and its toolbar: layout, button order through docking and minimising,
// the lone-button rule, the buttons' drawing and what presses do.

#include <gtest/gtest.h>

#include "orva/ui/components/orva_DockerButton.h"
#include "orva/ui/media/orva_PaneManager.h"
#include "orva/ui/media/orva_SimplePane.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/ui_MouseEvents.h"

using namespace orva;

namespace
{
// A single flat colour stays the same after scaling, so the drawing test can compare a pixel
// inside the icon with red exactly.
juce::Image redIcon()
{
    juce::Image icon (juce::Image::ARGB, 48, 48, true);
    icon.clear (icon.getBounds(), juce::Colours::red);
    return icon;
}

// Counts every notification whichever pane or state it concerns, so a test can also see that a
// press caused none.
class PaneCounter : public PaneListener
{
public:
    void paneStateChanged (Pane*, Pane::State) override { ++calls; }
    int calls = 0;
};

/** Five stand-in panes with red icons, and the main pane over them. */
struct Panes
{
    // The list is complete before MainPane is built from it. Tests that rely on the pane numbers
    // set numPanes to 1 before constructing this, because the panes take their numbers as they are
    // made.
    Panes()
    {
        for (auto* name : { "Collection", "Info", "Playlist", "Explorer", "iTunes" })
        {
            owned.add (new SimplePane (new juce::Component (name), redIcon(), 0));
            list.add (owned.getLast());
        }
        main = std::make_unique<MainPane> (list);
        main->setSize (600, 400);
    }
    // The shown pane is taken out of the main pane first, then the main pane goes while the panes
    // it refers to are still alive.
    ~Panes()
    {
        main->setActivePane (-1);
        main.reset();
    }

    juce::Array<int> buttonIds() const
    {
        juce::Array<int> ids;
        auto& toolbar = main->getToolbar();
        for (int i = 0; i < toolbar.getNumItems(); ++i)
            ids.add (toolbar.getItemId (i));
        return ids;
    }

    // Goes from list index to pane number to toolbar position. The result is null when that pane
    // has no button in the toolbar at the moment, so callers that may have hidden it must check.
    PaneButton* button (int paneNumberIndex) const
    {
        auto& toolbar = main->getToolbar();
        const int index = toolbar.getItemIndex (list[paneNumberIndex]->getNumber());
        return index < 0 ? nullptr : dynamic_cast<PaneButton*> (toolbar.getItemComponent (index));
    }

    // Owns the panes, while list holds plain pointers to the same objects in the same order.
    juce::OwnedArray<SimplePane> owned;
    juce::Array<Pane*> list;
    std::unique_ptr<MainPane> main;
};

// Turns list indexes into pane numbers, the form in which buttonIds() reports the toolbar, so that
// the two arrays compare directly.
juce::Array<int> numbers (const Panes& panes, std::initializer_list<int> indexes)
{
    juce::Array<int> ids;
    for (auto i : indexes)
        ids.add (panes.list[i]->getNumber());
    return ids;
}
} // namespace

TEST (MainPane, ToolbarAtTheLeftAndTheShownPaneBesideIt)
{
    // The factory maps button id i to list entry i - 1: the panes must be numbered 1 to 5.
    numPanes = 1;
    Panes panes;
    EXPECT_EQ (panes.main->getName(), "MainPane");
    EXPECT_EQ (panes.main->getActivePane(), nullptr);
    // A 2 pixel margin above and below leaves 400 - 4 = 396 of the height.
    EXPECT_EQ (panes.main->getToolbar().getBounds(), juce::Rectangle<int> (2, 2, 75, 396));

    panes.main->setActivePane (2);
    EXPECT_EQ (panes.main->getActivePane(), panes.list[2]);
    EXPECT_EQ (panes.list[2]->getParentComponent(), panes.main.get());
    // The pane starts at x = 80, right of the toolbar, and takes the rest: 600 - 80 = 520 wide,
    // over the full height.
    EXPECT_EQ (panes.list[2]->getBounds(), juce::Rectangle<int> (80, 0, 520, 400));
    panes.main->setSize (700, 300);
    EXPECT_EQ (panes.list[2]->getBounds(), juce::Rectangle<int> (80, 0, 620, 300));

    // Showing another pane must detach the former one, not just cover it.
    panes.main->setActivePane (0);
    EXPECT_EQ (panes.list[2]->getParentComponent(), nullptr);
    panes.main->setActivePane (9);
    EXPECT_EQ (panes.main->getActivePane(), nullptr) << "beyond the list: nothing";
}

TEST (MainPane, ButtonsStayInPaneNumberOrderAndALoneOneIsDisabled)
{
    numPanes = 1;
    Panes panes;
    EXPECT_EQ (panes.buttonIds(), numbers (panes, { 0, 1, 2, 3, 4 }));
    for (int i = 0; i < 5; ++i)
    {
        auto* b = panes.button (i);
        ASSERT_NE (b, nullptr);
        // Buttons are stacked without gaps, so the one at index 3 starts at y = 180.
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 60 * i, 75, 60));
        EXPECT_EQ (b->getDocker()->getBounds(), juce::Rectangle<int> (68, 0, 6, 60));
        EXPECT_EQ (b->getDocker()->getTooltip(), "Undock this pane");
        EXPECT_EQ (b->getName(), panes.list[i]->getName());
    }

    // Steps build on each other: expected holds the list indexes whose buttons remain after this
    // step and those before it.
    struct Step
    {
        bool show;
        int pane;
        std::initializer_list<int> expected;
        bool loneDisabled;
    };
    // Pane 2 returns between 1 and 3, not at the end, and showing pane 0 twice gives one button.
    // Once only pane 2 is left its button is disabled. Hiding the absent pane 1 again changes
    // nothing, and showing pane 4 enables both buttons.
    const Step steps[] = {
        { false, 2, { 0, 1, 3, 4 }, false }, { false, 0, { 1, 3, 4 }, false }, { true, 2, { 1, 2, 3, 4 }, false },
        { true, 0, { 0, 1, 2, 3, 4 }, false }, { true, 0, { 0, 1, 2, 3, 4 }, false }, { false, 4, { 0, 1, 2, 3 }, false },
        { false, 0, { 1, 2, 3 }, false },    { false, 3, { 1, 2 }, false },          { false, 1, { 2 }, true },
        { false, 1, { 2 }, true },           { true, 4, { 2, 4 }, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.show ? "show " : "remove ") + juce::String (step.pane));
        if (step.show)
            panes.main->showPaneButton (panes.list[step.pane]->getNumber());
        else
            panes.main->hidePaneButton (panes.list[step.pane]->getNumber());
        EXPECT_EQ (panes.buttonIds(), numbers (panes, step.expected));
        auto& toolbar = panes.main->getToolbar();
        for (int i = 0; i < toolbar.getNumItems(); ++i)
        {
            EXPECT_EQ (toolbar.getItemComponent (i)->isEnabled(), ! step.loneDisabled);
            EXPECT_EQ (toolbar.getItemComponent (i)->getY(), 60 * i);
        }
    }
}

TEST (MainPane, ActiveButtonDarkenedAndALoneButtonDesaturated)
{
    numPanes = 1;
    Panes panes;
    panes.list[0]->setState (Pane::Active);
    auto* active = panes.button (0);
    auto* other = panes.button (1);
    const auto activeImage = active->createComponentSnapshot (active->getLocalBounds());
    const auto otherImage = other->createComponentSnapshot (other->getLocalBounds());

    const auto content = active->getContentArea();
    // The horizontal centre is taken over the content width less 8 pixels, which keeps the point
    // clear of the docker strip on the right.
    const juce::Point<int> inIcon (content.getX() + (content.getWidth() - 8) / 2, content.getCentreY());
    EXPECT_EQ (otherImage.getPixelAt (inIcon.x, inIcon.y), juce::Colours::red) << "the icon scaled into the content area";
    // The darkening lies under the icon and the label, left of the docker strip.
    const juce::Point<int> plain (2, content.getY() > 3 ? 2 : content.getBottom() + 1);
    // This point is above the content area, or just below it when there is no room above, so
    // neither icon nor label covers it. An inactive button leaves it fully transparent.
    EXPECT_EQ (otherImage.getPixelAt (plain.x, plain.y).getAlpha(), 0);
    // Black at 30 per cent opacity over nothing: the alpha alone shows the darkening, and red
    // stays 0.
    EXPECT_EQ (activeImage.getPixelAt (plain.x, plain.y).getAlpha(), (juce::uint8) juce::roundToInt (0.3f * 255.0f));
    EXPECT_EQ (activeImage.getPixelAt (plain.x, plain.y).getRed(), 0);
    // The tooltip offers activation only where a press would change something.
    EXPECT_EQ (active->getTooltip(), "");
    EXPECT_EQ (other->getTooltip(), "Activate this pane");

    // Frame: a black line left of the docker strip and a light one on it, whatever the state.
    for (const auto& image : { activeImage, otherImage })
    {
        // The two lines are at x = 66 and 67, directly before the docker's own bounds, which begin
        // at 68.
        EXPECT_EQ (image.getPixelAt (75 - 9, 30), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (75 - 8, 30), juce::Colours::black.brighter (0.8f));
        EXPECT_EQ (image.getPixelAt (20, 59), juce::Colours::black);
    }
    // Only the top edge depends on the state: the light line of an inactive button gives way to a
    // dark one.
    EXPECT_EQ (activeImage.getPixelAt (20, 0), ksBlack());
    EXPECT_EQ (otherImage.getPixelAt (20, 0), juce::Colours::black.brighter (0.8f));

    // With the other four hidden, the button already held in active becomes the lone one and is
    // drawn again as disabled.
    for (int i = 1; i < 5; ++i)
        panes.main->hidePaneButton (panes.list[i]->getNumber());
    ASSERT_FALSE (active->isEnabled());
    const auto lone = active->createComponentSnapshot (active->getLocalBounds()).getPixelAt (inIcon.x, inIcon.y);
    // Equal channels mean grey, and a value above 0 shows that the icon is still drawn and not
    // merely blank.
    EXPECT_EQ (lone.getRed(), lone.getGreen());
    EXPECT_EQ (lone.getGreen(), lone.getBlue());
    EXPECT_GT (lone.getRed(), 0);
}

TEST (MainPane, PressesActivateAndTheDockerDocksUnlessAlone)
{
    numPanes = 1;
    Panes panes;
    PaneCounter counter;
    for (auto* pane : panes.list)
        pane->addPaneListener (&counter);
    panes.list[0]->setState (Pane::Active);
    // Making pane 0 active may itself have notified the counter, so counting starts after it.
    counter.calls = 0;

    auto* first = panes.button (0);
    first->mouseDown (uitest::mouseEvent (*first, { 20.0f, 20.0f }, { 20.0f, 20.0f }, 1, false));
    EXPECT_EQ (counter.calls, 0) << "the Active pane's button changes nothing";

    auto* second = panes.button (1);
    second->mouseDown (uitest::mouseEvent (*second, { 20.0f, 20.0f }, { 20.0f, 20.0f }, 1, false));
    EXPECT_EQ (panes.list[1]->getState(), Pane::Active);
    // The counter listens to all five panes, so a count of 1 also shows that pane 0 sent nothing
    // when pane 1 was activated.
    EXPECT_EQ (counter.calls, 1);

    // The handler is called directly with the docker as the clicked button. The button is looked
    // up again for the second press, which needs it to remain in the toolbar after docking.
    panes.button (3)->buttonClicked (panes.button (3)->getDocker());
    EXPECT_EQ (panes.list[3]->getState(), Pane::Docked);
    panes.button (3)->buttonClicked (panes.button (3)->getDocker());
    // One call came from activating pane 1 and one from docking pane 3; the repeated press adds
    // none.
    EXPECT_EQ (counter.calls, 2) << "docked already";

    for (int i = 1; i < 5; ++i)
        panes.main->hidePaneButton (panes.list[i]->getNumber());
    panes.button (0)->buttonClicked (panes.button (0)->getDocker());
    EXPECT_NE (panes.list[0]->getState(), Pane::Docked) << "a lone button's docker does nothing";

    // The counter is declared after the panes and so is destroyed before them; it must be
    // unregistered while it still exists.
    for (auto* pane : panes.list)
        pane->removePaneListener (&counter);
}
