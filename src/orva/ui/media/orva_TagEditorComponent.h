#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_DeletedMediumWatcher.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "orva/ui/media/orva_TagComboBox.h"
#include "orva/ui/media/orva_TagEditor.h"
#include "orva/ui/utility/orva_Layout.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** The tag editor of one medium: thirteen captioned fields and the rating stars in fixed
    rows. Tab and Shift+Tab move through the fields in screen order, wrapping. */
class TagEditorComponent : public juce::Component, public Localised
{
public:
    TagEditorComponent();
    ~TagEditorComponent() override;

    /** Shows the medium in every field and the stars; none empties them and leaves
        them read-only, as does the collection deleting the medium shown. */
    void mediaReferenceChanged (MediaReference* media);

    void addListener (TagEditorComponentListener* listener);
    void removeAllListeners();
    void sendListenerMediaReferenceChanged (MediaReference* media);

    /** The focus moves from the field holding `current`: the field reached, or none. */
    juce::Component* moveFocus (juce::Component* current, bool forward);

    /** The field of a property ("Name" ... "Grouping"); null for another. */
    juce::Component* getField (const juce::String& propertyName) const;
    EditableRatingStarsComponent& getStars() noexcept { return *stars; }
    juce::Label* getCaption (const juce::String& friendlyName) const;

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void localisationChanged() override;

private:
    Layout* createLayout();

    juce::Font captionFont { 14.0f, juce::Font::bold };
    juce::OwnedArray<juce::Label> captions;
    juce::OwnedArray<juce::Component> fields; // in the order of the table of properties
    juce::StringArray fieldProperties;
    std::unique_ptr<EditableRatingStarsComponent> stars;
    std::unique_ptr<Layout> layout;
    juce::Array<TagEditorComponentListener*> listeners;
    DeletedMediumWatcher deletionWatch { [this] { mediaReferenceChanged (nullptr); } };

    JUCE_DECLARE_NON_COPYABLE (TagEditorComponent)
};
} // namespace orva
