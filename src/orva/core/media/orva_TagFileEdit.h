#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace TagLib
{
class ByteVector;
class IOStream;
class String;
} // namespace TagLib

namespace orva
{
/** One tag change of a music file, done so that the file is never damaged.

    The file is read into memory and TagLib edits that copy; `commit` writes the edited
    bytes into a new file in the same folder and renames it over the original, with the
    original's permissions. A crash, a full disk or a failed write therefore leaves the
    original whole, and a reader that has the file open (a deck streaming it) keeps the
    bytes it was reading. A file that may not be written, or a symbolic link's target that
    may not be, is refused before anything is read.
*/
class TagFileEdit
{
public:
    explicit TagFileEdit (const juce::String& path);
    ~TagFileEdit();

    /** False when the file is missing, not writable, or could not be read. */
    bool isLoaded() const noexcept { return stream != nullptr; }

    /** The in-memory copy, for a TagLib file object that the caller deletes before this. */
    TagLib::IOStream* getStream() const noexcept;

    /** Replaces the original with the edited copy; true when it is on disk. Nothing is
        written when TagLib left the bytes as they were. */
    bool commit();

private:
    class NamedStream;

    juce::String target; // the real file, symbolic links resolved
    std::unique_ptr<NamedStream> stream;
    juce::MemoryBlock original;

    JUCE_DECLARE_NON_COPYABLE (TagFileEdit)
};

/** Texts between JUCE and TagLib, through UTF-8 both ways. */
TagLib::String toTagLibString (const juce::String& text);
juce::String fromTagLibString (const TagLib::String& text);
} // namespace orva
