/*
 * Supplies the version text fixed when the program is built.
 */
#include "kestrune/ks_Version.h"

namespace kestrune
{
juce::String getVersionString()
{
    return TARSK_VERSION_STRING;
}
} // namespace kestrune
