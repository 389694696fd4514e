#pragma once

#include "orva/core/media/orva_MediaTagger.h"

namespace orva
{
/** Ogg Vorbis and FLAC files: the common fields of the Xiph comment, through TagLib's
    format-independent file reference. */
class OggFlacTagger : public MediaTagger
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
    bool fillFromTag (juce::StringPairArray* properties) override;

private:
    template <typename Change>
    bool editTag (Change&& change);
};
} // namespace orva
