#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_OrvaMediaLibraryListener.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
class MultipleMediaTagEditorComponent;
class OrvaViewport;
class TabbedInfosManagerComponent;

/** The Info pane's content: the tabs of one focused medium, the tag editor of several,
    or, with nothing focused, the banner. It owns the "Reload Tag" button that the pane
    shows in its header. */
class InfosManagerComponent : public juce::Component,
                              public juce::Button::Listener,
                              public OrvaMediaLibraryListener,
                              public FocusedMediaListener,
                              public Localised
{
public:
    static constexpr int bannerMargin = 20;

    InfosManagerComponent();
    ~InfosManagerComponent() override;

    juce::TextButton* getReloadButton() const noexcept { return reloadButton.get(); }
    TabbedInfosManagerComponent& getTabs() const noexcept { return *tabs; }
    OrvaViewport& getMultipleMediaViewport() const noexcept { return *viewport; }
    MultipleMediaTagEditorComponent& getMultipleMediaEditor() const noexcept { return *multipleEditor; }
    const juce::Drawable* getBanner() const noexcept { return banner.get(); }
    /** Where the banner is drawn now: scaled to fit the margin's inside, centred. */
    juce::Rectangle<float> getBannerArea() const;

    void focusedMediaChanged (juce::Array<MediaReference*> media) override;
    void focusingNothing() override;

    void mediaPropertiesChanged (int id) override;
    void mediaDeleted (int id) override;
    void mediasDeleted (Vector<int> ids) override;
    /** The session's media go: the several-media list is emptied. */
    void sessionClosed() override;

    void buttonClicked (juce::Button* button) override;
    void localisationChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** What a property change does, on the message thread. */
    void showChangedProperties();

    struct Relay : juce::AsyncUpdater
    {
        explicit Relay (InfosManagerComponent& o) : owner (o) {}
        void handleAsyncUpdate() override { owner.showChangedProperties(); }
        InfosManagerComponent& owner;
    };

    std::unique_ptr<OrvaViewport> viewport;
    std::unique_ptr<juce::Drawable> banner;
    std::unique_ptr<TabbedInfosManagerComponent> tabs;
    MultipleMediaTagEditorComponent* multipleEditor = nullptr; // owned by the viewport
    std::unique_ptr<juce::TextButton> reloadButton;
    Relay changesFromWorkers { *this };

    JUCE_DECLARE_NON_COPYABLE (InfosManagerComponent)
};
} // namespace orva
