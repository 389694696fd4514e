/*
 * Reads and writes the metadata items, cover picture and stream data of MP4 audio files with
 * TagLib. Reading opens the path held by the MediaInfo record read-only and copies what it finds
 * into that record; the cover goes straight to the caller as an image. Writing goes through
 * editTag(), which loads the file, lets a small function change the tag, then saves and commits.
 * The channel count takes a path of its own: the sample description is searched for its "esds"
 * box, whose nested descriptors lead to the AAC configuration bits.
 */
#include "orva/core/media/orva_M4aTagger.h"

#include <taglib/mp4atom.h>
#include <taglib/mp4file.h>
#include <taglib/tfilestream.h>

#include "orva/core/media/orva_ArtworkDecoder.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/core/media/orva_TagFileEdit.h"
#include "orva/utility/orva_StringTools.h"

namespace orva
{
namespace
{
    const char* const coverItem = "covr";
    const char* const trackItem = "trkn";

    // Reads the bits of an AAC configuration, most significant first; 0 past the end.
    struct BitReader
    {
        // A reference, so the byte vector must outlive the reader. The position counts bits, not
        // bytes.
        const TagLib::ByteVector& bytes;
        unsigned int position = 0;

        unsigned int read (int count)
        {
            unsigned int value = 0;
            for (; count > 0; --count, ++position)
            {
                // Bit position 10 is bit 5 of byte 1: 10 / 8 = 1 and 7 - 10 % 8 = 5. Past the last
                // byte zeros are shifted in, so callers need no length check.
                const auto byte = position / 8 < bytes.size() ? (unsigned char) bytes[position / 8] : 0;
                value = (value << 1) | ((byte >> (7 - position % 8)) & 1u);
            }
            return value;
        }
    };

    // An MPEG-4 descriptor's tag and body, from `offset` on; the offset moves past its header.
    bool readDescriptor (const TagLib::ByteVector& data, unsigned int& offset, int tag, unsigned int& size)
    {
        if (offset >= data.size() || (unsigned char) data[offset] != tag)
            return false;

        size = 0;
        ++offset;

        // The size comes in groups of seven bits, highest first, and a set top bit announces
        // another byte; at most four are taken. 0x81 0x00 gives (1 << 7) | 0 = 128, and the padded
        // form 0x80 0x80 0x80 0x22 gives 34.
        for (int i = 0; i < 4 && offset < data.size(); ++i)
        {
            const auto byte = (unsigned char) data[offset++];
            size = (size << 7) | (byte & 0x7fu);
            if ((byte & 0x80) == 0)
                break;
        }

        // A body that runs past the data is refused, so after success `size` bytes can be read
        // from `offset`.
        return offset + size <= data.size();
    }

    // The channel configuration of the AAC stream in an "esds" box body (after its
    // version and flags); 0 when it names none.
    int channelsOfEsds (const TagLib::ByteVector& data)
    {
        // The descriptors are nested: 0x05 sits inside 0x04, which sits inside 0x03. The offset
        // therefore steps over the leading fields of a body, not over the whole body, to reach the
        // next one.
        unsigned int offset = 0, size = 0;

        if (! readDescriptor (data, offset, 0x03, size) || offset + 3 > data.size())
            return 0;

        const auto flags = (unsigned char) data[offset + 2];
        offset += 3;
        // Three flag bits announce optional fields before the next descriptor. With 0x40 set and a
        // length byte of 5, the offset moves by 6. An offset pushed past the end is caught by the
        // next readDescriptor().
        if (flags & 0x80) offset += 2;
        if ((flags & 0x40) && offset < data.size()) offset += 1 + (unsigned char) data[offset];
        if (flags & 0x20) offset += 2;

        if (! readDescriptor (data, offset, 0x04, size))
            return 0;

        offset += 13;

        if (! readDescriptor (data, offset, 0x05, size))
            return 0;

        const auto config = data.mid (offset, size);
        BitReader bits { config };

        // These values are dropped; reading them moves the position to the channel field. 31 and
        // 15 are escapes that put 6 and 24 further bits in between. The bytes 0x12 0x10 split into
        // 00010, 0100 and 0010: no escape, configuration 2.
        if (bits.read (5) == 31)
            bits.read (6);

        if (bits.read (4) == 15)
            bits.read (24);

        // Index and count agree up to 6, while configuration 7 means 8 channels. A result of 0
        // makes readTag() fall back to TagLib's count.
        static constexpr int channelsByConfiguration[] = { 0, 1, 2, 3, 4, 5, 6, 8 };
        const auto configuration = bits.read (4);
        return configuration < 8 ? channelsByConfiguration[configuration] : 0;
    }

    // The channels of the audio track as its AAC configuration gives them: an ISO file's
    // sample entry says 2 for any AAC track, which is what TagLib reports.
    int configuredChannels (TagLib::MP4::File& file)
    {
        TagLib::MP4::Atoms atoms (&file);
        auto* moov = atoms.find ("moov");

        if (moov == nullptr)
            return 0;

        // The first "soun" track that passes the checks decides, even when it has no "esds" box.
        for (auto* trak : moov->children)
        {
            auto* handler = trak->name == "trak" ? trak->find ("mdia", "hdlr") : nullptr;
            auto* descriptions = trak->name == "trak" ? trak->find ("mdia", "minf", "stbl", "stsd") : nullptr;

            // The description box is read into memory whole below, so a track whose box claims
            // more than 65536 bytes is passed over.
            if (handler == nullptr || descriptions == nullptr || descriptions->length > 65536)
                continue;

            // The atom's offset points at its header: 8 bytes of size and name, 4 of version and
            // flags and 4 more precede the handler type.
            file.seek (handler->offset + 16);

            if (file.readBlock (4) != "soun")
                continue;

            file.seek (descriptions->offset);
            const auto box = file.readBlock ((unsigned long) descriptions->length);
            // The position found is that of the name, so + 8 skips its four letters and the four
            // bytes of version and flags.
            const auto esds = box.find ("esds");
            return esds < 0 ? 0 : channelsOfEsds (box.mid ((unsigned int) esds + 8));
        }

        return 0;
    }

    // An item can hold several texts: the first one counts, and a list without texts gives an
    // empty string.
    juce::String firstText (const TagLib::MP4::Item& item)
    {
        const auto texts = item.toStringList();
        return texts.isEmpty() ? juce::String() : fromTagLibString (texts.front());
    }
} // namespace

// `change` returns false to give up, and then neither save() nor commit() runs. commit() is
// reached only after TagLib has saved. `edit` is declared before `file` because the file works on
// its stream and so must be destroyed first.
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
        // The list of one text replaces all former values of the item.
        tag.setItem (item, TagLib::StringList (toTagLibString (text)));
        return true;
    });
}

//==============================================================================
bool M4aTagger::holdsField (const juce::String& propertyName) const
{
    return isCommonField (propertyName) || propertyName == PropertyNames::bpm || propertyName == PropertyNames::producer
           || propertyName == PropertyNames::grouping;
}

bool M4aTagger::readTag()
{
    auto& info = *mediaInfo;
    // Set before the file is opened, so that both stand when an early return below is taken.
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
    const auto configured = configuredChannels (file);
    info.channelMode = (configured != 0 ? configured : properties->channels()) == 2 ? "Stereo" : "Mono";

    if (const auto* tag = file.tag())
    {
        // An absent item leaves its field alone. That matters for the name: MediaInfo::readInfos()
        // has already put the file name there, and it stays when there is no title.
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

        // The item is a pair of number and total. The record has no place for the total, so
        // setTrack() fetches it from the file again.
        if (tag->contains (trackItem))
            info.trackNumber = tag->item (trackItem).toIntPair().first;
    }

    // No audio track: no rate to measure a duration by.
    if (info.sampleRate == 0)
        return false;

    // The return above comes after the tags were copied, so a file without a sample rate still
    // keeps its texts in the record.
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
        // The total is carried over: setting track 5 on "3 of 12" gives "5 of 12". Without a
        // former item it is 0. The number is cut to its low 16 bits.
        const auto total = tag.contains (trackItem) ? tag.item (trackItem).toIntPair().second : 0;
        tag.setItem (trackItem, TagLib::MP4::Item (track & 0xffff, total));
        return true;
    });
}

bool M4aTagger::setBPM (const juce::String& text)
{
    return editTag ([&] (TagLib::MP4::Tag& tag)
    {
        // The item holds an integer, so the text is reduced to one and cut to 16 bits: 65664 would
        // be stored as 128.
        tag.setItem ("tmpo", TagLib::MP4::Item (getLeadingIntValue (text) & 0xffff));
        return true;
    });
}

//==============================================================================
bool M4aTagger::isValidArtwork (const juce::File& image)
{
    // The extension alone decides, without a look at the content; ".jpeg" is refused.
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

    // The local copy keeps the bytes alive while decodeArtwork() reads through the raw pointer.
    const auto bytes = covers.front().data();
    return decodeArtwork (bytes.data(), bytes.size());
}

bool M4aTagger::setArtwork (const juce::File& image)
{
    juce::MemoryBlock bytes;

    // The picture is loaded before the audio file is touched, so an unreadable one changes
    // nothing.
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
        // Without a cover there is nothing to save: false stops editTag() before the file is
        // rewritten.
        if (! tag.contains (coverItem))
            return false;

        tag.removeItem (coverItem);
        return true;
    });
}
} // namespace orva
