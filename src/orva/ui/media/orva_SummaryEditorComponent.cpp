/*
 * Shows the facts and artwork of one medium in a box of named slots. The constructor fills the box
 * with empty labels; after that, text reaches them by slot name. mediaReferenceChanged takes a new
 * medium and artwork, while updateContent reads the current medium again, and both end in
 * fillInfos and displayArtwork. A language change rewrites the key labels and leaves the values
 * alone. The bitrate row depends on the file type, so its key is set both with the medium and with
 * the language.
 */
#include "orva/ui/media/orva_SummaryEditorComponent.h"

#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

namespace orva
{
namespace
{
// Stems of the slot names: each row has a key label with "K" added and a value label with "V", as
// in "sizeK" and "sizeV". A name changed here must also change in fillInfos and
// localisationChanged.
const char* const factRows[] = { "type", "size", "created", "modified", "lastPlay", "sRate", "channels", "bitrate", "id3", "counter", "location" };

juce::String translated (const juce::String& text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); }

// Decides how the bitrate property is read: as kbps for these types, as a bit depth for the rest.
bool hasBitrate (int code)
{
    return code == MediaLibrary::mp3File || code == MediaLibrary::aacFile || code == MediaLibrary::oggFile
           || code == MediaLibrary::flacFile;
}
} // namespace

SummaryEditorComponent::SummaryEditorComponent()
{
    // The labels in the box inherit this look from their parent, so one colour set here reaches
    // them.
    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown(); // deleted by the framework at shutdown
    lookAndFeel->setColour (juce::Label::textColourId, ksBlack());
    setLookAndFeel (lookAndFeel);

    box.reset (BoxBuilder::createInfoSummary());
    addAndMakeVisible (*box);
    initialize();
}

SummaryEditorComponent::~SummaryEditorComponent()
{
    setLookAndFeel (nullptr);
}

void SummaryEditorComponent::initialize()
{
    const auto addLabel = [this] (const juce::String& slot, const juce::String& text, juce::Justification justification,
                                  const juce::Font& font) {
        auto* label = new juce::Label (slot, text);
        label->setJustificationType (justification);
        label->setFont (font);
        box->insertComponent (label, slot);
    };

    for (auto* heading : { "title", "artist", "album" })
        addLabel (heading, juce::String (heading).substring (0, 1).toUpperCase() + juce::String (heading).substring (1),
                  juce::Justification::centred, headingFont);

    display = new ArtworkDisplay (true);
    box->insertComponent (display, "artwork");

    for (auto* row : factRows)
    {
        // The location row is aligned the other way round, so that key and value meet in the
        // middle; in the other rows they sit at the outer edges.
        const bool footer = juce::String (row) == "location";
        addLabel (juce::String (row) + "K", {}, footer ? juce::Justification::centredRight : juce::Justification::centredLeft, keyFont);
        addLabel (juce::String (row) + "V", {}, footer ? juce::Justification::centredLeft : juce::Justification::centredRight, valueFont);
    }

    // The key labels were created empty and get their text here. The display must exist by now,
    // since this call repaints it.
    localisationChanged();
}

juce::Component* SummaryEditorComponent::findSlotComponent (const juce::String& slotName) const
{
    return box->findComponent (slotName);
}

juce::String SummaryEditorComponent::getSlotText (const juce::String& slotName) const
{
    auto* label = dynamic_cast<juce::Label*> (findSlotComponent (slotName));
    return label != nullptr ? label->getText() : juce::String();
}

// Takes the bare row name and adds the "K" itself, whereas setValue expects the full slot name.
// Both ignore a name that has no label.
void SummaryEditorComponent::setKey (const juce::String& row, const juce::String& text)
{
    if (auto* label = dynamic_cast<juce::Label*> (findSlotComponent (row + "K")))
        label->setText (translated (text) + " :", juce::dontSendNotification);
}

void SummaryEditorComponent::setValue (const juce::String& row, const juce::String& text)
{
    if (auto* label = dynamic_cast<juce::Label*> (findSlotComponent (row)))
        label->setText (text, juce::dontSendNotification);
}

// The extension property holds a number, compared with the MediaLibrary file codes; 0 stands for
// no medium.
int SummaryEditorComponent::fileTypeCode() const
{
    return media != nullptr ? media->getPropertyValue (PropertyNames::extension).getIntValue() : 0;
}

juce::String SummaryEditorComponent::formatDate (const juce::String& milliseconds)
{
    // An empty or non-numeric text also reads as 0 and gives an empty date. Other values are
    // milliseconds since 1970, shown in local time.
    const auto count = milliseconds.getLargeIntValue();
    return count == 0 ? juce::String() : juce::Time (count).formatted ("%m/%d/%y");
}

juce::String SummaryEditorComponent::formatSize (const juce::String& bytes)
{
    // Rounds to tenths of a million bytes: 3456789 gives 34.57 + 0.5, floored to 35, so "3.5 Mo".
    // Below 50000 bytes the result is "0.0 Mo".
    const auto tenths = std::floor (bytes.getDoubleValue() / 100000.0 + 0.5);
    return juce::String (tenths / 10.0, 1) + " Mo";
}

void SummaryEditorComponent::mediaReferenceChanged (MediaReference* newMedia, juce::Image* newArtwork)
{
    media = newMedia;
    artwork = newArtwork;
    deletionWatch.watch (media);

    // fillInfos returns early without a medium, so the old texts must be emptied here or they
    // would stay on screen. The keys remain.
    if (media == nullptr)
    {
        for (auto* slot : { "title", "artist", "album" })
            setValue (slot, {});
        for (auto* row : factRows)
            setValue (juce::String (row) + "V", {});
    }

    fillInfos();
    displayArtwork();
}

void SummaryEditorComponent::setArtwork (juce::Image* newArtwork)
{
    artwork = newArtwork;
    displayArtwork();
}

void SummaryEditorComponent::updateContent()
{
    fillInfos();
    displayArtwork();
}

void SummaryEditorComponent::displayArtwork()
{
    display->setImage (artwork);
    display->repaint();
    repaint();
}

void SummaryEditorComponent::fillInfos()
{
    if (media == nullptr)
        return;

    const auto value = [this] (const juce::String& property) { return media->getPropertyValue (property); };
    setValue ("title", value (PropertyNames::name));
    setValue ("artist", value (PropertyNames::artist));
    setValue ("album", value (PropertyNames::album));
    setValue ("typeV", value (PropertyNames::fileType));
    setValue ("sizeV", formatSize (value (PropertyNames::size)));
    setValue ("createdV", formatDate (value (PropertyNames::creationTime)));
    // Despite its slot name, this row shows when the medium was added, matching its "Date Added"
    // key.
    setValue ("modifiedV", formatDate (value (PropertyNames::addTime)));
    setValue ("lastPlayV", formatDate (value (PropertyNames::lastPlayed)));
    setValue ("sRateV", value (PropertyNames::sampleRate) + " Hz");
    setValue ("channelsV", value (PropertyNames::channelMode));

    const auto code = fileTypeCode();
    const bool bitrate = hasBitrate (code);
    // The key changes with the unit: an MP3 with 320 reads "Bitrate : 320 kbps", while a type
    // outside hasBitrate with 16 reads "Bit Depth : 16 bits".
    setKey ("bitrate", bitrate ? "Bitrate" : "Bit Depth");
    setValue ("bitrateV", value (PropertyNames::bitrate) + (bitrate ? " kbps" : " bits"));
    setValue ("id3V", value (PropertyNames::id3Version));

    // Key and value are hidden together for other types and shown again when an MP3 comes back.
    for (auto* slot : { "id3K", "id3V" })
        if (auto* label = findSlotComponent (slot))
            label->setVisible (code == MediaLibrary::mp3File);

    setValue ("counterV", value (PropertyNames::counter));
    setValue ("locationV", media->getLocation());
}

void SummaryEditorComponent::localisationChanged()
{
    const std::pair<const char*, const char*> keys[] = { { "type", "Type" },           { "size", "Size" },
                                                         { "sRate", "Sample Rate" },   { "created", "Date Created" },
                                                         { "modified", "Date Added" }, { "lastPlay", "Last Played" },
                                                         { "channels", "Channels" },   { "id3", "ID3 Version" },
                                                         { "counter", "Play counter" }, { "location", "Location" } };
    for (auto& [row, text] : keys)
        setKey (row, text);

    // Left out of the table above because its text depends on the medium; without one it reads
    // "Bit Depth".
    setKey ("bitrate", media != nullptr && hasBitrate (fileTypeCode()) ? "Bitrate" : "Bit Depth");
    display->repaint();
}

void SummaryEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::lightblue.withAlpha (0.1f));
    g.setColour (juce::Colours::black);
    // Separates the two columns of facts, so its height range has to match where the box places
    // those rows.
    g.drawVerticalLine (proportionOfWidth (0.5f), (float) proportionOfHeight (0.47f), (float) proportionOfHeight (0.83f));

    // Centred in a larger viewport, the frame marks the outline.
    if (auto* parent = getParentComponent();
        parent != nullptr && (getWidth() < parent->getWidth() || getHeight() < parent->getHeight()))
        g.drawRect (getLocalBounds(), 1);
}

void SummaryEditorComponent::resized()
{
    box->setBounds (0, 0, getWidth(), getHeight());
}
} // namespace orva
