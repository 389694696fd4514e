#pragma once

#include <vector>

#include "orva/core/media/orva_ImportCollection.h"

namespace orva
{
/** Writes the tracks of a converted earlier collection as a session in property-list
    form: per track seventeen pairs, every one written even when empty, then one empty
    playlist "Playlists" and no groups. The remixer's key is "Remixed By", the name the
    collection keeps (the names are matched exactly on reading). */
class TlxWriter
{
public:
    /** Builds the document and writes it through a temporary sibling that replaces the
        file only once complete. False when it could not be written: the file is then as
        it was. */
    static bool writeToXml (const juce::File& file, std::vector<s_track> tracks);
};
} // namespace orva
