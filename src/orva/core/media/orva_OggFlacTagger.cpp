/*
 * Reads and writes the tags of Ogg and FLAC files through TagLib's generic tag interface. Reading
 * opens the file read-only and copies the common fields and then the stream data into the shared
 * mediaInfo. Each setter passes one small change to editTag, which opens the file through a
 * TagFileEdit, applies the change, saves and commits. A failure at any step comes back as false.
 */
#include "orva/core/media/orva_OggFlacTagger.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/core/media/orva_TagFileEdit.h"

namespace orva
{
template <typename Change>
bool OggFlacTagger::editTag (Change&& change)
{
    TagFileEdit edit (mediaInfo->fullPath);

    if (! edit.isLoaded())
        return false;

    TagLib::FileRef file (edit.getStream(), true, TagLib::AudioProperties::Average);

    if (file.isNull() || file.tag() == nullptr)
        return false;

    change (*file.tag());
    // The commit is reached only when TagLib's save succeeded; a failed save returns false with
    // the edit uncommitted.
    return file.save() && edit.commit();
}

bool OggFlacTagger::holdsField (const juce::String& propertyName) const
{
    return isCommonField (propertyName);
}

bool OggFlacTagger::readTag()
{
    auto& info = *mediaInfo;
    info.fileType = info.fileTypeCode == MediaLibrary::oggFile ? "OGG File" : "FLAC File";

    TagLib::FileStream stream (info.fullPath.toRawUTF8(), true);

    if (! stream.isOpen())
        return false;

    // FileRef does not own the stream, so the stream is declared first and outlives it.
    TagLib::FileRef file (&stream, true, TagLib::AudioProperties::Average);

    if (file.isNull() || file.tag() == nullptr)
        return false;

    readCommonFields (*file.tag());

    const auto* properties = file.audioProperties();

    // The common fields are already stored in mediaInfo at this point, so false here can still
    // mean that the title and the others were updated.
    if (properties == nullptr)
        return false;

    // One channel gives "Mono"; any other count, such as 2, gives "Stereo".
    readStreamFields (*properties, properties->channels() == 1 ? "Mono" : "Stereo", "\t\t");
    return true;
}

bool OggFlacTagger::fillFromTag (juce::StringPairArray* properties)
{
    if (properties == nullptr)
        return false;

    fillTagValues (*properties, false);
    return true;
}

bool OggFlacTagger::setTitle (const juce::String& text)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setTitle (toTagLibString (text)); });
}

bool OggFlacTagger::setArtist (const juce::String& text)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setArtist (toTagLibString (text)); });
}

bool OggFlacTagger::setAlbum (const juce::String& text)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setAlbum (toTagLibString (text)); });
}

bool OggFlacTagger::setComment (const juce::String& text)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setComment (toTagLibString (text)); });
}

bool OggFlacTagger::setGenre (const juce::String& text)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setGenre (toTagLibString (text)); });
}

bool OggFlacTagger::setYear (int value)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setYear ((unsigned int) value); });
}

bool OggFlacTagger::setTrack (int value)
{
    return editTag ([&] (TagLib::Tag& tag) { tag.setTrack ((unsigned int) value); });
}
} // namespace orva
