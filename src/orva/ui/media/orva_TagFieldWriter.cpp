/*
 * Carries an edited tag value into a media file and then into the media collection, and shows a
 * window naming the files that refused it. An edit of one medium picks its tag writer by property
 * name, while a list edit gets one from the caller. Both end in the same static write step, which
 * does the file first so that a refusal can stop before the collection changes. The report window
 * is the one thing kept between calls.
 */
#include "orva/ui/media/orva_TagFieldWriter.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
namespace
{
constexpr int reportSeconds = 5;
} // namespace

TagFieldWriter::TagFieldWriter() = default;

TagFieldWriter::~TagFieldWriter()
{
    // The report sits in another component's window, so without this it could stay there after its
    // writer is gone.
    dismissReport();
}

TagFieldWriter::Result TagFieldWriter::write (int mediaId, const juce::String& propertyName, const juce::String& text,
                                              const Write& writeTag, bool reread)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    // Turned away before the file is opened: no collection, the id 0, or an id the collection has
    // no properties for.
    if (collection == nullptr || mediaId == 0 || collection->getMediaProperties (mediaId) == nullptr)
        return Result::failed;

    bool held = false;

    if (writeTag != nullptr)
    {
        // The info lives in this block alone, so it is destroyed before the collection re-reads
        // the file below.
        MediaInfo info (mediaId, true);
        held = info.holdsField (propertyName);

        // A held field the file refuses keeps the collection as the file is.
        if (! writeTag (info) && held)
            return Result::failed;
    }

    collection->setPropertyValue (mediaId, propertyName, text);

    // A field the file has no place for would be lost by a re-read.
    if (! reread || ! held)
    {
        collection->updateMediaProperties (mediaId);
        return held ? Result::written : Result::collectionOnly;
    }

    collection->reloadMediaInfos (mediaId, true);

    // The file holds a year or track as a number; the collection keeps the text as typed.
    if (collection->getMediaPropertyValue (mediaId, propertyName) != text)
    {
        // A year typed as "1999 remaster" goes into the file as 1999, so a re-read value of "1999"
        // differs and the typed text is put back.
        collection->setPropertyValue (mediaId, propertyName, text);
        collection->updateMediaProperties (mediaId);
    }

    return Result::written;
}

TagFieldWriter::Result TagFieldWriter::writeField (int mediaId, const juce::String& propertyName, const juce::String& text,
                                                   bool reread)
{
    return write (mediaId, propertyName, text, writerFor (propertyName, text), reread);
}

TagFieldWriter::Write TagFieldWriter::writerFor (const juce::String& propertyName, const juce::String& text)
{
    using Setter = bool (MediaInfo::*) (const juce::String&);
    const std::pair<const juce::String*, Setter> texts[] = {
        { &PropertyNames::name, &MediaInfo::setTitle },        { &PropertyNames::artist, &MediaInfo::setArtist },
        { &PropertyNames::album, &MediaInfo::setAlbum },       { &PropertyNames::bpm, &MediaInfo::setBPM },
        { &PropertyNames::comments, &MediaInfo::setComment },  { &PropertyNames::genre, &MediaInfo::setGenre },
        { &PropertyNames::remixedBy, &MediaInfo::setRemixer }, { &PropertyNames::producer, &MediaInfo::setProducer },
        { &PropertyNames::label, &MediaInfo::setLabel },       { &PropertyNames::key, &MediaInfo::setKey },
        { &PropertyNames::grouping, &MediaInfo::setGrouping },
    };

    // The returned function holds its own copies of the setter and the text, because the table and
    // the caller's string may be gone when it runs.
    for (auto& [name, setter] : texts)
        if (propertyName == *name)
            return [setter = setter, text] (MediaInfo& info) { return (info.*setter) (text); };

    // getIntValue reads the leading integer: "abc" is 0, "1999 remaster" 1999.
    if (propertyName == PropertyNames::year)
        return [year = text.getIntValue()] (MediaInfo& info) { return info.setYear (year); };

    if (propertyName == PropertyNames::trackNumber)
        return [track = text.getIntValue()] (MediaInfo& info) { return info.setTrack (track); };

    // Clamped before the cast to eight bits, which would wrap: "300" gives 255 rather than 44, and
    // "-5" gives 0 rather than 251.
    if (propertyName == PropertyNames::rating)
        return [rating = (juce::uint8) juce::jlimit (0, 255, text.getIntValue())] (MediaInfo& info) { return info.setRating (rating); };

    // An empty function makes write() leave the file alone and store the text in the collection.
    return {};
}

TagFieldWriter::Result TagFieldWriter::saveOne (MediaReference& media, const juce::String& propertyName,
                                                const juce::String& text, juce::Component& near)
{
    // Refused without a report, unlike a file that refuses the write.
    if (media.getID() == 0 || media.belongsToITunes())
        return Result::failed;

    // Taken before the write, since that can set off the collection's listeners; the medium is not
    // read again afterwards.
    const auto location = media.getLocation();
    const auto result = writeField (media.getID(), propertyName, text, true);

    if (result == Result::failed)
        reportFailure ({ location }, near);
    else if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerLibraryChanged();

    return result;
}

bool TagFieldWriter::saveAll (const juce::Array<MediaReference*>& medias, const juce::String& propertyName,
                              const juce::String& text, const Write& writeTag, bool reread, juce::Component& near)
{
    // Read before writing: the collection's listeners may replace the owner's list.
    juce::Array<int> ids;
    // Entry i of locations belongs to entry i of ids, so both are filled together after the skip
    // test.
    juce::StringArray locations, refused;

    for (auto* media : medias)
    {
        // iTunes media are never written, wherever they sit in the list.
        if (media->getID() == 0 || media->belongsToITunes())
            continue;

        ids.add (media->getID());
        locations.add (media->getLocation());
    }

    // A refusal neither stops the loop nor undoes earlier writes; the remaining media still get
    // the text.
    for (int i = 0; i < ids.size(); ++i)
        if (write (ids[i], propertyName, text, writeTag, reread) == Result::failed)
            refused.add (locations[i]);

    // With nothing refused this still takes down the report of an earlier edit.
    reportFailure (refused, near);

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerLibraryChanged();

    // True as well when the list was empty or held only skipped media.
    return refused.isEmpty();
}

juce::String TagFieldWriter::commonValue (const juce::Array<MediaReference*>& medias, const juce::String& propertyName)
{
    if (medias.isEmpty())
        return {};

    const auto first = medias.getFirst()->getPropertyValue (propertyName);

    for (auto* media : medias)
        if (media->getPropertyValue (propertyName) != first)
            return {};

    return first;
}

juce::String TagFieldWriter::failureText (const juce::StringArray& paths)
{
    return juce::LocalisedStrings::translateWithCurrentMappings ("Can't write the tag of %s").replace ("%s", paths.joinIntoString (", "));
}

void TagFieldWriter::reportFailure (const juce::StringArray& paths, juce::Component& near)
{
    dismissReport();

    if (paths.isEmpty())
        return;

    auto* window = near.getTopLevelComponent();
    const auto position = PositionedRectangle::fromString ("50%c 50%c 90% 60");
    report = new TransientInfoWindow (failureText (paths), reportSeconds, *position);
    // Added by reference, so the parent does not own the window; it is found again through the
    // safe pointer.
    window->addAndMakeVisible (*report);
    report->toFront (false);
}

juce::String TagFieldWriter::getReportText() const
{
    if (report == nullptr || report->getParentComponent() == nullptr)
        return {};

    return report->getText().getText();
}

void TagFieldWriter::dismissReport()
{
    if (report != nullptr)
        delete report.getComponent();

    report = nullptr;
}
} // namespace orva
