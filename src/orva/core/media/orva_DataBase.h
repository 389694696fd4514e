#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace orva
{
class GroupsManager;
class MediaPlaylistsManager;

/** Writes text for the session file's attributes: ASCII letters, digits and
    " .,;:-()_+=?!'#@[]/\*%~{}" as they are; a double quote, "<" and ">" as entities;
    line feed and carriage return as "&#10;" and "&#13;" when `escapeLineEnds` is true,
    else as their bytes; every other character (the ampersand, a tab, anything above
    127) as a decimal reference. The result is pure ASCII. */
void escapeIllegalXmlChars (juce::OutputStream& out, const juce::String& text, bool escapeLineEnds);

/** The reader and writer of collection files: the program's own "Collection" form
    (".tlx") and the property-list form of the iTunes library and converted collections.

    One object serves one load or one save. After a load the lists hold the file's
    content: one property map per track (keys without case), and for playlists and
    groups one string list each, the name first, then decimal media ids.

    Files from outside are read through SafeXmlDocument, so a hostile document is
    refused instead of reaching the parser's recursion or its DTD handling. A save
    writes a sibling file completely, flushes it to disk and only then renames it over
    the target, so the target holds the old session or the new one, never a part.
*/
class DataBase
{
public:
    explicit DataBase (const juce::String& path);
    ~DataBase();

    //==============================================================================
    /** Writes the collection and its playlists in the own form. */
    bool save (const juce::String& path);
    bool writeToTarskXml2 (const juce::String& path);

    /** Reads the stored path: the own form when its extension is ".tlx" in any letter
        case, else (or when that fails) the property-list form. */
    bool load();

    /** The own-form reader. */
    bool load1 (const juce::File& file);

    /** The property-list reader: 1 success, 0 failure, 2 when the top element's first
        child holds no "dict". */
    int load2 (const juce::File& file);

    /** True for an existing file named ".xml", ".orv" or ".tlx" (".tlx" in any case). */
    bool isAnAcceptableFile() const;

    /** Property name to attribute name, for the names that hold a blank. */
    juce::StringPairArray getXmlProperties() const;
    /** Attribute name to property name: the inverse of getXmlProperties. */
    juce::StringPairArray getTarskProperties() const;

    /** The property-list writer; nothing in the program calls it. Always true. */
    bool writeToITunesXml (const juce::String& path, bool tracksOnly);
    bool exportToiTunes (const juce::String& path) { return writeToITunesXml (path, true); }

    //==============================================================================
    std::unique_ptr<juce::OwnedArray<juce::StringPairArray>> tracks;   // null until a load succeeds
    juce::OwnedArray<juce::StringArray> playlists;
    std::unique_ptr<juce::OwnedArray<juce::StringArray>> groups;       // null until a reader makes it

private:
    GroupsManager* groupsManager = nullptr;
    MediaPlaylistsManager* playlistsManager = nullptr;
    juce::String path;

    JUCE_DECLARE_NON_COPYABLE (DataBase)
};
} // namespace orva
