#pragma once

#include <taglib/id3v2frame.h>

namespace orva
{
/** The "POPM" frame that carries the program's rating and play counter: owner e-mail
    (Latin-1), 0x00, rating byte, play counter as four bytes big-endian.

    The program does not use TagLib's own class for this frame, so what it reads and
    writes stays as described here whatever the library version.
*/
class RatingFrame : public TagLib::ID3v2::Frame
{
public:
    /** An empty "POPM" frame: no owner, rating 0, counter 0. */
    RatingFrame();
    /** From the bytes of a whole frame, header included (ID3v2.4 header). */
    explicit RatingFrame (const TagLib::ByteVector& data);
    /** From the bytes of a whole frame whose header is of the given ID3v2 version. */
    RatingFrame (const TagLib::ByteVector& data, unsigned int version);

    TagLib::String toString() const override;

    TagLib::String getEMail() const { return email; }
    void setEMail (const TagLib::String& text) { email = text; }
    int getRating() const noexcept { return rating; }
    void setRating (int value) noexcept { rating = value; }
    unsigned int getCounter() const noexcept { return counter; }
    void setCounter (unsigned int value) noexcept { counter = value; }

protected:
    void parseFields (const TagLib::ByteVector& body) override;
    TagLib::ByteVector renderFields() const override;

private:
    TagLib::String email;
    int rating = 0;
    unsigned int counter = 0;
};
} // namespace orva
