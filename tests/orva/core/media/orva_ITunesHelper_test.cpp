/*
 * Checks the conversions between file paths and the localhost file URLs that iTunes libraries
 * hold, and the searches through such a library for a track's persistent ID or path. Decoding and
 * cutting off the prefix are separate calls, so turning a URL back into a path takes both. The
 * look-ups run against a library file that the test writes itself.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_ITunesHelper.h"
#include "support/ITunesLibraryFixtures.h"

using orva::ITunesHelper;

namespace
{
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

struct LocationCase
{
    const char* path;
    const char* url;
};

// The URL form every collection file uses for locations.
const LocationCase locationCases[] = {
    { "/Music/a b.mp3", "file://localhost/Music/a%20b.mp3" },
    { "/Music/#1.mp3", "file://localhost/Music/%231.mp3" },
    { "/M/_-$.*!'()+&/,:z9.mp3", "file://localhost/M/_-$.*!'()+&/,:z9.mp3" },
    { "/M/\xc3\xa9t\xc3\xa9.mp3", "file://localhost/M/%C3%A9t%C3%A9.mp3" },
    { "/M/a\tb%\"<~.mp3", "file://localhost/M/a%09b%25%22%3C%7E.mp3" },
    { "/M/\xe6\x97\xa5\xe6\x9c\xac.mp3", "file://localhost/M/%E6%97%A5%E6%9C%AC.mp3" },
    { "", "file://localhost" },
};
} // namespace

TEST (ITunesHelper, LocationsAreEscapedAndReadBack)
{
    // Each UTF-8 byte outside ASCII is escaped on its own with upper-case digits, so é becomes
    // %C3%A9. The empty path gives the bare prefix and comes back empty.
    for (auto& c : locationCases)
    {
        EXPECT_EQ (ITunesHelper::addITunesEscapeChars (utf8 (c.path)), utf8 (c.url)) << c.path;
        EXPECT_EQ (ITunesHelper::stripLocationPrefix (ITunesHelper::removeITunesEscapeChars (utf8 (c.url))), utf8 (c.path)) << c.url;
    }
}

TEST (ITunesHelper, DecodingToleratesOddEscapesAndKeepsPlainPaths)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    };

    // A bad digit is read as zero and decoding goes on, so %G1 is byte 1. A cut escape uses the
    // digits it has, so %4 is 4 and not 64.
    const Case cases[] = {
        { "a%G1b", "a\x01" "b" },                     // a non-hex digit counts for nothing
        { "%41%4a%4A", "AJJ" },                       // either case of hex digit
        { "tab%09here", "tab\there" },                // control bytes other than NUL stay
        { "/Music/plain path.mp3", "/Music/plain path.mp3" },
        { "/M/\xe6\x97\xa5\xe6\x9c\xac.mp3", "/M/\xe6\x97\xa5\xe6\x9c\xac.mp3" }, // a plain path with Japanese letters
        { "/M/caf%E9.mp3", "/M/caf\xc3\xa9.mp3" },    // Latin-1 bytes, not valid UTF-8
        { "%4", "\x04" },                             // a cut escape at the end
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (ITunesHelper::removeITunesEscapeChars (utf8 (c.text)), utf8 (c.decoded)) << c.text;
}

TEST (ITunesHelper, AnEscapedNulNamesNoPathInsteadOfAShorterOne)
{
    // %G0 reads as two zeros and a lone % has no digits, so both give NUL just as %00 does.
    // Cutting the text there would name a different file, evil.mp3, so the answer is empty and the
    // flag is set.
    for (auto* url : { "file://localhost/Music/evil.mp3%00.txt", "/a%00", "%G0/x.mp3", "%" })
    {
        bool zero = false;
        EXPECT_EQ (ITunesHelper::removeITunesEscapeChars (url, &zero), "") << url;
        EXPECT_TRUE (zero) << url;
    }

    // Starts as true to show that an ordinary call clears the flag, so callers need not preset it.
    bool zero = true;
    ITunesHelper::removeITunesEscapeChars ("/ok%20.mp3", &zero);
    EXPECT_FALSE (zero);
}

TEST (ITunesHelper, PrefixIsCutAtItsLastOccurrenceInAnyCase)
{
    EXPECT_EQ (ITunesHelper::stripLocationPrefix ("FILE://LOCALHOST/a.mp3"), "/a.mp3");
    // Cutting at the first occurrence would leave a second prefix in front of the path.
    EXPECT_EQ (ITunesHelper::stripLocationPrefix ("file://localhostfile://localhost/b.mp3"), "/b.mp3");
    EXPECT_EQ (ITunesHelper::stripLocationPrefix ("/plain.mp3"), "/plain.mp3");
}

TEST (ITunesHelper, TheTwoLookUpsReadTheLibraryFileAsText)
{
    itunestest::ScopedHome home;
    // No library file exists yet, and both look-ups answer with an empty string.
    EXPECT_EQ (ITunesHelper::getITunesPersistentID ("/Music/a b.mp3"), "");
    EXPECT_EQ (ITunesHelper::getNewPath ("AAAA000000000001"), "");

    // The library as iTunes writes it: one key and value per line.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>Tracks</key>\n\t<dict>\n");
    // The padding lies between the persistent ID and the location, so it sets how far back from
    // the location the ID is found.
    const auto entry = [&] (int id, const juce::String& persistentId, const juce::String& path, int padding)
    {
        text << "\t\t<key>" << id << "</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>" << id << "</integer>\n"
             << "\t\t\t<key>Persistent ID</key><string>" << persistentId << "</string>\n"
             << "\t\t\t<key>Comments</key><string>" << juce::String::repeatedString ("x", padding) << "</string>\n"
             << "\t\t\t<key>Location</key><string>" << ITunesHelper::addITunesEscapeChars (path) << "</string>\n"
             << "\t\t</dict>\n";
    };
    entry (1, "AAAA000000000001", "/Music/a b.mp3", 0);
    entry (2, "BBBB000000000002", utf8 ("/Music/\xc3\xa9t\xc3\xa9.mp3"), 600); // the id 700 characters back
    entry (3, "CCCC000000000003", "/Music/far.mp3", 1200);                   // beyond the 950 looked at
    text << "\t</dict>\n</dict>\n</plist>\n";
    ASSERT_TRUE (home.libraryFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (home.libraryFile().replaceWithText (text));

    EXPECT_EQ (ITunesHelper::getITunesPersistentID ("/Music/a b.mp3"), "AAAA000000000001");
    EXPECT_EQ (ITunesHelper::getITunesPersistentID (utf8 ("/Music/\xc3\xa9t\xc3\xa9.mp3")), "BBBB000000000002");
    // The ID is out of reach here, and the answer has to be empty rather than another track's ID.
    EXPECT_EQ (ITunesHelper::getITunesPersistentID ("/Music/far.mp3"), "");
    EXPECT_EQ (ITunesHelper::getITunesPersistentID ("/Music/absent.mp3"), "");

    // In the other direction the stored location comes back decoded and without its prefix.
    EXPECT_EQ (ITunesHelper::getNewPath ("AAAA000000000001"), "/Music/a b.mp3");
    EXPECT_EQ (ITunesHelper::getNewPath ("BBBB000000000002"), utf8 ("/Music/\xc3\xa9t\xc3\xa9.mp3"));
    EXPECT_EQ (ITunesHelper::getNewPath ("DDDD000000000004"), "");
}
