/*
 * Fills the Info pane according to how many media are focused. One medium goes to the tabs,
 * several go to the tag editor inside the viewport, and none leaves both hidden so that the banner
 * shows. The focus callbacks set which of the two views is visible, and the reload click, the
 * deletion callbacks and the painting read that visibility to decide what they act on. Property
 * changes can arrive on a worker thread and are then passed through an async updater before any
 * view is touched.
 */
#include "orva/ui/media/orva_InfosManagerComponent.h"

#include "OrvaResources.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/ui/components/orva_OrvaViewport.h"
#include "orva/ui/media/orva_MultipleMediaTagEditorComponent.h"
#include "orva/ui/media/orva_TabbedInfosManagerComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
const char* const reloadName = "Reload Tag";

bool onMessageThread()
{
    // Asks without creating: a message manager first made on a worker would take that worker for
    // its message thread.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

InfosManagerComponent::InfosManagerComponent()
{
    if (auto* focused = FocusedMedia::getInstance())
        focused->addListener (this);
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);

    setName ("Info");

    // The button's name keeps the untranslated text, which localisationChanged() uses as its key
    // each time the language changes.
    reloadButton = std::make_unique<juce::TextButton> (reloadName, reloadName);
    reloadButton->addListener (this);
    localisationChanged();

    tabs = std::make_unique<TabbedInfosManagerComponent>();
    // Added without being made visible, like the viewport below, so nothing covers the banner
    // until a focus callback arrives.
    addChildComponent (*tabs);
    // The reload button follows the medium: one deleted while shown leaves nothing to re-read.
    tabs->onMediumDeleted = [this] {
        if (tabs->isVisible())
            reloadButton->setVisible (false);
    };

    viewport = std::make_unique<OrvaViewport>();
    viewport->setMinimumContentSize (450, 350);
    multipleEditor = new MultipleMediaTagEditorComponent();
    // Passing true makes the viewport delete the editor, so the raw pointer is valid just as long
    // as the viewport lives.
    viewport->setViewedComponent (multipleEditor, true);
    addChildComponent (*viewport);

    banner = juce::Drawable::createFromImageData (OrvaResources::kestrunebanner_svg, (size_t) OrvaResources::kestrunebanner_svgSize);
}

InfosManagerComponent::~InfosManagerComponent()
{
    // An update still queued would read the tabs and the viewport that are reset below.
    changesFromWorkers.cancelPendingUpdate();
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);
    if (auto* focused = FocusedMedia::getInstance())
        focused->removeListener (this);

    reloadButton->removeListener (this);
    // Reset by hand because members die in reverse order of declaration: the button would
    // otherwise go before the tabs, whose deletion callback uses it.
    tabs.reset();
    viewport.reset();
    banner.reset();
}

//==============================================================================
void InfosManagerComponent::focusedMediaChanged (juce::Array<MediaReference*> media)
{
    if (media.size() == 1)
    {
        tabs->mediaReferenceChanged (media.getFirst());
        tabs->setVisible (true);
        viewport->setVisible (false);
        reloadButton->setVisible (! media.getFirst()->belongsToITunes());
    }
    else
    {
        // Lets go of the single medium shown before, so the hidden tabs do not hold on to it.
        tabs->mediaReferenceChanged (nullptr);
        tabs->setVisible (false);
        // The first medium decides for the whole list. The emptiness test must come first, since
        // getFirst() of an empty array gives null.
        reloadButton->setVisible (! media.isEmpty() && ! media.getFirst()->belongsToITunes());
        viewport->setVisible (true);
        multipleEditor->setMediaReferences (media);
    }

    // The background painted here depends on which view is visible, so each change of focus needs
    // a repaint.
    repaint();
}

void InfosManagerComponent::focusingNothing()
{
    tabs->setVisible (false);
    viewport->setVisible (false);
    reloadButton->setVisible (false);
    repaint();
}

//==============================================================================
void InfosManagerComponent::mediaPropertiesChanged (int)
{
    // Imports and tag reloads tell from their worker.
    if (onMessageThread())
        showChangedProperties();
    else
        changesFromWorkers.triggerAsyncUpdate();
}

// Refreshes just the visible view.
void InfosManagerComponent::showChangedProperties()
{
    if (tabs->isVisible())
        tabs->updateContent();
    else if (viewport->isVisible())
        multipleEditor->updateContent();
}

void InfosManagerComponent::mediaDeleted (int id)
{
    Vector<int> one;
    one.add (id);
    mediasDeleted (one);
}

void InfosManagerComponent::mediasDeleted (Vector<int> ids)
{
    // Done whichever view shows: focusing a single medium hides the editor but does not clear its
    // list.
    if (! multipleEditor->removeDeletedMedias (ids))
        return;

    // Reload of an empty list would re-read the whole collection.
    if (viewport->isVisible() && multipleEditor->getMediaReferences().isEmpty())
        reloadButton->setVisible (false);
}

void InfosManagerComponent::sessionClosed()
{
    if (multipleEditor->getMediaReferences().isEmpty())
        return;

    // The list holds plain pointers to media, so it is cleared even while hidden. The button is
    // touched only when the viewport shows, as otherwise it belongs to the tabs' medium.
    multipleEditor->setMediaReferences ({});
    if (viewport->isVisible())
        reloadButton->setVisible (false);
}

//==============================================================================
void InfosManagerComponent::buttonClicked (juce::Button* button)
{
    if (button != reloadButton.get())
        return;

    auto* collection = OrvaMediaLibrary::getInstance();
    if (collection == nullptr)
        return;

    if (tabs->isVisible())
    {
        if (auto* medium = tabs->getMediaReference())
        {
            collection->reloadMediaInfos (medium->getID(), true);
            tabs->updateContent();
        }
    }
    else if (viewport->isVisible())
    {
        const auto list = multipleEditor->getMediaReferences();
        // Checked here as well, so that a click can never hand reloadTags() an empty list.
        if (list.isEmpty())
            return;

        Vector<MediaReference*> references;
        for (auto* medium : list)
            references.add (medium);
        collection->reloadTags (references);
        multipleEditor->updateContent();
    }
}

void InfosManagerComponent::localisationChanged()
{
    reloadButton->setButtonText (juce::LocalisedStrings::translateWithCurrentMappings (reloadButton->getName()));
}

//==============================================================================
juce::Rectangle<float> InfosManagerComponent::getBannerArea() const
{
    if (banner == nullptr)
        return {};

    const auto drawn = banner->getDrawableBounds();
    // With a margin of 20, a 640 x 440 component leaves 600 x 400. A 300 x 100 drawing is then
    // doubled to 600 x 200 and centred at x 20, y 120. A side of 40 or less leaves no space.
    const auto space = getLocalBounds().reduced (bannerMargin).toFloat();
    if (drawn.isEmpty() || space.isEmpty())
        return {};

    return juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (drawn, space);
}

void InfosManagerComponent::paint (juce::Graphics& g)
{
    if (tabs->isVisible() || banner == nullptr)
    {
        // Of the tabs, only the summary gets a background from here.
        if (tabs->getCurrentTabIndex() != TabbedInfosManagerComponent::summaryTab)
            return;

        const int depth = tabs->getTabBarDepth();
        const float w = (float) getWidth(), h = (float) getHeight();
        // Radial, from the centre out to the top left corner. That corner is as far from the
        // centre as the others, so all four reach the dark colour.
        g.setGradientFill (juce::ColourGradient (juce::Colours::lightgrey, w / 2.0f, h / 2.0f, juce::Colours::darkgrey, 0.0f, 0.0f, true));
        g.fillRect (0, depth, getWidth(), getHeight() - depth);
        g.setColour (ksBlack());
        g.drawHorizontalLine (depth, 0.0f, w);
        return;
    }

    // The same space and placement as in getBannerArea(), which must keep matching what is drawn.
    const auto space = getLocalBounds().reduced (bannerMargin).toFloat();
    if (! space.isEmpty())
        banner->drawWithin (g, space, juce::RectanglePlacement::centred, 1.0f);
}

void InfosManagerComponent::resized()
{
    // Both views take the full area, since the focus callbacks show at most one of them.
    tabs->setBounds (getLocalBounds());
    viewport->setBounds (getLocalBounds());
}
} // namespace orva
