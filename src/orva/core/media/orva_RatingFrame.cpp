/*
 * Translates the frame's body to and from an owner, a rating and a counter. parseFields fills the
 * three fields and renderFields writes them back in the same order. A body that is too short or
 * has no NUL leaves the fields as they were.
 */
#include "orva/core/media/orva_RatingFrame.h"

#include "crashdump/orva_DebugOutput.h"

namespace orva
{
RatingFrame::RatingFrame() : Frame ("POPM") {}

RatingFrame::RatingFrame (const TagLib::ByteVector& data) : Frame (data)
{
    // Called here because a virtual call from Frame's constructor could not reach this class's
    // parseFields.
    setData (data);
}

RatingFrame::RatingFrame (const TagLib::ByteVector& data, unsigned int version)
    : Frame (new Header (data, version))
{
    parseFields (fieldData (data));
}

TagLib::String RatingFrame::toString() const { return {}; }

void RatingFrame::parseFields (const TagLib::ByteVector& body)
{
    if (body.size() <= 5)
    {
        if (Debug::medias)
            dbg ("A rating frame must contain at least 6 bytes.");

        return;
    }

    const auto end = body.find (TagLib::ByteVector (1, '\0'));

    if (end < 0)
        return;

    const auto position = (unsigned int) end;
    email = TagLib::String (body.mid (0, position), TagLib::String::Latin1);
    // The body "ab", 00, 80, 00 00 00 05 gives position 2, rating 128 and counter 5.
    rating = position + 1 < body.size() ? (unsigned char) body[position + 1] : 0;
    counter = position + 2 < body.size() ? body.mid (position + 2).toUInt() : 0;
}

TagLib::ByteVector RatingFrame::renderFields() const
{
    TagLib::ByteVector body = email.data (TagLib::String::Latin1);
    body.append ('\0');
    body.append ((char) (rating & 0xff));
    body.append (TagLib::ByteVector::fromUInt (counter));
    return body;
}
} // namespace orva
