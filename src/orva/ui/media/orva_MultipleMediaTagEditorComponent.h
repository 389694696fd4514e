#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MultipleMediaTagEditorComponentListener.h"
#include "orva/ui/utility/orva_Layout.h"

namespace orva
{
class MultipleMediasTagComboBox;
class MultipleMediasTagEditor;
class MultipleMediasTagRating;

/** The tag editor of several media (or none): thirteen fields showing the values the
    media share and the rating, each writing one value to every listed medium. */
class MultipleMediaTagEditorComponent : public juce::Component, private juce::AsyncUpdater
{
public:
    MultipleMediaTagEditorComponent();
    ~MultipleMediaTagEditorComponent() override;

    /** Keeps a copy of the list and hands it to every field at once (also an empty one). */
    void setMediaReferences (juce::Array<MediaReference*> list);
    juce::Array<MediaReference*> getMediaReferences() const { return medias; }

    /** The fields reload the list's values soon; several calls make one reload. Nothing
        for an empty list. */
    void updateContent();

    void addListener (MultipleMediaTagEditorComponentListener* listener);
    void sendListenerMediaReferenceChanged (const juce::Array<MediaReference*>& list);

    /** The field of a property ("Name" ... "Grouping", "Rating"); null for another. */
    juce::Component* getField (const juce::String& propertyName) const;
    MultipleMediasTagEditor* getTextField (const juce::String& propertyName) const;
    MultipleMediasTagComboBox* getComboBoxField (const juce::String& propertyName) const;
    MultipleMediasTagRating& getRatingField() const noexcept { return *rating; }
    int getNumRefreshes() const noexcept { return refreshes; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void handleAsyncUpdate() override;
    Layout* createLayout();

    juce::Array<MediaReference*> medias;
    juce::SortedSet<MultipleMediaTagEditorComponentListener*> listeners;
    juce::OwnedArray<juce::Component> fields;
    juce::StringArray fieldProperties;
    MultipleMediasTagRating* rating = nullptr;
    std::unique_ptr<Layout> layout;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE (MultipleMediaTagEditorComponent)
};
} // namespace orva
