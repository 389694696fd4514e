#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_DeletedMediumWatcher.h"

namespace orva
{
class MediaReference;

/** The artwork of the shown medium's file, large, with a faded mirror below; two corner
    buttons choose a new image for the file or remove its artwork. After either, the host
    reads the medium again (`onFileChanged`). */
class ArtworkEditorComponent : public juce::Component, private juce::Button::Listener
{
public:
    /** `fileChanged`: the host's re-read of the medium (the info pane's updateContent). */
    explicit ArtworkEditorComponent (std::function<void()> fileChanged = {});
    ~ArtworkEditorComponent() override;

    /** Shows the medium and the artwork read from its file (none: none). No medium
        (also one the collection deletes) leaves the buttons without effect. */
    void mediaReferenceChanged (MediaReference* media, juce::Image* artwork);
    void setArtwork (juce::Image* artwork);
    void updateArtworkImage (juce::Image* artwork);

    bool insertArtwork();
    bool removeArtwork();
    juce::File getInitialArtworkDirectory() const;

    /** Where the reflection (artwork above, mirror below) is drawn; empty without one. */
    juce::Rectangle<int> getReflectionArea() const;
    const juce::Image* getReflectionImage() const noexcept { return reflection.get(); }
    MediaReference* getMediaReference() const noexcept { return media; }
    juce::ShapeButton& getChangeButton() noexcept { return changeButton; }
    juce::ShapeButton& getRemoveButton() noexcept { return removeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    MediaReference* media = nullptr;
    std::unique_ptr<juce::Image> reflection;
    std::function<void()> onFileChanged;
    juce::ShapeButton changeButton { "changeArtwork", juce::Colours::black, juce::Colours::orange, juce::Colours::red };
    juce::ShapeButton removeButton { "removeArtwork", juce::Colours::black, juce::Colours::orange, juce::Colours::red };
    juce::String location;
    DeletedMediumWatcher deletionWatch { [this] { mediaReferenceChanged (nullptr, nullptr); } };

    JUCE_DECLARE_NON_COPYABLE (ArtworkEditorComponent)
};
} // namespace orva
