#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TagLib
{
class AudioProperties;
class Tag;
} // namespace TagLib

namespace orva
{
class MediaInfo;

/** The tags of one audio format, read into and written from the owning MediaInfo.

    This base reads nothing and answers false (or no image) to everything, without
    touching the file or the record; the formats override what they keep. Every
    operation opens the file, works and closes it before returning.
*/
class MediaTagger
{
public:
    explicit MediaTagger (MediaInfo* owner) noexcept : mediaInfo (owner) {}
    virtual ~MediaTagger() = default;

    virtual bool readTag() { return false; }
    /** Whether the format has a place for the tag field of a collection property
        ("Name", "Artist", ... "Rating"); a failed write of such a field is a real failure,
        any other field lives in the collection only. */
    virtual bool holdsField (const juce::String&) const { return false; }
    virtual bool setTitle (const juce::String&) { return false; }
    virtual bool setArtist (const juce::String&) { return false; }
    virtual bool setAlbum (const juce::String&) { return false; }
    virtual bool setComment (const juce::String&) { return false; }
    virtual bool setYear (int) { return false; }
    virtual bool setTrack (int) { return false; }
    virtual bool setGenre (const juce::String&) { return false; }
    virtual bool setBPM (const juce::String&) { return false; }
    virtual bool setRemixer (const juce::String&) { return false; }
    virtual bool setProducer (const juce::String&) { return false; }
    virtual bool setLabel (const juce::String&) { return false; }
    virtual bool setKey (const juce::String&) { return false; }
    virtual bool setGrouping (const juce::String&) { return false; }
    /** The embedded picture, or an invalid image when there is none that decodes. */
    virtual juce::Image getArtwork() { return {}; }
    virtual bool setArtwork (const juce::File&) { return false; }
    virtual bool removeArtwork() { return false; }
    virtual bool incrementKsCounter (bool) { return false; }
    virtual bool setRating (juce::uint8) { return false; }
    virtual bool fillFromTag (juce::StringPairArray*) { return false; }

protected:
    /** "Name", "Artist", "Album", "Comments", "Year", "Track Number" and "Genre": the
        fields every tag format with a writer holds. */
    static bool isCommonField (const juce::String& propertyName);

    /** The title (when not empty), artist, album, genre, comments, track and year. */
    void readCommonFields (const TagLib::Tag& tag);

    /** Length in whole seconds, rate, channels and the duration texts; the friendly name
        joins the name and the duration with the separator before "(". */
    void readStreamFields (const TagLib::AudioProperties& properties, const juce::String& channelMode,
                           const char* separator);

    /** The record's tag values into a property set: "Artist", "Album", "Genre",
        "Comments", with `extended` the texts from "BPM" to "Counter", then "Year" and
        "Track Number" (empty when 0 or less). */
    void fillTagValues (juce::StringPairArray& properties, bool extended) const;

    MediaInfo* const mediaInfo;

    JUCE_DECLARE_NON_COPYABLE (MediaTagger)
};
} // namespace orva
