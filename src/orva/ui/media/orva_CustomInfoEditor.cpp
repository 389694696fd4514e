#include "orva/ui/media/orva_CustomInfoEditor.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
CustomInfoEditor::CustomInfoEditor (MediaReference media, const juce::String& property, int width)
    : juce::Label ("value", {}),
      tags (std::make_unique<MediaInfo> (media.getLocation(), true)),
      mediaId (media.getID()),
      propertyName (property),
      columnWidth (width)
{
    setColour (juce::Label::backgroundColourId, juce::Colours::black);
    setColour (juce::TextEditor::textColourId, juce::Colours::orange);
    setEditable (true, false, false);
    init();
}

CustomInfoEditor::~CustomInfoEditor() = default;

void CustomInfoEditor::init()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        setText (collection->getMediaPropertyValue (mediaId, propertyName), juce::dontSendNotification);

    setFont (font);
}

void CustomInfoEditor::saveChanges (const juce::String& value)
{
    namespace pn = PropertyNames;
    const auto& p = propertyName;

    if (p == pn::name) tags->setTitle (value);
    else if (p == pn::artist) tags->setArtist (value);
    else if (p == pn::album) tags->setAlbum (value);
    else if (p == pn::genre) tags->setGenre (value);
    else if (p == pn::comments) tags->setComment (value);
    else if (p == pn::year) tags->setYear (value.getIntValue());
    else if (p == pn::bpm) tags->setBPM (value);
    else if (p == pn::trackNumber) tags->setTrack (value.getIntValue());
    else if (p == pn::remixedBy) tags->setRemixer (value);
    else if (p == pn::producer) tags->setProducer (value);
    else if (p == pn::label) tags->setLabel (value);
    else if (p == pn::key) tags->setKey (value);
    else if (p == pn::grouping) tags->setGrouping (value);

    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        collection->setPropertyValue (mediaId, propertyName, value);
        collection->reloadMediaInfos (mediaId, false);
    }
}

void CustomInfoEditor::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    setColour (juce::Label::backgroundColourId, juce::Colours::slategrey);
    setColour (juce::Label::textColourId, juce::Colours::black);

    const auto typed = editor.getText();

    if (typed.isNotEmpty() && typed != getText())
    {
        setText (typed, juce::dontSendNotification);
        saveChanges (typed);
    }

    hideEditor (true);
}
} // namespace orva
