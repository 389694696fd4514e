#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** Conversions between the paths of this platform and the forms collection files use. */
class ITunesHelper
{
public:
    /** The path in this platform's own form: on Windows every "\" becomes "/"; elsewhere
        the path is returned as it is. */
    static juce::String convertPathToPlatform (const juce::String& path);

    /** The location URL of a path: "file://localhost" and the path's UTF-8 bytes, a blank
        as "%20", letters, digits and "_-$.*!'()+&/,:" as they are, every other byte as
        "%XX" in upper-case hexadecimal. */
    static juce::String addITunesEscapeChars (const juce::String& path);

    /** The inverse: each "%" and the next two characters yield one byte (characters that
        are not hexadecimal digits count for nothing), every other character its own UTF-8
        bytes, so a plain path passes unchanged. The bytes are read as UTF-8, or as Latin-1
        when they are not valid UTF-8.

        A NUL byte would cut the path short and so name another file: when the escapes
        yield one, the answer is the empty text and `yieldedZeroByte` (when given) is set. */
    static juce::String removeITunesEscapeChars (const juce::String& url, bool* yieldedZeroByte = nullptr);

    /** The part of a decoded location after the last "file://localhost" (any case); the
        whole text when there is none. */
    static juce::String stripLocationPrefix (const juce::String& location);

    /** The "Persistent ID" of the iTunes track at a path, looked up in the text of the
        iTunes library file: the nearest one written before the path's escaped location
        (looked for up to 950 characters back); empty when the file or the path is not
        there. */
    static juce::String getITunesPersistentID (const juce::String& path);

    /** The decoded path of the "Location" that follows the first occurrence of a key
        (a track's persistent id, say) in the iTunes library file, within that track's
        entry; empty when the file or the key is not there. */
    static juce::String getNewPath (const juce::String& key);
};
} // namespace orva
