/*
 * Ties each toolbar button to a pane and shows one chosen pane beside the toolbar. A button never
 * moves a pane itself: a press or a click on its docker strip only sets the pane's state, and the
 * visible layout changes through the calls made on MainPane. Pane numbers, which are also the
 * toolbar item ids, start at 1, while setActivePane() takes a list index starting at 0. Panes are
 * held as plain pointers and are not deleted here; the buttons belong to the toolbar.
 */
#include "orva/ui/media/orva_PaneManager.h"

#include "orva/ui/components/orva_DockerButton.h"
#include "orva/ui/media/orva_Pane.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
    // The content component's name wins; the pane's own name is used only when there is no
    // content.
    juce::String paneName (const Pane* pane)
    {
        auto* content = pane->getContentComponent();
        return content != nullptr ? content->getName() : pane->getName();
    }

    const juce::Colour light() { return juce::Colours::black.brighter (0.8f); }
} // namespace

//==============================================================================
PaneButton::PaneButton (int itemId, Pane* p) : juce::ToolbarItemComponent (itemId, {}, true), pane (p)
{
    // The component name stays untranslated because it is the lookup key: localisationChanged()
    // translates it again for each new language.
    setName (paneName (pane));
    setButtonText (juce::LocalisedStrings::translateWithCurrentMappings (getName()));
    docker = std::make_unique<DockerButton> ("docker");
    docker->setTooltip ("Undock this pane");
    docker->addListener (this);
    addAndMakeVisible (*docker);
}

PaneButton::~PaneButton()
{
    docker->removeListener (this);
}

// Equal preferred, minimum and maximum sizes leave the toolbar no room to stretch or shrink a
// button. With the 75-pixel toolbar the length is 75 - 15 = 60.
bool PaneButton::getToolbarItemSizes (int toolbarDepth, bool, int& preferred, int& minimum, int& maximum)
{
    preferred = minimum = maximum = toolbarDepth - 15;
    return true;
}

void PaneButton::resized()
{
    juce::ToolbarItemComponent::resized();
    // The 6-pixel strip starts 7 pixels from the right edge, inside the dockerWidth of 8 that
    // paintButton() keeps free of label and icon.
    docker->setBounds (getWidth() - 7, 0, 6, getHeight());
}

void PaneButton::mouseDown (const juce::MouseEvent&)
{
    // The framework's own press handling is not used: a press shows the pane.
    if (pane->getState() != Pane::Active)
        pane->setState (Pane::Active);
}

void PaneButton::buttonClicked (juce::Button* button)
{
    // The isEnabled() test keeps a lone, disabled button from docking the last pane in the
    // toolbar. Setting the state must stay the last step, since no member may be touched once this
    // button is gone.
    if (button == docker.get() && isEnabled() && pane->getState() != Pane::Docked)
        pane->setState (Pane::Docked); // the rack removes this button meanwhile
}

void PaneButton::localisationChanged()
{
    setButtonText (juce::LocalisedStrings::translateWithCurrentMappings (getName()));
    repaint();
}

void PaneButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const int w = getWidth(), h = getHeight();
    const bool isActive = pane->getState() == Pane::Active;

    if (isActive)
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (0, 0, w - dockerWidth, h);
        setTooltip ({});
    }
    else
    {
        setTooltip ("Activate this pane");
    }

    const auto content = getContentArea();
    if (getStyle() != juce::Toolbar::iconsOnly)
    {
        // The content area's left edge doubles as the margin for the label. With icon and text
        // together, the label starts half a margin below the icon and loses the icon's height;
        // with text only it takes the full height less both margins.
        const int i = content.getX();
        int y = i, labelHeight = h - 2 * i;
        if (getStyle() == juce::Toolbar::iconsWithText)
        {
            y = content.getBottom() + i / 2;
            labelHeight -= content.getHeight();
        }
        getLookAndFeel().paintToolbarButtonLabel (g, i, y, w - 2 * i - dockerWidth, labelHeight, getButtonText(), *this);
    }

    if (! content.isEmpty())
    {
        // The clip and the moved origin apply to the icon only. They are undone at the end of this
        // block, so that the edge lines below are drawn in whole-button coordinates again.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (content.withTrimmedRight (dockerWidth));
        g.setOrigin (content.getPosition());
        paintButtonArea (g, content.getWidth() - dockerWidth, content.getHeight(), isMouseOver, isMouseDown);
    }

    if (isActive)
    {
        g.setColour (ksBlack());
        g.drawHorizontalLine (0, 0.0f, (float) (w - 8));
        g.setColour (light());
        g.drawHorizontalLine (0, (float) (w - 7), (float) w);
    }
    else
    {
        g.setColour (light());
        g.drawHorizontalLine (0, 0.0f, (float) w);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.brighter (0.3f), 0.0f, 0.0f, juce::Colours::black, 0.0f, (float) h, false));
        g.fillRect (0, 0, 1, h);
    }
    g.setColour (light());
    g.drawVerticalLine (w - 8, 0.0f, (float) h);
    g.setColour (juce::Colours::black);
    g.drawVerticalLine (w - 9, 0.0f, (float) h);
    g.drawHorizontalLine (h - 1, 0.0f, (float) w);
}

void PaneButton::paintButtonArea (juce::Graphics& g, int width, int height, bool, bool)
{
    // The second icon is used only when the button is toggled on and the pane has one; in every
    // other case the first is drawn.
    auto* icon = getToggleState() && pane->getIcon2() != nullptr ? pane->getIcon2() : pane->getIcon1();
    if (icon == nullptr || width <= 0 || height <= 0)
        return;

    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    if (isEnabled())
    {
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // Desaturating works on pixels, so the icon is first drawn into a clear image of its own,
    // which leaves the button's background colours alone.
    juce::Image faded (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics ig (faded);
        icon->drawWithin (ig, area, juce::RectanglePlacement::centred, 1.0f);
    }
    faded.desaturate();
    g.drawImageAt (faded, 0, 0);
}

//==============================================================================
void PaneButtonFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    for (int id = 1; id <= numPaneButtons; ++id)
        ids.add (id);
}

void PaneButtonFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    getAllToolbarItemIds (ids);
}

juce::ToolbarItemComponent* PaneButtonFactory::createItem (int itemId)
{
    // Item 1 is entry 0. Array's operator[] gives a null pointer outside the list, so with three
    // panes the ids 4 and 5 make no button.
    auto* pane = panes[itemId - 1];
    return pane != nullptr ? new PaneButton (itemId, pane) : nullptr;
}

//==============================================================================
PaneManager::PaneManager()
{
    setVertical (true);
    setStyle (juce::Toolbar::iconsWithText);
    setColour (juce::Toolbar::backgroundColourId, juce::Colours::transparentWhite);
}

PaneManager::~PaneManager()
{
    clear();
}

void PaneManager::setPanesForButtons (juce::Array<Pane*>& panes)
{
    factory.setPanes (panes);
    // addDefaultItems() clears the toolbar before filling it, and the factory needs its panes
    // before it is asked for buttons.
    addDefaultItems (factory);
}

void PaneManager::showItem (int paneNumber)
{
    // This must come before the new button is added, while the count still tells that the existing
    // one was alone.
    if (getNumItems() == 1)
        getItemComponent (0)->setEnabled (true);
    if (getItemIndex (paneNumber) >= 0)
        return;
    // With buttons 1, 2 and 5 present, pane 4 has two smaller ids and goes in at index 2, between
    // 2 and 5.
    addItem (factory, paneNumber, getItemInsertIndex (paneNumber));
    resized();
}

void PaneManager::removeItem (int paneNumber)
{
    if (const int index = getItemIndex (paneNumber); index >= 0)
        removeToolbarItem (index);
    if (getNumItems() == 1)
        getItemComponent (0)->setEnabled (false);
    resized();
}

int PaneManager::getItemIndex (int paneNumber) const
{
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) == paneNumber)
            return i;
    return -1;
}

int PaneManager::getItemInsertIndex (int paneNumber) const
{
    int smaller = 0;
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) < paneNumber)
            ++smaller;
    return smaller;
}

//==============================================================================
MainPane::MainPane (juce::Array<Pane*> paneList) : panes (paneList)
{
    setName ("MainPane");
    toolbar = std::make_unique<PaneManager>();
    addAndMakeVisible (*toolbar);
    toolbar->setPanesForButtons (panes);
}

// The rack takes every pane back into its wrapper first: nothing here touches them.
MainPane::~MainPane() = default;

void MainPane::setActivePane (int index)
{
    // A docked pane may already have another parent; the check leaves it there instead of pulling
    // it out.
    if (auto* shown = getActivePane(); shown != nullptr && shown->getParentComponent() == this)
        removeChildComponent (shown);

    if (index >= 0)
        if (auto* pane = panes[index])
            addAndMakeVisible (*pane);

    // The index is stored before resized(), which looks up the pane to lay out through it. The
    // toolbar is repainted because its buttons draw themselves from the panes' states.
    shownIndex = index;
    resized();
    toolbar->repaint();
}

Pane* MainPane::getActivePane() const
{
    return shownIndex >= 0 ? panes[shownIndex] : nullptr;
}

void MainPane::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (ksBlack(), 0.0f, 0.0f, juce::Colours::darkgrey, 77.0f, 0.0f, false));
    g.fillRect (0, 0, 77, getHeight());
    g.setColour (juce::Colours::black);
    g.drawVerticalLine (78, 0.0f, (float) getHeight());
}

void MainPane::resized()
{
    toolbar->setBounds (2, 2, toolbarWidth, getHeight() - 4);
    if (auto* shown = getActivePane(); shown != nullptr && shown->getParentComponent() == this)
        shown->setBounds (paneX, 0, getWidth() - paneX, getHeight());
}
} // namespace orva
