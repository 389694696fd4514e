#pragma once

#include "orva/core/media/orva_MediaTagger.h"

namespace orva
{
/** MP4, M4A and AAC files: the metadata items and the audio track's stream data,
    through TagLib's MP4 support. A file TagLib does not read as MP4 (a raw ".aac"
    stream) gives "AAC File", "Mono" and nothing else, and is never written. */
class M4aTagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    bool readTag() override;
    bool holdsField (const juce::String& propertyName) const override;
    bool setTitle (const juce::String& text) override { return setText ("\251nam", text); }
    bool setArtist (const juce::String& text) override { return setText ("\251ART", text); }
    bool setAlbum (const juce::String& text) override { return setText ("\251alb", text); }
    bool setComment (const juce::String& text) override { return setText ("\251cmt", text); }
    bool setYear (int year) override { return setText ("\251day", juce::String (year)); }
    bool setTrack (int track) override;
    bool setGenre (const juce::String& text) override { return setText ("\251gen", text); }
    bool setBPM (const juce::String& text) override;
    bool setProducer (const juce::String& text) override { return setText ("\251wrt", text); }
    bool setGrouping (const juce::String& text) override { return setText ("\251grp", text); }
    juce::Image getArtwork() override;
    bool setArtwork (const juce::File& image) override;
    bool removeArtwork() override;
    bool fillFromTag (juce::StringPairArray* properties) override;

    /** True for ".jpg" and ".png" files (any case). */
    static bool isValidArtwork (const juce::File& image);

private:
    template <typename Change>
    bool editTag (Change&& change);

    bool setText (const char* item, const juce::String& text);
};
} // namespace orva
