/*
 * Carries tag values from TagLib into the MediaInfo record and from there into a property set, for
 * the format taggers to share. The two read methods fill the record, and readCommonFields has to
 * run first because readStreamFields builds the friendly name from the name it leaves.
 * fillTagValues works from the record alone and opens no file.
 */
#include "orva/core/media/orva_MediaTagger.h"

#include <taglib/audioproperties.h>
#include <taglib/tag.h>

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/core/media/orva_TagFileEdit.h"

namespace orva
{
bool MediaTagger::isCommonField (const juce::String& propertyName)
{
    for (auto* field : { &PropertyNames::name, &PropertyNames::artist, &PropertyNames::album, &PropertyNames::comments,
                         &PropertyNames::year, &PropertyNames::trackNumber, &PropertyNames::genre })
        if (propertyName == *field)
            return true;

    return false;
}

void MediaTagger::readCommonFields (const TagLib::Tag& tag)
{
    auto& info = *mediaInfo;

    // A file without a title keeps the name the record already holds; the fields below are
    // overwritten even when the tag has nothing for them.
    if (! tag.title().isEmpty())
        info.name = fromTagLibString (tag.title());

    info.artist = fromTagLibString (tag.artist());
    info.album = fromTagLibString (tag.album());
    info.genre = fromTagLibString (tag.genre());
    info.comments = fromTagLibString (tag.comment());
    info.trackNumber = (int) tag.track();
    info.year = (int) tag.year();
}

void MediaTagger::readStreamFields (const TagLib::AudioProperties& properties, const juce::String& channelMode,
                                    const char* separator)
{
    auto& info = *mediaInfo;
    // The cast comes before the multiplication, so the product is made in 64 bits: 245 seconds
    // give 245000 milliseconds.
    info.totalTime = (juce::int64) properties.lengthInSeconds() * 1000;
    info.bitrate = properties.bitrate();
    info.sampleRate = properties.sampleRate();
    info.channelMode = channelMode;
    info.durationText = MediaProperties::makeDurationText (info.totalTime);
    info.friendlyName = info.name + separator + "(" + info.durationText + ")";
}

void MediaTagger::fillTagValues (juce::StringPairArray& properties, bool extended) const
{
    const auto& info = *mediaInfo;
    // TagLib answers 0 for a year or track that is not set, so 0 becomes an empty text here and
    // not a "0" in the collection.
    const auto positiveOrEmpty = [] (int v) { return v > 0 ? juce::String (v) : juce::String(); };

    properties.set (PropertyNames::artist, info.artist);
    properties.set (PropertyNames::album, info.album);
    properties.set (PropertyNames::genre, info.genre);
    properties.set (PropertyNames::comments, info.comments);

    // Without this flag the eight properties below stay as the caller left them; they are not
    // cleared.
    if (extended)
    {
        const std::pair<const juce::String*, const juce::String*> texts[] = {
            { &PropertyNames::bpm, &info.bpm },           { &PropertyNames::remixedBy, &info.remixer },
            { &PropertyNames::producer, &info.producer }, { &PropertyNames::label, &info.label },
            { &PropertyNames::key, &info.key },           { &PropertyNames::grouping, &info.grouping },
            { &PropertyNames::rating, &info.rating },     { &PropertyNames::counter, &info.counter },
        };

        for (auto& [name, text] : texts)
            properties.set (*name, *text);
    }

    properties.set (PropertyNames::year, positiveOrEmpty (info.year));
    properties.set (PropertyNames::trackNumber, positiveOrEmpty (info.trackNumber));
}
} // namespace orva
