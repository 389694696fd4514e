/*
 * Follows the Info pane through one cycle of its header: the reload button starts hidden, appears
 * when a medium is shown and takes its width from the label, then gives that width back when
 * nothing is focused. It ends with the button's text under a changed language.
 */
#include "support/browser_InfoPaneFixtures.h"

using namespace orva;
using browsertest::InfosPaneTest;
using browsertest::ListCounter;
namespace N = orva::PropertyNames;

TEST_F (InfosPaneTest, ThePaneShowsItsContentAndPutsTheReloadButtonInItsHeader)
{
    EXPECT_EQ (pane->getName(), "Info");
    EXPECT_EQ (pane->getCommandId(), 0);
    EXPECT_EQ (pane->getSpecialComponent(), &reload());
    EXPECT_EQ (reload().getParentComponent(), pane.get());
    EXPECT_EQ (reload().getName(), "Reload Tag");
    EXPECT_EQ (reload().getTooltip(), "Reload Tag");
    EXPECT_FALSE (reload().isVisible());
    EXPECT_EQ (pane->getContentComponent(), &manager());
    ASSERT_NE (pane->getIcon1(), nullptr);

    // Measured while the button is still hidden, so it serves as the baseline for both the
    // narrower and the restored label.
    const int labelAlone = pane->getInfosLabel()->getWidth();
    showOne (tableMedium ("plain.mp3", "one.mp3", 1));
    ASSERT_TRUE (reload().isVisible());
    EXPECT_FALSE (reload().getBounds().isEmpty());
    EXPECT_LT (pane->getInfosLabel()->getWidth(), labelAlone);
    EXPECT_EQ (reload().getRight(), pane->getWidth() - 2);

    manager().focusingNothing();
    EXPECT_FALSE (reload().isVisible());
    EXPECT_EQ (pane->getInfosLabel()->getWidth(), labelAlone) << "the header takes the room back";

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Reload Tag\" = \"Recharger\"", false));
    manager().localisationChanged();
    EXPECT_EQ (reload().getButtonText(), "Recharger");
    // Null drops the French mappings, which are global and would otherwise reach later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    manager().localisationChanged();
    EXPECT_EQ (reload().getButtonText(), "Reload Tag");
}
