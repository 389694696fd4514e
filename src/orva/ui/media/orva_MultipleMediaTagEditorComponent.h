#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MultipleMediaTagEditorComponentListener.h"
#include "orva/ui/utility/orva_Layout.h"
#include "orva/utility/orva_Vector.h"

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

    /** Drops the listed media whose id is among `deletedIds`, keeping the order of the
        rest, and hands the list on when one went; answers whether one did. The ids are
        those held since the list was set: a deleted medium may be freed already. */
    bool removeDeletedMedias (const Vector<int>& deletedIds);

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
    juce::Array<int> mediaIds; // beside `medias`, read while the references were alive
    juce::SortedSet<MultipleMediaTagEditorComponentListener*> listeners;
    juce::OwnedArray<juce::Component> fields;
    juce::StringArray fieldProperties;
    MultipleMediasTagRating* rating = nullptr;
    std::unique_ptr<Layout> layout;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE (MultipleMediaTagEditorComponent)
};
} // namespace orva
