/*
 * Builds the tag form from a table of fields and passes the medium shown on to them. The
 * constructor creates fields, stars and captions first and the layout last, because the layout and
 * the attached captions need the finished components. The fields hear of a new medium as
 * listeners, while the stars are told separately. Focus moves are left to
 * TagEditorComponentFocusTraverser, which goes by screen position and not by the order of the
 * table.
 */
#include "orva/ui/media/orva_TagEditorComponent.h"

#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/media/orva_TagEditorComponentFocusTraverser.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
constexpr double flexibleMaximum = 65536.0;

// Holds the addresses of the names, not copies, so the table does not depend on those strings
// being constructed before it.
struct FieldKind
{
    const juce::String* friendlyName;
    const juce::String* propertyName;
    bool choices;
};

// The constructor adds one entry to fields and fieldProperties per line, so an index here is also
// the index there. The caption loop and getField rely on that. A new line also needs a caption in
// captionOrder and a place in createLayout.
const FieldKind fieldKinds[] = {
    { &PropertyFriendlyNames::name, &PropertyNames::name, false },
    { &PropertyFriendlyNames::artist, &PropertyNames::artist, false },
    { &PropertyFriendlyNames::album, &PropertyNames::album, false },
    { &PropertyFriendlyNames::year, &PropertyNames::year, false },
    { &PropertyFriendlyNames::bpm, &PropertyNames::bpm, false },
    { &PropertyFriendlyNames::trackNumber, &PropertyNames::trackNumber, false },
    { &PropertyFriendlyNames::comments, &PropertyNames::comments, false },
    { &PropertyFriendlyNames::genre, &PropertyNames::genre, true },
    { &PropertyFriendlyNames::remixedBy, &PropertyNames::remixedBy, false },
    { &PropertyFriendlyNames::producer, &PropertyNames::producer, false },
    { &PropertyFriendlyNames::label, &PropertyNames::label, false },
    { &PropertyFriendlyNames::key, &PropertyNames::key, true },
    { &PropertyFriendlyNames::grouping, &PropertyNames::grouping, false },
};

/** A row of 16 pixels: a component of fixed width n > 0, a flexible one for 0, a gap for -n. */
BoxLayout* row (std::initializer_list<std::pair<juce::Component*, int>> items)
{
    auto* box = new BoxLayout (false);

    for (auto& [component, width] : items)
    {
        // A null component is a gap of the given positive width. In { name, 0 }, { nullptr, 16 },
        // { year, 70 } the gap and the year take 86 pixels and the name gets the rest.
        if (component == nullptr)
            box->addSpace (width);
        else if (width > 0)
            box->addComponent (component, width, width, width);
        else
            box->addComponent (component, 0.0, flexibleMaximum, -1.0);
    }

    return box;
}
} // namespace

TagEditorComponent::TagEditorComponent()
{
    for (auto& kind : fieldKinds)
    {
        juce::Component* field = nullptr;

        if (kind.choices)
        {
            auto* box = new TagComboBox (*kind.friendlyName, *kind.propertyName);
            addListener (box);
            field = box;
        }
        else
        {
            auto* text = new TagEditor (*kind.friendlyName, *kind.propertyName);
            addListener (text);
            field = text;
        }

        fields.add (field);
        fieldProperties.add (*kind.propertyName);
        addAndMakeVisible (field);
    }

    stars = std::make_unique<EditableRatingStarsComponent> (5, ksOrange());
    addAndMakeVisible (*stars);

    const juce::String* captionOrder[] = { &PropertyFriendlyNames::name,      &PropertyFriendlyNames::artist,
                                           &PropertyFriendlyNames::album,     &PropertyFriendlyNames::year,
                                           &PropertyFriendlyNames::bpm,       &PropertyFriendlyNames::trackNumber,
                                           &PropertyFriendlyNames::comments,  &PropertyFriendlyNames::genre,
                                           &PropertyFriendlyNames::rating,    &PropertyFriendlyNames::remixedBy,
                                           &PropertyFriendlyNames::producer,  &PropertyFriendlyNames::label,
                                           &PropertyFriendlyNames::key,       &PropertyFriendlyNames::grouping };

    for (auto* name : captionOrder)
    {
        // The component name keeps the untranslated text. getCaption searches by it and
        // localisationChanged translates from it again, so it must not change with the language.
        auto* caption = captions.add (new juce::Label (*name, juce::LocalisedStrings::translateWithCurrentMappings (*name)));
        addAndMakeVisible (caption);
    }

    for (auto* caption : captions)
    {
        if (caption->getName() == PropertyFriendlyNames::rating)
        {
            // True puts the caption to the left of the stars; the fields' captions go above them,
            // into the gaps that createLayout leaves between the rows.
            caption->attachToComponent (stars.get(), true);
        }
        else
        {
            for (int i = 0; i < fields.size(); ++i)
                if (*fieldKinds[i].friendlyName == caption->getName())
                    caption->attachToComponent (fields[i], false);
        }

        caption->setFont (captionFont);
    }

    // Only the comments wrap over several lines. Return still calls returnPressed and moves on,
    // because a juce::TextEditor starts a new line with it only when told to.
    if (auto* comments = dynamic_cast<TagEditor*> (getField (PropertyNames::comments)))
        comments->setMultiLine (true, true);

    // Tab stays inside the editor; its traverser names the fields.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Has to follow the creation of all fields and stars, and resized uses the layout without a
    // null check, so no size may be set before this.
    layout.reset (createLayout());
}

TagEditorComponent::~TagEditorComponent()
{
    // The list holds plain pointers to the fields, which are destroyed after this body with the
    // other members.
    removeAllListeners();
}

// Only the comments grow with the height; the other rows and gaps of the column add up to 280
// pixels, so a column 400 high leaves them 120.
Layout* TagEditorComponent::createLayout()
{
    const auto field = [this] (const juce::String& property) { return getField (property); };

    auto* upper = new BoxLayout (true);
    upper->addSpace (16);
    upper->addLayoutInternal (row ({ { field (PropertyNames::name), 0 }, { nullptr, 16 }, { field (PropertyNames::year), 70 } }), 16, 16, 16);
    upper->addSpace (32);
    upper->addLayoutInternal (row ({ { field (PropertyNames::artist), 0 }, { nullptr, 16 }, { field (PropertyNames::bpm), 50 },
                                     { nullptr, 16 }, { field (PropertyNames::trackNumber), 70 } }),
                              16, 16, 16);
    upper->addSpace (32);
    upper->addLayoutInternal (row ({ { field (PropertyNames::album), 0 }, { nullptr, 16 }, { field (PropertyNames::genre), 100 } }), 16, 16, 16);

    auto* rating = new BoxLayout (false);
    // Empty flexible items on both sides keep the 150 pixel stars in the middle and leave room on
    // the left for their caption.
    rating->addLayoutInternal (nullptr, 0.0, flexibleMaximum, -1.0);
    rating->addComponent (stars.get(), 150, 150, 150);
    rating->addLayoutInternal (nullptr, 0.0, flexibleMaximum, -1.0);

    auto* column = new BoxLayout (true);
    // The 128 is the sum of the parts of upper: 16 + 16 + 32 + 16 + 32 + 16. A changed row or gap
    // there needs a new sum here.
    column->addLayoutInternal (upper, 128, 128, 128);
    column->addSpace (16);
    column->addLayoutInternal (rating, 16, 16, 16);
    column->addSpace (24);
    column->addComponent (field (PropertyNames::comments), 0.0, flexibleMaximum, -1.0);
    column->addSpace (32);
    column->addLayoutInternal (row ({ { field (PropertyNames::remixedBy), 0 }, { nullptr, 16 }, { field (PropertyNames::producer), 0 } }), 16, 16, 16);
    column->addSpace (32);
    column->addLayoutInternal (row ({ { field (PropertyNames::label), 0 }, { nullptr, 16 }, { field (PropertyNames::key), 0 },
                                      { nullptr, 16 }, { field (PropertyNames::grouping), 0 } }),
                               16, 16, 16);

    return new MarginLayout (column, 16, 16);
}

juce::Component* TagEditorComponent::getField (const juce::String& propertyName) const
{
    const auto index = fieldProperties.indexOf (propertyName);
    return index >= 0 ? fields[index] : nullptr;
}

juce::Label* TagEditorComponent::getCaption (const juce::String& friendlyName) const
{
    for (auto* caption : captions)
        if (caption->getName() == friendlyName)
            return caption;

    return nullptr;
}

// Also runs as the callback of deletionWatch with null, so watch is then called from inside its
// own callback.
void TagEditorComponent::mediaReferenceChanged (MediaReference* media)
{
    deletionWatch.watch (media);
    sendListenerMediaReferenceChanged (media);
    stars->media = media;
    stars->updateRating();
    // The stars are reset without a notification, so emptying them does not count as a rating
    // being set.
    if (media == nullptr)
        stars->setValue (0.0, juce::dontSendNotification);
}

// Takes no ownership. Null and a listener already in the list are ignored, so one listener is told
// once per change.
void TagEditorComponent::addListener (TagEditorComponentListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void TagEditorComponent::removeAllListeners()
{
    listeners.clear();
}

void TagEditorComponent::sendListenerMediaReferenceChanged (MediaReference* media)
{
    // A listener may leave the set while it is told.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners[i]->setMediaReference (media);
}

juce::Component* TagEditorComponent::moveFocus (juce::Component* current, bool forward)
{
    return TagEditorComponentFocusTraverser::moveFocus (this, current, forward);
}

std::unique_ptr<juce::ComponentTraverser> TagEditorComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<TagEditorComponentFocusTraverser> (this);
}

// Keys that the focused field does not use come up to this parent. Tab is used up here, so it does
// not travel further.
bool TagEditorComponent::keyPressed (const juce::KeyPress& key)
{
    return TagEditorComponentFocusTraverser::handleTabKey (this, key);
}

void TagEditorComponent::resized()
{
    layout->setBounds ({ 0, 0, getWidth(), getHeight() });
}

void TagEditorComponent::localisationChanged()
{
    for (auto* caption : captions)
        caption->setText (juce::LocalisedStrings::translateWithCurrentMappings (caption->getName()), juce::dontSendNotification);
}
} // namespace orva
