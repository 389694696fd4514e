#pragma once

#include <memory>

#include <juce_graphics/juce_graphics.h>

namespace orva
{
class MediaTagger;

/** One audio file on disk for the length of one operation: its tags and stream data
    read into a fixed record through the format's tagger, that record turned into the
    collection's values, and single tag fields written back.

    Callers make one on the stack, use it and drop it; nothing is cached. The writers
    change the file only (the record keeps what was read), except `counter`, which
    `incrementKsCounter` updates. `setRating` and `incrementKsCounter` rewrite the whole
    rating frame from the record, so the record must have been read first.
*/
class MediaInfo
{
public:
    MediaInfo (const juce::String& fullPath, bool readNow);
    /** The collection medium's file ("Location"); an unknown id gives an empty path. */
    MediaInfo (int mediaId, bool readNow);
    ~MediaInfo();

    /** The values of a new collection medium (keys compare without case). */
    juce::StringPairArray getSongProperties() const;

    /** Rewrites the collection medium's values from this record; nothing for an id the
        collection does not hold. Notifies nothing. */
    void reloadSongProperties (int mediaId);

    /** Whether the file's format has a tag field for the collection property. */
    bool holdsField (const juce::String& propertyName) const;

    bool setTitle (const juce::String& text);
    bool setArtist (const juce::String& text);
    bool setAlbum (const juce::String& text);
    bool setComment (const juce::String& text);
    bool setYear (int year);
    bool setTrack (int track);
    bool setGenre (const juce::String& text);
    bool setBPM (const juce::String& text);
    bool setRemixer (const juce::String& text);
    bool setProducer (const juce::String& text);
    bool setLabel (const juce::String& text);
    bool setKey (const juce::String& text);
    bool setGrouping (const juce::String& text);
    bool setRating (juce::uint8 rating);
    bool incrementKsCounter (bool reset);
    bool setArtwork (const juce::File& image);
    bool removeArtwork();

    /** The embedded picture; an invalid image when there is none. */
    juce::Image getArtwork();

    void clear();
    void readInfos (bool readNow);

    //==============================================================================
    // The record, filled by the tagger.
    juce::String fileName;
    juce::String fileType;
    juce::String name;
    juce::String artist;
    juce::String album;
    juce::String genre;
    juce::String comments;
    juce::String bpm;
    juce::String remixer;
    juce::String producer;
    juce::String label;
    juce::String key;
    juce::String grouping;
    juce::String channelMode;
    juce::String id3Version;
    juce::String modificationTime;
    juce::String creationTime;
    juce::String durationText;
    juce::String friendlyName;
    juce::String rating;
    juce::String counter;
    juce::int64 totalTime = 0;
    double size = 0.0;
    int trackNumber = 0;
    int year = 0;
    int bitrate = 0;
    int sampleRate = 0;
    juce::uint8 fileTypeCode = 0;
    juce::String fullPath;

private:
    std::unique_ptr<MediaTagger> tagger;

    JUCE_DECLARE_NON_COPYABLE (MediaInfo)
};
} // namespace orva
