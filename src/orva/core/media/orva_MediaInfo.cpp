/*
 * Fills a record of one audio file and carries it between the file and the collection. Both
 * constructors end in readInfos(), which picks a tagger by the path's file type and, if asked,
 * takes the file's own data and then the tags. The tagger holds a pointer back to this object and
 * writes straight into its public fields. getSongProperties() and reloadSongProperties() turn the
 * record into collection values, while the setters hand their call to the tagger.
 */
#include "orva/core/media/orva_MediaInfo.h"

#include "orva/core/media/orva_M4aTagger.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_Mp3Tagger.h"
#include "orva/core/media/orva_OggFlacTagger.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/core/media/orva_WaveTagger.h"

namespace orva
{
namespace
{
    // A number of 0 or less counts as unknown and becomes an empty text: 2004 gives "2004", 0
    // gives "".
    juce::String positiveOrEmpty (juce::int64 value) { return value > 0 ? juce::String (value) : juce::String(); }

    juce::String mediaLocation (int mediaId)
    {
        auto* collection = OrvaMediaLibrary::getInstance();
        return collection != nullptr ? collection->getMediaPropertyValue (mediaId, PropertyNames::location) : juce::String();
    }
} // namespace

// The path must be set before readInfos() runs, as the choice of tagger depends on it.
MediaInfo::MediaInfo (const juce::String& path, bool readNow) : fullPath (path)
{
    readInfos (readNow);
}

MediaInfo::MediaInfo (int mediaId, bool readNow) : fullPath (mediaLocation (mediaId))
{
    readInfos (readNow);
}

// Defined here because the header only declares MediaTagger, and the unique_ptr needs the complete
// type to delete it.
MediaInfo::~MediaInfo() = default;

// Resets the tag and stream values only. The path, file name, file type, ID3 version and the
// file's times keep what they held.
void MediaInfo::clear()
{
    for (auto* text : { &name, &artist, &album, &genre, &comments, &bpm, &remixer, &producer, &label, &key, &grouping,
                        &channelMode, &friendlyName, &counter })
        text->clear();

    // An unrated file holds "0" here, not an empty text.
    rating = "0";
    totalTime = 0;
    size = 0.0;
    trackNumber = year = bitrate = sampleRate = 0;
}

void MediaInfo::readInfos (bool readNow)
{
    clear();
    fileTypeCode = (juce::uint8) MediaLibrary::getFileType (fullPath);

    // A tagger is made even when nothing is to be read, and unknown types get the base class. The
    // forwarding methods below can therefore use it without a null check.
    switch (fileTypeCode)
    {
        case MediaLibrary::mp3File: tagger = std::make_unique<Mp3Tagger> (this); break;
        case MediaLibrary::aacFile: tagger = std::make_unique<M4aTagger> (this); break;
        case MediaLibrary::wavFile:
        case MediaLibrary::aiffFile: tagger = std::make_unique<WaveTagger> (this); break;
        case MediaLibrary::oggFile:
        case MediaLibrary::flacFile: tagger = std::make_unique<OggFlacTagger> (this); break;
        default: tagger = std::make_unique<MediaTagger> (this); break;
    }

    if (! readNow)
        return;

    // juce::File expects an absolute path, so an empty or relative one is turned into the empty
    // File and handled as missing.
    const juce::File file (juce::File::isAbsolutePath (fullPath) ? juce::File (fullPath) : juce::File());

    if (file == juce::File() || ! file.existsAsFile())
    {
        // A missing file still gets something to show: its path stands in for the title.
        name = fullPath;
        return;
    }

    size = (double) file.getSize();
    fileName = file.getFileName();
    // This must come before readTag(): the file name is the fallback title, which a tagger may
    // replace with the one from the tag.
    name = file.getFileNameWithoutExtension();
    modificationTime = juce::String (file.getLastModificationTime().toMilliseconds());
    creationTime = juce::String (file.getCreationTime().toMilliseconds());
    durationText.clear();
    // The result is not needed here, as whatever the tagger managed to read is already in the
    // record.
    tagger->readTag();
}

//==============================================================================
juce::StringPairArray MediaInfo::getSongProperties() const
{
    juce::StringPairArray values (true);
    values.set (PropertyNames::location, fullPath);

    const std::pair<const juce::String*, const juce::String*> texts[] = {
        { &PropertyNames::name, &name },           { &PropertyNames::artist, &artist },
        { &PropertyNames::album, &album },         { &PropertyNames::genre, &genre },
        { &PropertyNames::comments, &comments },   { &PropertyNames::bpm, &bpm },
        { &PropertyNames::remixedBy, &remixer },   { &PropertyNames::producer, &producer },
        { &PropertyNames::label, &label },         { &PropertyNames::key, &key },
        { &PropertyNames::grouping, &grouping },   { &PropertyNames::rating, &rating },
        { &PropertyNames::counter, &counter },
    };

    for (auto& [propertyName, text] : texts)
        values.set (*propertyName, *text);

    // The id is computed from the path, so a file under another path is hashed anew.
    values.set (PropertyNames::trackID, juce::String (OrvaMediaLibrary::hashPath (fullPath)));
    values.set (PropertyNames::year, positiveOrEmpty (year));
    values.set (PropertyNames::trackNumber, positiveOrEmpty (trackNumber));
    values.set (PropertyNames::totalTime, positiveOrEmpty (totalTime));
    values.set (PropertyNames::fileType, fileType);
    values.set (PropertyNames::fileName, fileName);

    char sizeText[32] = {};

    // A size of 0 leaves the text empty. Nine significant digits are kept: 5242880 gives
    // "5242880", but 1234567890 gives "1.23456789e+09".
    if (size != 0.0)
        std::snprintf (sizeText, sizeof (sizeText), "%.9g", size);

    values.set (PropertyNames::size, sizeText);
    values.set (PropertyNames::modificationTime, modificationTime);
    values.set (PropertyNames::creationTime, creationTime);
    values.set (PropertyNames::sampleRate, positiveOrEmpty (sampleRate));
    values.set (PropertyNames::channelMode, channelMode);
    values.set (PropertyNames::extension, juce::String (fileTypeCode));
    values.set (PropertyNames::bitrate, positiveOrEmpty (bitrate));

    // The key is left out when there is no version, unlike the other values, which are set even
    // when empty.
    if (id3Version.isNotEmpty())
        values.set (PropertyNames::id3Version, id3Version);

    values.set (PropertyNames::state, "1");
    return values;
}

// The record should have been read first: after construction with `readNow` false the name and
// duration are empty, and those blanks would be written over the collection's values.
void MediaInfo::reloadSongProperties (int mediaId)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    auto* properties = collection != nullptr ? collection->getMediaProperties (mediaId) : nullptr;

    if (properties == nullptr)
        return;

    MediaReference reference (mediaId, false);
    // The state is worked out anew for a medium already held, where getSongProperties() starts a
    // new one with "1".
    properties->setPropertyValue (PropertyNames::state, juce::String (reference.updateState()));
    properties->setPropertyValue (PropertyNames::location, fullPath);
    properties->setPropertyValue (PropertyNames::name, name);
    properties->setPropertyValue (PropertyNames::friendlyName, friendlyName);
    properties->setPropertyValue (PropertyNames::totalTime, positiveOrEmpty (totalTime));

    // The tag values are gathered apart and copied only when the tagger reports success. Otherwise
    // just the five values above change. Keys and values match by index.
    juce::StringPairArray tagValues (true);

    if (tagger->fillFromTag (&tagValues))
        for (int i = 0; i < tagValues.size(); ++i)
            properties->setPropertyValue (tagValues.getAllKeys()[i], tagValues.getAllValues()[i]);
}

//==============================================================================
bool MediaInfo::holdsField (const juce::String& propertyName) const { return tagger->holdsField (propertyName); }
// From here on the calls go to the tagger, and its result is returned as it is. A new tag field
// needs a method here and one in MediaTagger, overridden by the formats that can store it.
bool MediaInfo::setTitle (const juce::String& text) { return tagger->setTitle (text); }
bool MediaInfo::setArtist (const juce::String& text) { return tagger->setArtist (text); }
bool MediaInfo::setAlbum (const juce::String& text) { return tagger->setAlbum (text); }
bool MediaInfo::setComment (const juce::String& text) { return tagger->setComment (text); }
bool MediaInfo::setYear (int value) { return tagger->setYear (value); }
bool MediaInfo::setTrack (int value) { return tagger->setTrack (value); }
bool MediaInfo::setGenre (const juce::String& text) { return tagger->setGenre (text); }
bool MediaInfo::setBPM (const juce::String& text) { return tagger->setBPM (text); }
bool MediaInfo::setRemixer (const juce::String& text) { return tagger->setRemixer (text); }
bool MediaInfo::setProducer (const juce::String& text) { return tagger->setProducer (text); }
bool MediaInfo::setLabel (const juce::String& text) { return tagger->setLabel (text); }
bool MediaInfo::setKey (const juce::String& text) { return tagger->setKey (text); }
bool MediaInfo::setGrouping (const juce::String& text) { return tagger->setGrouping (text); }
bool MediaInfo::setRating (juce::uint8 value) { return tagger->setRating (value); }
bool MediaInfo::incrementKsCounter (bool reset) { return tagger->incrementKsCounter (reset); }
bool MediaInfo::setArtwork (const juce::File& image) { return tagger->setArtwork (image); }
bool MediaInfo::removeArtwork() { return tagger->removeArtwork(); }
juce::Image MediaInfo::getArtwork() { return tagger->getArtwork(); }
} // namespace orva
