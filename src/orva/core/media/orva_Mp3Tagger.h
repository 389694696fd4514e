#pragma once

#include "orva/core/media/orva_MediaTagger.h"

namespace TagLib::ID3v2
{
class Tag;
}

namespace orva
{
class RatingFrame;

/** MP3 files: the common fields through TagLib's combined tag, the extended fields,
    pictures and the program's rating and play counter in the ID3v2 tag.

    Every operation first makes sure the file holds MPEG audio: a ".mp3" name on an AAC,
    WAV or other container (as a playlist or session file may give) is refused, so no
    tag is ever written into a file of another kind.
*/
class Mp3Tagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    bool readTag() override;
    bool holdsField (const juce::String& propertyName) const override;
    bool setTitle (const juce::String& text) override;
    bool setArtist (const juce::String& text) override;
    bool setAlbum (const juce::String& text) override;
    bool setComment (const juce::String& text) override;
    bool setYear (int year) override;
    bool setTrack (int track) override;
    bool setGenre (const juce::String& text) override;
    bool setBPM (const juce::String& text) override { return setCommentFrame ("TBPM", text); }
    bool setRemixer (const juce::String& text) override { return setCommentFrame ("TPE4", text); }
    bool setProducer (const juce::String& text) override { return setCommentFrame ("TCOM", text); }
    bool setLabel (const juce::String& text) override { return setCommentFrame ("TPUB", text); }
    bool setKey (const juce::String& text) override { return setCommentFrame ("TKEY", text); }
    bool setGrouping (const juce::String& text) override { return setCommentFrame ("TIT1", text); }
    juce::Image getArtwork() override;
    bool setArtwork (const juce::File& image) override;
    bool removeArtwork() override;
    bool incrementKsCounter (bool reset) override;
    bool setRating (juce::uint8 rating) override;
    bool fillFromTag (juce::StringPairArray* properties) override;

    /** "image/jpeg", "image/gif" or "image/png" by the extension (".jpg", ".gif",
        ".png", any case); empty for anything else. */
    static juce::String getArtworkType (const juce::File& image);

    /** The text of the first frame with that ID; empty when there is none. */
    static juce::String getCommentFrame (const char* frameId, const TagLib::ID3v2::Tag& tag);

    /** Replaces the first frame's text (its encoding kept) or adds a Latin-1 text frame. */
    bool setCommentFrame (const char* frameId, const juce::String& text);

    /** Removes and deletes the program's own rating frames; answers a new, empty frame
        that is not in the tag yet. */
    static RatingFrame* getRatingFrame (TagLib::ID3v2::Tag& tag);

    /** The record's rating and counter from the tag's rating frames: the program's own,
        else the last of another owner. */
    void getRating (const TagLib::ID3v2::Tag& tag);

private:
    template <typename Change>
    bool editTag (Change&& change);

    bool writeRatingFrame (int rating);
};
} // namespace orva
