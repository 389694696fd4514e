#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_ArtworkDisplay.h"
#include "orva/ui/media/orva_DeletedMediumWatcher.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
class ComponentBox;
class MediaReference;

/** The read-only summary of one medium: title, artist and album beside the artwork, two
    columns of file facts and the location. The artwork belongs to the caller. */
class SummaryEditorComponent : public juce::Component, public Localised
{
public:
    SummaryEditorComponent();
    ~SummaryEditorComponent() override;

    /** Shows the medium and its artwork (none: "No Artwork"); no medium empties the
        values. A medium the collection deletes is dropped so. */
    void mediaReferenceChanged (MediaReference* media, juce::Image* artwork);
    void setArtwork (juce::Image* artwork);
    void updateContent();
    void displayArtwork();
    void fillInfos();

    MediaReference* getMediaReference() const noexcept { return media; }
    /** The label or display of a slot ("title", "typeK", "typeV", ... "artwork"). */
    juce::Component* findSlotComponent (const juce::String& slotName) const;
    juce::String getSlotText (const juce::String& slotName) const;
    ArtworkDisplay& getArtworkDisplay() const noexcept { return *display; }

    /** "%m/%d/%y" of milliseconds since 1970 in local time; empty for 0. */
    static juce::String formatDate (const juce::String& milliseconds);
    /** Bytes as megabytes with one decimal, a half going up, and " Mo". */
    static juce::String formatSize (const juce::String& bytes);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void localisationChanged() override;

private:
    void initialize();
    void setKey (const juce::String& row, const juce::String& text);
    void setValue (const juce::String& row, const juce::String& text);
    /** The file-type code of the medium, 0 without one. */
    int fileTypeCode() const;

    MediaReference* media = nullptr;
    juce::Image* artwork = nullptr;
    juce::Font headingFont { 16.0f, juce::Font::bold };
    juce::Font keyFont { 12.0f, juce::Font::bold };
    juce::Font valueFont { 12.0f, juce::Font::plain };
    std::unique_ptr<ComponentBox> box;
    ArtworkDisplay* display = nullptr;
    DeletedMediumWatcher deletionWatch { [this] { mediaReferenceChanged (nullptr, nullptr); } };

    JUCE_DECLARE_NON_COPYABLE (SummaryEditorComponent)
};
} // namespace orva
