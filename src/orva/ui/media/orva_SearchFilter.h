#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
/** The criteria of the browser's search field, in order; a criterion's id is its
    position counted from 1 ("All" = 1, the default). */
const juce::StringArray& getFilterCriterias();
} // namespace orva
