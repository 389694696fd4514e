#include "orva/core/media/orva_M4aTagger.h"

#include <taglib/mp4file.h>
#include <taglib/tfilestream.h>

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_TagFileEdit.h"
#include "orva/utility/orva_StringTools.h"

namespace orva
{
namespace
{
    const char* const coverItem = "covr";
    const char* const trackItem = "trkn";

    juce::String firstText (const TagLib::MP4::Item& item)
    {
        const auto texts = item.toStringList();
        return texts.isEmpty() ? juce::String() : fromTagLibString (texts.front());
    }
} // namespace

template <typename Change>
bool M4aTagger::editTag (Change&& change)
{
    TagFileEdit edit (mediaInfo->fullPath);

    if (! edit.isLoaded())
        return false;

    TagLib::MP4::File file (edit.getStream(), true, TagLib::AudioProperties::Average);

    if (! file.isValid() || file.tag() == nullptr || ! change (*file.tag()))
        return false;

    return file.save() && edit.commit();
}

bool M4aTagger::setText (const char* item, const juce::String& text)
{
    return editTag ([&] (TagLib::MP4::Tag& tag)
    {
        tag.setItem (item, TagLib::StringList (toTagLibString (text)));
        return true;
    });
}

//==============================================================================
bool M4aTagger::readTag()
{
    auto& info = *mediaInfo;
    info.fileType = "AAC File";
    info.channelMode = "Mono";

    TagLib::FileStream stream (info.fullPath.toRawUTF8(), true);

    if (! stream.isOpen())
        return false;

    TagLib::MP4::File file (&stream, true, TagLib::AudioProperties::Average);

    if (! file.isValid() || file.audioProperties() == nullptr)
        return false;

    // TagLib's properties describe the audio track, wherever it sits in the file.
    const auto* properties = file.audioProperties();
    info.sampleRate = properties->sampleRate();
    info.bitrate = properties->bitrate();
    info.channelMode = properties->channels() == 2 ? "Stereo" : "Mono";

    if (const auto* tag = file.tag())
    {
        const std::pair<const char*, juce::String*> texts[] = {
            { "\251nam", &info.name },     { "\251ART", &info.artist },   { "\251alb", &info.album },
            { "\251gen", &info.genre },    { "\251cmt", &info.comments }, { "\251wrt", &info.producer },
            { "\251grp", &info.grouping },
        };

        for (auto& [item, text] : texts)
            if (tag->contains (item))
                *text = firstText (tag->item (item));

        if (tag->contains ("\251day"))
            info.year = getLeadingIntValue (firstText (tag->item ("\251day")));

        if (tag->contains ("tmpo"))
            info.bpm = juce::String (tag->item ("tmpo").toInt());

        if (tag->contains (trackItem))
            info.trackNumber = tag->item (trackItem).toIntPair().first;
    }

    // No audio track: no rate to measure a duration by.
    if (info.sampleRate == 0)
        return false;

    info.totalTime = properties->lengthInMilliseconds();
    return true;
}

bool M4aTagger::fillFromTag (juce::StringPairArray* properties)
{
    if (properties == nullptr)
        return false;

    fillTagValues (*properties, true);
    return true;
}

bool M4aTagger::setTrack (int track)
{
    return editTag ([&] (TagLib::MP4::Tag& tag)
    {
        const auto total = tag.contains (trackItem) ? tag.item (trackItem).toIntPair().second : 0;
        tag.setItem (trackItem, TagLib::MP4::Item (track & 0xffff, total));
        return true;
    });
}

bool M4aTagger::setBPM (const juce::String& text)
{
    return editTag ([&] (TagLib::MP4::Tag& tag)
    {
        tag.setItem ("tmpo", TagLib::MP4::Item (getLeadingIntValue (text) & 0xffff));
        return true;
    });
}

//==============================================================================
bool M4aTagger::isValidArtwork (const juce::File& image)
{
    const auto extension = image.getFileExtension().toLowerCase();
    return extension == ".jpg" || extension == ".png";
}

juce::Image M4aTagger::getArtwork()
{
    TagLib::FileStream stream (mediaInfo->fullPath.toRawUTF8(), true);

    if (! stream.isOpen())
        return {};

    TagLib::MP4::File file (&stream, false);

    if (! file.isValid() || file.tag() == nullptr || ! file.tag()->contains (coverItem))
        return {};

    const auto covers = file.tag()->item (coverItem).toCoverArtList();

    if (covers.isEmpty())
        return {};

    const auto bytes = covers.front().data();
    return juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
}

bool M4aTagger::setArtwork (const juce::File& image)
{
    juce::MemoryBlock bytes;

    if (! isValidArtwork (image) || ! image.loadFileAsData (bytes))
        return false;

    const auto format = image.getFileExtension().toLowerCase() == ".png" ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;

    // The old cover goes in the same save as the new one comes: a failed write keeps it.
    return editTag ([&] (TagLib::MP4::Tag& tag)
    {
        TagLib::MP4::CoverArtList covers;
        covers.append (TagLib::MP4::CoverArt (format, TagLib::ByteVector (static_cast<const char*> (bytes.getData()),
                                                                            (unsigned int) bytes.getSize())));
        tag.setItem (coverItem, covers);
        return true;
    });
}

bool M4aTagger::removeArtwork()
{
    return editTag ([] (TagLib::MP4::Tag& tag)
    {
        if (! tag.contains (coverItem))
            return false;

        tag.removeItem (coverItem);
        return true;
    });
}
} // namespace orva
