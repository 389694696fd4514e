#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_DeletedMediumWatcher.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
class ArtworkEditorComponent;
class MediaReference;
class OrvaViewport;
class SummaryEditorComponent;
class TagEditorComponent;

/** The Info pane's tabs for one medium: "Summary", "Info" (the tag editor) and "Artwork".
    The medium's artwork is read once per refresh and lent to the summary and the artwork
    editor; refreshes are coalesced. Image files dropped on the "Artwork" tab become the
    file's artwork. A medium the collection deletes is dropped at once, with its pending
    refresh. */
class TabbedInfosManagerComponent : public juce::TabbedComponent,
                                    public juce::FileDragAndDropTarget,
                                    public juce::AsyncUpdater,
                                    public Localised
{
public:
    static constexpr int summaryTab = 0, infoTab = 1, artworkTab = 2;

    TabbedInfosManagerComponent();
    ~TabbedInfosManagerComponent() override;

    MediaReference* getMediaReference() const noexcept { return medium; }
    /** Holds the medium (not owned); a medium schedules a refresh, none does not. */
    void mediaReferenceChanged (MediaReference* medium);
    /** Schedules a refresh when a medium is held (after an artwork change, say). */
    void updateContent();

    /** Called after a held medium was deleted and dropped. */
    std::function<void()> onMediumDeleted;

    const juce::Image* getArtwork() const noexcept { return artwork.get(); }
    int getNumRefreshes() const noexcept { return refreshes; }
    SummaryEditorComponent& getSummaryEditor() const noexcept { return *summaryEditor; }
    TagEditorComponent& getTagEditor() const noexcept { return *tagEditor; }
    ArtworkEditorComponent& getArtworkEditor() const noexcept { return *artworkEditor; }
    OrvaViewport& getSummaryViewport() const noexcept { return *summaryViewport; }
    OrvaViewport& getInfoViewport() const noexcept { return *infoViewport; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics& g) override;
    void currentTabChanged (int newIndex, const juce::String& newName) override;
    void localisationChanged() override;

private:
    void forgetDeletedMedium();

    MediaReference* medium = nullptr;
    std::unique_ptr<juce::Image> artwork; // lent to the summary and the artwork editor
    OrvaViewport* summaryViewport = nullptr;
    SummaryEditorComponent* summaryEditor = nullptr;
    OrvaViewport* infoViewport = nullptr;
    TagEditorComponent* tagEditor = nullptr;
    ArtworkEditorComponent* artworkEditor = nullptr;
    int refreshes = 0;
    DeletedMediumWatcher deletionWatch { [this] { forgetDeletedMedium(); } };

    JUCE_DECLARE_NON_COPYABLE (TabbedInfosManagerComponent)
};
} // namespace orva
