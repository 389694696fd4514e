/*
 * Reads and writes the tags of MP3 files. Every write goes through editTag, which opens the file,
 * checks that it holds MPEG audio, lets a small callback change the tag and then saves and
 * commits. readTag fills the shared record, and fillFromTag copies that record into a property
 * set. The rating and the play counter share one frame, so writing either one rewrites both, with
 * the other taken from the record; the record must therefore be read before they are written.
 */
#include "orva/core/media/orva_Mp3Tagger.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>

#include "orva/core/media/orva_ArtworkDecoder.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_OrvaFrameFactory.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/core/media/orva_RatingFrame.h"
#include "orva/core/media/orva_TagFileEdit.h"

namespace orva
{
namespace
{
    // The e-mail field of a POPM frame tells whose rating it is. Frames with this text are
    // replaced on writing and preferred on reading, so changing it would orphan ratings already in
    // files.
    const TagLib::String ownRatingOwner { "Kestrune" };

    // True when the audio after any ID3v2 tag starts like a container of another format.
    bool startsLikeAnotherFormat (TagLib::MPEG::File& file)
    {
        // The complete size includes the tag's own header, so the seek lands on the first byte
        // after the tag, or on byte 0 when there is none.
        const auto start = file.hasID3v2Tag() ? (long) file.ID3v2Tag()->header()->completeTagSize() : 0L;
        file.seek (start);
        const auto head = file.readBlock (12);

        // Too short to judge, so it is refused like a foreign format; this also keeps the indexing
        // below in range.
        if (head.size() < 4)
            return true;

        // The mask keeps the low sync bits and the two layer bits, which are zero in AAC's ADTS
        // header. Second byte 0xF1 gives 0xF0 and matches; a typical MP3 byte 0xFB gives 0xF2 and
        // does not.
        const auto adtsSync = (unsigned char) head[0] == 0xff && ((unsigned char) head[1] & 0xf6) == 0xf0;

        // In MP4 files "ftyp" follows a four-byte box size, hence the offset of 4.
        return head.startsWith ("RIFF") || head.startsWith ("FORM") || head.startsWith ("OggS") || head.startsWith ("fLaC")
               || head.containsAt ("ftyp", 4) || adtsSync;
    }

    // A file TagLib reads as MPEG audio, with frames, and no other format's header.
    bool holdsMpegAudio (TagLib::MPEG::File& file)
    {
        // The cheap checks come first, and the null test must precede the sample rate. The last
        // check moves the file's read position.
        return file.isValid() && file.audioProperties() != nullptr && file.audioProperties()->sampleRate() > 0
               && file.firstFrameOffset() >= 0 && ! startsLikeAnotherFormat (file);
    }

    juce::String channelModeText (TagLib::MPEG::Header::ChannelMode mode)
    {
        switch (mode)
        {
            case TagLib::MPEG::Header::Stereo: return "Stereo";
            case TagLib::MPEG::Header::JointStereo: return "Joint Stereo";
            case TagLib::MPEG::Header::DualChannel: return "Dual Channel";
            case TagLib::MPEG::Header::SingleChannel: return "Single Channel";
        }

        return {};
    }

    // The program's frames and others', parsed by the program's own factory; the
    // caller deletes them.
    RatingFrame* parseRatingFrame (TagLib::ID3v2::Frame& frame, unsigned int version)
    {
        // TagLib's standard factory does not build RatingFrame objects, so the frame is rendered
        // to bytes and parsed again. The result is a separate object: changing or deleting it
        // leaves the tag as it was.
        auto* parsed = OrvaFrameFactory::instance()->createFrame (frame.render(), version);
        auto* rating = dynamic_cast<RatingFrame*> (parsed);

        if (rating == nullptr)
            delete parsed;

        return rating;
    }
} // namespace

// The callback gets the open file and its ID3v2 tag and answers whether to save. If it answers
// false, nothing is saved or committed and the caller gets false.
template <typename Change>
bool Mp3Tagger::editTag (Change&& change)
{
    if (mediaInfo->fileTypeCode != MediaLibrary::mp3File)
        return false;

    TagFileEdit edit (mediaInfo->fullPath);

    if (! edit.isLoaded())
        return false;

    // TagLib does not take ownership of a stream passed in. The edit is declared before the file,
    // so it is destroyed after it and the stream outlives its user.
    TagLib::MPEG::File file (edit.getStream(), TagLib::ID3v2::FrameFactory::instance(), true,
                             TagLib::AudioProperties::Average);

    if (! holdsMpegAudio (file))
        return false;

    // Creates an empty ID3v2 tag when the file has none, so callbacks can add frames without
    // checking. It comes after the audio check, so a refused file is not changed.
    auto* tag = file.ID3v2Tag (true);

    if (tag == nullptr || ! change (file, *tag))
        return false;

    // The commit runs only after a successful save, and both must succeed for the caller to see
    // true.
    return file.save() && edit.commit();
}

//==============================================================================
bool Mp3Tagger::holdsField (const juce::String& propertyName) const
{
    for (auto* field : { &PropertyNames::bpm, &PropertyNames::remixedBy, &PropertyNames::producer, &PropertyNames::label,
                         &PropertyNames::key, &PropertyNames::grouping, &PropertyNames::rating })
        if (propertyName == *field)
            return true;

    return isCommonField (propertyName);
}

bool Mp3Tagger::readTag()
{
    mediaInfo->fileType = "MP3 File";

    TagLib::FileStream stream (mediaInfo->fullPath.toRawUTF8(), true);

    if (! stream.isOpen())
        return false;

    TagLib::MPEG::File file (&stream, TagLib::ID3v2::FrameFactory::instance(), true, TagLib::AudioProperties::Average);

    if (! holdsMpegAudio (file) || file.tag() == nullptr)
        return false;

    readCommonFields (*file.tag());
    auto& info = *mediaInfo;

    if (file.hasID3v2Tag())
    {
        const auto* id3v2 = file.ID3v2Tag();
        const std::pair<const char*, juce::String*> frames[] = {
            { "TBPM", &info.bpm }, { "TPE4", &info.remixer }, { "TCOM", &info.producer },
            { "TPUB", &info.label }, { "TKEY", &info.key }, { "TIT1", &info.grouping },
        };

        // A frame that is absent gives an empty text, so values left from an earlier read are
        // cleared.
        for (auto& [frameId, text] : frames)
            *text = getCommentFrame (frameId, *id3v2);

        info.id3Version = "2." + juce::String (id3v2->header()->majorVersion());
        getRating (*id3v2);
    }
    else
    {
        // Files with no tag at all take this branch too, not just those with an ID3v1 tag.
        info.id3Version = "1.0";
        info.rating = "0";
        info.counter.clear();
    }

    const auto* properties = file.audioProperties();
    // This comes after readCommonFields because the friendly name needs the title. The audio
    // properties were checked for null by holdsMpegAudio.
    readStreamFields (*properties, channelModeText (properties->channelMode()), " ");
    return true;
}

bool Mp3Tagger::fillFromTag (juce::StringPairArray* properties)
{
    if (properties == nullptr)
        return false;

    // Takes the values from the record, not from the file, so readTag has to succeed first for
    // them to match the tags.
    fillTagValues (*properties, true);
    properties->set (PropertyNames::id3Version, mediaInfo->id3Version);
    return true;
}

//==============================================================================
bool Mp3Tagger::setTitle (const juce::String& text)
{
    // The combined tag passes the text on to each kind of tag in the file. editTag has made sure
    // of an ID3v2 tag, so there is at least one to take it. The other common setters work the same
    // way.
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setTitle (toTagLibString (text)); return true; });
}

bool Mp3Tagger::setArtist (const juce::String& text)
{
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setArtist (toTagLibString (text)); return true; });
}

bool Mp3Tagger::setAlbum (const juce::String& text)
{
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setAlbum (toTagLibString (text)); return true; });
}

bool Mp3Tagger::setComment (const juce::String& text)
{
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setComment (toTagLibString (text)); return true; });
}

bool Mp3Tagger::setGenre (const juce::String& text)
{
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setGenre (toTagLibString (text)); return true; });
}

bool Mp3Tagger::setYear (int value)
{
    // TagLib clears the year when given 0. The value must not be negative, since the cast would
    // turn it into a huge number.
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setYear ((unsigned int) value); return true; });
}

bool Mp3Tagger::setTrack (int value)
{
    return editTag ([&] (TagLib::MPEG::File& f, auto&) { f.tag()->setTrack ((unsigned int) value); return true; });
}

juce::String Mp3Tagger::getCommentFrame (const char* frameId, const TagLib::ID3v2::Tag& tag)
{
    const auto& frames = tag.frameList (frameId);
    return frames.isEmpty() ? juce::String() : fromTagLibString (frames.front()->toString());
}

bool Mp3Tagger::setCommentFrame (const char* frameId, const juce::String& text)
{
    return editTag ([&] (TagLib::MPEG::File&, TagLib::ID3v2::Tag& tag)
    {
        const auto& frames = tag.frameList (frameId);

        if (! frames.isEmpty())
        {
            // Only the first frame with this ID changes; further ones stay in the tag.
            frames.front()->setText (toTagLibString (text));
            return true;
        }

        auto* frame = new TagLib::ID3v2::TextIdentificationFrame (frameId, TagLib::String::Latin1);
        frame->setText (toTagLibString (text));
        // The tag owns the frame from here on and deletes it, so it must not be deleted here.
        tag.addFrame (frame);
        return true;
    });
}

//==============================================================================
juce::String Mp3Tagger::getArtworkType (const juce::File& image)
{
    // Only these three extensions are known. "Cover.JPG" gives "image/jpeg", while "cover.jpeg"
    // gives an empty text, which makes setArtwork refuse the file.
    const auto extension = image.getFileExtension().toLowerCase();

    if (extension == ".jpg")
        return "image/jpeg";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".png")
        return "image/png";

    return {};
}

juce::Image Mp3Tagger::getArtwork()
{
    if (mediaInfo->fileTypeCode != MediaLibrary::mp3File)
        return {};

    TagLib::FileStream stream (mediaInfo->fullPath.toRawUTF8(), true);

    if (! stream.isOpen())
        return {};

    // Passing false skips reading the audio properties, which a picture lookup does not need.
    TagLib::MPEG::File file (&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    const auto* tag = file.isValid() ? file.ID3v2Tag (false) : nullptr;

    if (tag == nullptr)
        return {};

    for (auto* frame : tag->frameList ("APIC"))
    {
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*> (frame))
        {
            const auto bytes = picture->picture();
            auto image = decodeArtwork (bytes.data(), bytes.size());

            // A picture that does not decode is passed over, so a later one in the same tag can
            // still be shown.
            if (image.isValid())
                return image;
        }
    }

    return {};
}

bool Mp3Tagger::setArtwork (const juce::File& image)
{
    const auto mimeType = getArtworkType (image);
    juce::MemoryBlock bytes;

    // The image is read into memory before the audio file is opened, so an unknown type or
    // unreadable image fails without touching the tags.
    if (mediaInfo->fileTypeCode != MediaLibrary::mp3File || mimeType.isEmpty() || ! image.loadFileAsData (bytes))
        return false;

    // The old picture goes in the same save as the new one comes: a failed write keeps it.
    return editTag ([&] (TagLib::MPEG::File&, TagLib::ID3v2::Tag& tag)
    {
        const auto& pictures = tag.frameList ("APIC");

        // Passing true also deletes the frame, so its pointer must not be used afterwards.
        if (! pictures.isEmpty())
            tag.removeFrame (pictures.front(), true);

        auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
        frame->setPicture (TagLib::ByteVector (static_cast<const char*> (bytes.getData()), (unsigned int) bytes.getSize()));
        frame->setType (TagLib::ID3v2::AttachedPictureFrame::Other);
        frame->setMimeType (TagLib::String (mimeType.toRawUTF8(), TagLib::String::Latin1));
        tag.addFrame (frame);
        return true;
    });
}

bool Mp3Tagger::removeArtwork()
{
    return editTag ([] (TagLib::MPEG::File&, TagLib::ID3v2::Tag& tag)
    {
        const auto& pictures = tag.frameList ("APIC");

        // Answering false makes editTag stop before the save: a file without a picture is not
        // rewritten, and the caller gets false.
        if (pictures.isEmpty())
            return false;

        tag.removeFrame (pictures.front(), true);
        return true;
    });
}

//==============================================================================
void Mp3Tagger::getRating (const TagLib::ID3v2::Tag& tag)
{
    // Each parsed frame replaces the one before it until the program's own ends the search. Owners
    // A, own, B give the own frame; A, B give B.
    std::unique_ptr<RatingFrame> chosen;

    for (auto* frame : tag.frameList ("POPM"))
    {
        std::unique_ptr<RatingFrame> parsed (parseRatingFrame (*frame, tag.header()->majorVersion()));

        if (parsed == nullptr)
            continue;

        // The owner has to be compared before the move, which leaves the parsed pointer null.
        const auto own = parsed->getEMail() == ownRatingOwner;
        chosen = std::move (parsed);

        if (own)
            break;
    }

    // An empty counter later reads as 0, so the first counted play writes 1.
    if (chosen == nullptr)
    {
        mediaInfo->rating = "0";
        mediaInfo->counter.clear();
        return;
    }

    mediaInfo->rating = juce::String (chosen->getRating());
    mediaInfo->counter = juce::String (chosen->getCounter());
}

RatingFrame* Mp3Tagger::getRatingFrame (TagLib::ID3v2::Tag& tag)
{
    const auto frames = tag.frameList ("POPM"); // a copy: removing changes the tag's list

    for (auto* frame : frames)
    {
        std::unique_ptr<RatingFrame> parsed (parseRatingFrame (*frame, tag.header()->majorVersion()));

        // Ratings of other owners stay in the tag, so other players keep theirs.
        if (parsed != nullptr && parsed->getEMail() == ownRatingOwner)
            tag.removeFrame (frame, true);
    }

    return new RatingFrame();
}

bool Mp3Tagger::writeRatingFrame (int ratingValue)
{
    // An empty or non-numeric counter becomes 0.
    const auto counterValue = (unsigned int) mediaInfo->counter.getLargeIntValue();

    return editTag ([&] (TagLib::MPEG::File&, TagLib::ID3v2::Tag& tag)
    {
        // Old frames go and the new one comes within one edit, so a single save covers both. The
        // new frame belongs to this code until addFrame hands it to the tag.
        auto* frame = getRatingFrame (tag);
        frame->setEMail (ownRatingOwner);
        frame->setRating (ratingValue);
        frame->setCounter (counterValue);
        tag.addFrame (frame);
        return true;
    });
}

bool Mp3Tagger::setRating (juce::uint8 value)
{
    // The play counter is written back from the record along with the new rating, so rating a
    // medium does not reset its plays.
    return writeRatingFrame (value);
}

bool Mp3Tagger::incrementKsCounter (bool reset)
{
    // editTag makes the same check, but it is needed here too so that the record's counter stays
    // unchanged for other file types.
    if (mediaInfo->fileTypeCode != MediaLibrary::mp3File)
        return false;

    // "7" becomes "8" and an empty counter becomes "1". A reset leaves the record's text empty,
    // which is written to the file as 0.
    mediaInfo->counter = reset ? juce::String() : juce::String (mediaInfo->counter.getLargeIntValue() + 1);
    return writeRatingFrame (mediaInfo->rating.getIntValue());
}
} // namespace orva
