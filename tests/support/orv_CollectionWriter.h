#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace orvfixtures
{
/** One track record of an earlier collection, as bytes (each byte one character). */
struct Record
{
    std::int32_t marker = 1;
    std::string title = "Title", location = "file://localhost/Music/a.mp3", artist, genre;
    float bpm = 120.0f;
    std::int32_t duration = 185000;
    std::string year, locationList, album, comments, rating = "0", remixer;
    std::int32_t followedByData = 0;   // item 27: above 0, data follow the trailer
    std::string trackNumber = "0", label;
    std::string trailer = std::string (39, '\0');
    std::string afterTrailer;          // the further data of a record followed by data
};

/** Builds the bytes of a ".orv" collection, little-endian, as the earlier software laid
    them out: a 23-byte header starting 0x05 0x44, three texts, 17 bytes, the records. */
class CollectionWriter
{
public:
    CollectionWriter& header (std::uint8_t first = 0x05, std::uint8_t second = 0x44)
    {
        bytes += (char) first;
        bytes += (char) second;
        bytes += std::string (21, 'h');
        text ("Collection");
        text ("");
        text ("v1");
        bytes += std::string (17, 's');
        return *this;
    }

    CollectionWriter& record (const Record& r)
    {
        int32 (r.marker);
        text (r.title);
        text (r.location);
        text (r.artist);
        text (r.genre);
        int32 (7);
        int32 (8);
        float32 (r.bpm);
        bytes += std::string (13, 'a');
        int32 (r.duration);
        bytes += std::string (20, 'b');
        text (r.year);
        text ("thirteen");
        text ("fourteen");
        text (r.locationList);
        text (r.album);
        text ("seventeen");
        text ("eighteen");
        text (r.comments);
        for (int i = 0; i < 11; ++i)
            int32 (i);
        bytes += std::string (20, 'c');
        text ("twenty-two");
        int32 (23);
        text ("twenty-four");
        text (r.rating);
        text (r.remixer);
        int32 (r.followedByData);
        int32 (28);
        bytes += std::string (88, 'd');
        text (r.trackNumber);
        text ("thirty-one");
        text ("thirty-two");
        text (r.label);
        text ("a");
        text ("b");
        text ("c");
        text ("thirty-five");
        bytes += r.trailer;
        bytes += r.afterTrailer;
        return *this;
    }

    /** A length byte, or 255 and a 16-bit length for 255 bytes and more, then the bytes. */
    CollectionWriter& text (const std::string& content)
    {
        if (content.size() < 255)
            bytes += (char) content.size();
        else
        {
            bytes += (char) 255;
            bytes += (char) (content.size() & 0xff);
            bytes += (char) ((content.size() >> 8) & 0xff);
        }
        bytes += content;
        return *this;
    }

    CollectionWriter& int32 (std::int32_t value)
    {
        const auto u = (std::uint32_t) value;
        for (int shift = 0; shift < 32; shift += 8)
            bytes += (char) ((u >> shift) & 0xff);
        return *this;
    }

    CollectionWriter& float32 (float value)
    {
        std::int32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return int32 (bits);
    }

    CollectionWriter& raw (const std::string& content)
    {
        bytes += content;
        return *this;
    }

    const std::string& get() const { return bytes; }

    bool writeTo (const juce::File& file) const { return file.replaceWithData (bytes.data(), bytes.size()); }

private:
    std::string bytes;
};
} // namespace orvfixtures
