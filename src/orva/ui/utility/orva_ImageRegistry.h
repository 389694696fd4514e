#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** The process-wide store of skin pictures by code. Skins, the look and feel and the
    image widgets refer to pictures by a 64-bit code; the store holds every picture it
    was given for the rest of the process, so a code stays drawable whatever the
    framework's image cache does (that cache drops what only it holds and cannot tell
    an image's code). A new picture's code is the address of its pixel data. */
class ImageRegistry
{
public:
    /** Stores the image (once) and returns its code; an invalid image gives 0. */
    static juce::int64 store (const juce::Image& image);

    /** The image stored under the code, or an invalid image (also for 0). */
    static juce::Image find (juce::int64 code);

    /** Whether the code names a stored image. */
    static bool contains (juce::int64 code);

    ImageRegistry() = delete;
};
} // namespace orva
