#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** Decodes an embedded picture; an invalid image when the bytes are none.

    PNG data is decoded here through libpng's own error handling: the framework's PNG
    loader, built against the system libpng, crashes on a damaged PNG (its error
    handler returns to libpng, which then jumps into a finished frame). Other formats
    go to the framework's image loader. */
juce::Image decodeArtwork (const void* data, size_t size);
} // namespace orva
