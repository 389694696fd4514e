#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
/** The 16 by 16 icons of the state cells, drawn once and kept in the framework's
    image cache. */
namespace MediaStateImages
{
    /** A warning mark: the medium's file is missing. */
    juce::Image getWarningImage();

    /** An OK mark: the medium's file is present and analysed. */
    juce::Image getOkImage();

    /** The iTunes mark of an iTunes row: a white note on a blue disc. */
    juce::Image getITunesImage();
} // namespace MediaStateImages
} // namespace orva
