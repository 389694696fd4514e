#include "orva/ui/media/orva_SearchFilter.h"

namespace orva
{
const juce::StringArray& getFilterCriterias()
{
    static const juce::StringArray criterias { "All", "Name", "Artist", "Album", "Genre", "Year", "BPM", "Producer" };
    return criterias;
}
} // namespace orva
