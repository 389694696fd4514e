/*
 * Keeps three tab pages showing one medium. Setting a medium, or a change in the artwork editor,
 * only queues a refresh through the AsyncUpdater; handleAsyncUpdate then reads the file's artwork
 * and hands medium and image to the editors. They borrow the image held in artwork, so a
 * replacement gives them the new pointer first and frees the old image last. A dropped file skips
 * the refresh and updates the artwork alone.
 */
#include "orva/ui/media/orva_TabbedInfosManagerComponent.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/components/orva_OrvaViewport.h"
#include "orva/ui/media/orva_ArtworkEditorComponent.h"
#include "orva/ui/media/orva_SummaryEditorComponent.h"
#include "orva/ui/media/orva_TagEditorComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
// Missing artwork becomes a null pointer, not an invalid image, so a borrower can test the pointer
// alone. juce::Image is a counted handle, so the copy shares its pixels.
std::unique_ptr<juce::Image> artworkOf (MediaInfo& info)
{
    auto image = info.getArtwork();
    return image.isValid() ? std::make_unique<juce::Image> (image) : nullptr;
}
} // namespace

TabbedInfosManagerComponent::TabbedInfosManagerComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    setOpaque (false);
    setOutline (1);
    setColour (juce::TabbedComponent::outlineColourId, juce::Colours::black);

    summaryViewport = new OrvaViewport();
    summaryViewport->setContentSizeLimits (450, 300, 600, 400);
    summaryViewport->setAutoCenteringContent (true);
    summaryEditor = new SummaryEditorComponent();
    summaryViewport->setViewedComponent (summaryEditor, true);

    infoViewport = new OrvaViewport();
    infoViewport->setMinimumContentSize (450, 350);
    tagEditor = new TagEditorComponent();
    infoViewport->setViewedComponent (tagEditor, true);

    // The callback only queues a refresh, so the image lent to this editor is not replaced while
    // the editor is still inside its own call.
    artworkEditor = new ArtworkEditorComponent ([this] { updateContent(); });

    // The order must match summaryTab, infoTab and artworkTab (0, 1, 2), since paint tests
    // artworkTab, and filesDropped compares the name "Artwork". Passing true gives the page to the
    // tabs, so clearTabs deletes it.
    addTab ("Summary", juce::Colours::darkgrey, summaryViewport, true);
    addTab ("Info", juce::Colour (31, 32, 34), infoViewport, true);
    addTab ("Artwork", ksBlack(), artworkEditor, true);
}

TabbedInfosManagerComponent::~TabbedInfosManagerComponent()
{
    cancelPendingUpdate();
    // The editors go before the artwork they borrow.
    clearTabs();
}

void TabbedInfosManagerComponent::mediaReferenceChanged (MediaReference* newMedium)
{
    medium = newMedium;
    deletionWatch.watch (medium);

    // Without a medium nothing is queued, and a refresh queued earlier finds medium null and
    // returns; the editors keep what they show.
    if (medium != nullptr)
        triggerAsyncUpdate();
}

void TabbedInfosManagerComponent::updateContent()
{
    if (medium != nullptr)
        triggerAsyncUpdate();
}

void TabbedInfosManagerComponent::forgetDeletedMedium()
{
    medium = nullptr;
    cancelPendingUpdate();
    summaryEditor->mediaReferenceChanged (nullptr, nullptr);
    tagEditor->mediaReferenceChanged (nullptr);
    artworkEditor->mediaReferenceChanged (nullptr, nullptr);
    artwork.reset();

    // Comes last, so the callback finds the medium, the queued refresh and the image already gone.
    if (onMediumDeleted != nullptr)
        onMediumDeleted();
}

void TabbedInfosManagerComponent::handleAsyncUpdate()
{
    if (medium == nullptr)
        return;

    ++refreshes;
    MediaInfo info (medium->getLocation(), false);
    auto fresh = artworkOf (info);
    summaryEditor->mediaReferenceChanged (medium, fresh.get());
    tagEditor->mediaReferenceChanged (medium);
    artworkEditor->mediaReferenceChanged (medium, fresh.get());
    artwork = std::move (fresh);
}

bool TabbedInfosManagerComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void TabbedInfosManagerComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first path counts. juce::File expects an absolute path, so other dropped text is
    // turned away here.
    if (getCurrentTabName() != "Artwork" || medium == nullptr || files.isEmpty()
        || ! juce::File::isAbsolutePath (files[0]))
        return;

    MediaInfo info (medium->getLocation(), true);

    if (! info.setArtwork (juce::File (files[0])))
        return;

    auto fresh = artworkOf (info);
    summaryEditor->setArtwork (fresh.get());
    artworkEditor->setArtwork (fresh.get());
    artwork = std::move (fresh);
}

void TabbedInfosManagerComponent::paint (juce::Graphics& g)
{
    // On the other tabs the parent's gradient shows through.
    if (getCurrentTabIndex() == artworkTab)
        juce::TabbedComponent::paint (g);
}

void TabbedInfosManagerComponent::currentTabChanged (int, const juce::String&)
{
    // What shows behind the tabs depends on the tab.
    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}

void TabbedInfosManagerComponent::localisationChanged()
{
    repaint();
}
} // namespace orva
