/*
 * Translates between file paths and the percent-escaped location URLs of an iTunes library, and
 * looks tracks up in that library's text. Both lookups load the whole library file and search it
 * as plain text, without parsing the XML. One goes from a path to a persistent id by escaping the
 * path first; the other goes from a key to a path by unescaping the URL and then removing its
 * prefix.
 */
#include "orva/core/media/orva_ITunesHelper.h"

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/utility/orva_StringTools.h"

namespace orva
{
namespace
{
   #if JUCE_WINDOWS
    const juce::String locationPrefix { "file://localhost/" };
   #else
    const juce::String locationPrefix { "file://localhost" };
   #endif

    bool isKeptInLocation (juce::uint8 byte) noexcept
    {
        static constexpr const char* kept = "_-$.*!'()+&/,:";

        // The test for 0 is needed because strchr also finds the terminating zero of the kept
        // list.
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || (byte != 0 && std::strchr (kept, byte) != nullptr);
    }
} // namespace

juce::String ITunesHelper::convertPathToPlatform (const juce::String& path)
{
#if JUCE_WINDOWS
    return path.replaceCharacter ('\\', '/');
#else
    return path;
#endif
}

juce::String ITunesHelper::addITunesEscapeChars (const juce::String& path)
{
    static constexpr const char* hexDigits = "0123456789ABCDEF";
    const auto utf8 = path.toUTF8();
    std::string url (locationPrefix.toRawUTF8());

    for (auto* p = utf8.getAddress(); *p != 0; ++p)
    {
        // The unsigned cast keeps the table index in range for bytes above 127: "é" is C3 A9 in
        // UTF-8 and becomes "%C3%A9".
        const auto byte = (juce::uint8) *p;

        if (byte == ' ')
            url += "%20";
        else if (isKeptInLocation (byte))
            url += (char) byte;
        else
        {
            url += '%';
            url += hexDigits[byte >> 4];
            url += hexDigits[byte & 15];
        }
    }

    return juce::String (url);
}

juce::String ITunesHelper::removeITunesEscapeChars (const juce::String& url, bool* yieldedZeroByte)
{
    if (yieldedZeroByte != nullptr)
        *yieldedZeroByte = false;

    const auto utf8 = url.toUTF8();
    const auto* p = utf8.getAddress();
    std::string bytes;
    bytes.reserve (std::strlen (p));

    while (*p != 0)
    {
        if (*p != '%')
        {
            bytes += *p++;
            continue;
        }

        ++p;
        int value = 0;

        // "%20" gives 2 * 16 + 0 = 32, a blank. "%4G" gives 4, because G is consumed without
        // counting.
        for (int i = 0; i < 2 && *p != 0; ++i, ++p)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p);

            if (digit >= 0)
                value = value * 16 + digit;
        }

        // A "%" at the end of the text or one followed by no hexadecimal digit also gives 0 and
        // ends here.
        if (value == 0)
        {
            if (yieldedZeroByte != nullptr)
                *yieldedZeroByte = true;

            return {};
        }

        bytes += (char) value;
    }

    return decodeUTF8OrLatin1 (bytes.data(), bytes.size());
}

juce::String ITunesHelper::stripLocationPrefix (const juce::String& location)
{
    const auto at = location.lastIndexOfIgnoreCase (locationPrefix);
    return at < 0 ? location : location.substring (at + locationPrefix.length());
}

juce::String ITunesHelper::getITunesPersistentID (const juce::String& path)
{
    const auto file = ITunesManager::getITunesLibrary();

    if (! file.existsAsFile() || path.isEmpty())
        return {};

    const auto text = file.loadFileAsString();
    const auto at = text.indexOf (addITunesEscapeChars (path));

    if (at < 0)
        return {};

    // iTunes writes a track's "Persistent ID" a few lines before its "Location".
    juce::String window;

    // The window grows from 50 to 950 characters and stops at the first width that holds the
    // words. The extraction below takes the first match in the window, so one wide window from the
    // start could pick up the id of an earlier track.
    for (int width = 50; width <= 950; width += 100)
    {
        window = text.substring (juce::jmax (0, at - width), at);

        if (window.contains ("Persistent ID"))
            break;
    }

    return window.fromFirstOccurrenceOf ("<key>Persistent ID</key><string>", false, false)
        .upToFirstOccurrenceOf ("</string>", false, false);
}

juce::String ITunesHelper::getNewPath (const juce::String& key)
{
    const auto file = ITunesManager::getITunesLibrary();

    if (! file.existsAsFile() || key.isEmpty())
        return {};

    // Cutting at the end of the entry comes before the search for the location; otherwise a track
    // without one would receive the path of a later track.
    const auto entry = file.loadFileAsString().fromFirstOccurrenceOf (key, false, false)
                           .upToFirstOccurrenceOf ("</dict>", false, false);
    const auto url = entry.fromFirstOccurrenceOf ("<key>Location</key><string>", false, false)
                         .upToFirstOccurrenceOf ("</string>", false, false);
    return stripLocationPrefix (removeITunesEscapeChars (url));
}
} // namespace orva
