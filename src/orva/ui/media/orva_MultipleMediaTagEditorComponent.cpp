/*
 * Builds the tag form for a selection of media: text fields, two choice boxes and a star rating,
 * each registered as a listener of the form. A new selection enters through setMediaReferences,
 * which stores the pointers beside their ids and passes the list to the listeners, and they read
 * and write the media themselves. updateContent sends the same list again later on the message
 * thread, so the fields reload. The constructor must create the fields before the layout, because
 * the layout looks them up by property name.
 */
#include "orva/ui/media/orva_MultipleMediaTagEditorComponent.h"

#include <algorithm>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/media/orva_MultipleMediasTagComboBox.h"
#include "orva/ui/media/orva_MultipleMediasTagEditor.h"
#include "orva/ui/media/orva_MultipleMediasTagRating.h"
#include "orva/ui/media/orva_TagEditorComponentFocusTraverser.h"

namespace orva
{
namespace
{
constexpr double stretching = 65536.0;
// The 45 pixels hold a caption and its input: the fields place their input 24 pixels down and
// leave 2 below, so 19 remain for the input.
constexpr int rowHeight = 45;
constexpr int space = 6;

/** A row: a fixed width n > 0, stretching for 0; spaces of 6 between the items. */
BoxLayout* row (std::initializer_list<std::pair<juce::Component*, int>> items)
{
    auto* box = new BoxLayout (false);
    bool first = true;

    // Spaces go in only from the second item on, so a row of three items gets two of them and
    // neither edge is padded.
    for (auto& [component, width] : items)
    {
        if (! first)
            box->addSpace (space);

        first = false;

        // A fixed item passes its width as all three sizes, so the year field stays at 80 while
        // the name field beside it takes what is left.
        if (width > 0)
            box->addComponent (component, width, width, width);
        else
            box->addComponent (component, 0.0, stretching, -1.0);
    }

    return box;
}
} // namespace

MultipleMediaTagEditorComponent::MultipleMediaTagEditorComponent()
{
    const std::pair<const char*, const juce::String*> texts[] = {
        { "Name", &PropertyNames::name },         { "Artist", &PropertyNames::artist },   { "Album", &PropertyNames::album },
        { "Year", &PropertyNames::year },         { "BPM", &PropertyNames::bpm },         { "Track", &PropertyNames::trackNumber },
        { "Comments", &PropertyNames::comments }, { "Remixed by", &PropertyNames::remixedBy }, { "Producer", &PropertyNames::producer },
        { "Label", &PropertyNames::label },       { "Grouping", &PropertyNames::grouping },
    };

    // Appends to both arrays in one step, because getField finds a property's index in one and
    // uses it in the other. The OwnedArray takes ownership of the field; the listener set holds
    // only a plain pointer to it.
    const auto adopt = [this] (auto* field, const juce::String& property) {
        fields.add (field);
        fieldProperties.add (property);
        addAndMakeVisible (field);
        addListener (field);
    };

    for (auto& [name, property] : texts)
        adopt (new MultipleMediasTagEditor (name, *property), *property);

    adopt (new MultipleMediasTagComboBox ("Genre", PropertyNames::genre), PropertyNames::genre);
    adopt (new MultipleMediasTagComboBox ("Key", PropertyNames::key), PropertyNames::key);
    // Kept as a plain pointer as well, since createLayout and getRatingField need the concrete
    // type. The fields array owns it.
    rating = new MultipleMediasTagRating ("Rating");
    adopt (rating, PropertyNames::rating);

    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Comes last: createLayout asks getField for each field, which gives null for one not adopted
    // yet.
    layout.reset (createLayout());
}

MultipleMediaTagEditorComponent::~MultipleMediaTagEditorComponent()
{
    // A reload still waiting in the message queue must not reach fields that are being destroyed.
    // The set is emptied next because its pointers would outlive the fields, which are destroyed
    // before it.
    cancelPendingUpdate();
    listeners.clear();
}

// Returns a new layout that the caller must own. Boxes made with true stack downwards, those made
// with false run sideways.
Layout* MultipleMediaTagEditorComponent::createLayout()
{
    const auto field = [this] (const juce::String& property) { return getField (property); };

    auto* upper = new BoxLayout (true);
    upper->addLayoutInternal (row ({ { field (PropertyNames::name), 0 }, { field (PropertyNames::year), 80 } }), rowHeight, rowHeight, rowHeight);
    upper->addSpace (space);
    upper->addLayoutInternal (row ({ { field (PropertyNames::artist), 0 }, { field (PropertyNames::bpm), 80 },
                                     { field (PropertyNames::trackNumber), 100 } }),
                              rowHeight, rowHeight, rowHeight);
    upper->addSpace (space);
    upper->addLayoutInternal (row ({ { field (PropertyNames::album), 0 }, { field (PropertyNames::genre), 100 } }), rowHeight, rowHeight, rowHeight);
    upper->addLayoutInternal (nullptr, 0.0, stretching, -1.0);

    auto* column = new BoxLayout (true);
    // 153 is three rows of 45 and two spaces of 6, which make 147, plus 6 that fall to the
    // stretching filler at the end of the upper block.
    column->addLayoutInternal (upper, 153, 153, 153);
    column->addComponent (rating, 16, 16, 16);
    // Comments is the only stretching item in this column. The others need 153 + 16 + 6 + 45 + 6 +
    // 45 = 271 pixels, so a column 400 high leaves 129 for it.
    column->addComponent (field (PropertyNames::comments), 0.0, stretching, -1.0);
    column->addSpace (space);
    column->addLayoutInternal (row ({ { field (PropertyNames::remixedBy), 0 }, { field (PropertyNames::producer), 0 } }), rowHeight, rowHeight, rowHeight);
    column->addSpace (space);
    column->addLayoutInternal (row ({ { field (PropertyNames::label), 0 }, { field (PropertyNames::key), 0 }, { field (PropertyNames::grouping), 0 } }),
                               rowHeight, rowHeight, rowHeight);

    return new MarginLayout (column, 12, 3);
}

void MultipleMediaTagEditorComponent::setMediaReferences (juce::Array<MediaReference*> list)
{
    medias = std::move (list);
    mediaIds.clearQuick();
    // A null entry gets the id 0, so that both arrays keep the same length and index.
    for (auto* media : medias)
        mediaIds.add (media != nullptr ? media->getID() : 0);
    sendListenerMediaReferenceChanged (medias);
}

bool MultipleMediaTagEditorComponent::removeDeletedMedias (const Vector<int>& deletedIds)
{
    const auto& deleted = deletedIds.getStorage();
    // Compares the stored ids and never follows a listed pointer. With the ids 4, 7, 9 and 7
    // deleted, the first and third pointers are kept, and setMediaReferences then reads ids from
    // those two alone.
    juce::Array<MediaReference*> kept;
    for (int i = 0; i < medias.size(); ++i)
        if (std::find (deleted.begin(), deleted.end(), mediaIds[i]) == deleted.end())
            kept.add (medias[i]);

    // Leaves without telling the fields when nothing was dropped, since a reload would replace
    // text the user is still typing.
    if (kept.size() == medias.size())
        return false;

    setMediaReferences (std::move (kept));
    return true;
}

void MultipleMediaTagEditorComponent::updateContent()
{
    if (! medias.isEmpty())
        triggerAsyncUpdate();
}

void MultipleMediaTagEditorComponent::handleAsyncUpdate()
{
    // Checked again here, because the list may have been emptied between the request and this
    // callback.
    if (medias.isEmpty())
        return;

    ++refreshes;
    sendListenerMediaReferenceChanged (medias);
}

void MultipleMediaTagEditorComponent::addListener (MultipleMediaTagEditorComponentListener* listener)
{
    // The sorted set ignores a listener that is already in it, so adding one twice still gives one
    // call per change.
    if (listener != nullptr)
        listeners.add (listener);
}

// Each listener receives its own copy of the list. The set is sorted by pointer, so the order of
// the calls has nothing to do with the order of the fields on screen.
void MultipleMediaTagEditorComponent::sendListenerMediaReferenceChanged (const juce::Array<MediaReference*>& list)
{
    // A listener may leave the set while it is told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners[i]->setMediaReferences (list);
}

juce::Component* MultipleMediaTagEditorComponent::getField (const juce::String& propertyName) const
{
    // indexOf answers -1 for an unknown name, and the comparison is case-sensitive.
    const auto index = fieldProperties.indexOf (propertyName);
    return index >= 0 ? fields[index] : nullptr;
}

MultipleMediasTagEditor* MultipleMediaTagEditorComponent::getTextField (const juce::String& propertyName) const
{
    // The cast gives null for an unknown property and also for one shown by another kind of field,
    // such as the genre.
    return dynamic_cast<MultipleMediasTagEditor*> (getField (propertyName));
}

MultipleMediasTagComboBox* MultipleMediaTagEditorComponent::getComboBoxField (const juce::String& propertyName) const
{
    return dynamic_cast<MultipleMediasTagComboBox*> (getField (propertyName));
}

void MultipleMediaTagEditorComponent::paint (juce::Graphics& g)
{
    g.drawHorizontalLine (0, 0.0f, (float) getWidth());

    // The gradient is radial and ends at the distance of the top left corner, so the four corners
    // share the darkest shade. At 400 by 300 the radius is 250.
    const juce::Point<float> centre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::lightgrey.withAlpha (0.9f), centre,
                                             juce::Colours::darkgrey.withAlpha (0.9f), { 0.0f, 0.0f }, true));
    g.fillAll();
}

void MultipleMediaTagEditorComponent::resized()
{
    layout->setBounds ({ 0, 0, getWidth(), getHeight() });
}

std::unique_ptr<juce::ComponentTraverser> MultipleMediaTagEditorComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<TagEditorComponentFocusTraverser> (this);
}

bool MultipleMediaTagEditorComponent::keyPressed (const juce::KeyPress& key)
{
    // A key that a focused child leaves unused travels up to here; answering false lets it travel
    // on to the parent.
    return TagEditorComponentFocusTraverser::handleTabKey (this, key);
}
} // namespace orva
