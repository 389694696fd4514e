#pragma once

#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
/** The media browser's iTunes-like look: the program's look and feel with light tables,
    white menus and selection blue. */
class ITunesLookAndFeel : public OrvaLookAndFeel
{
public:
    static constexpr juce::uint32 selectionBlue = 0xFF3D80DF;

    ITunesLookAndFeel();
    ~ITunesLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ITunesLookAndFeel)
};
} // namespace orva
