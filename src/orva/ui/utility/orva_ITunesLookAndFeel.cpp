#include "orva/ui/utility/orva_ITunesLookAndFeel.h"

#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
ITunesLookAndFeel::ITunesLookAndFeel()
{
    const juce::Colour blue (selectionBlue), darkGrey (0xFF555555), lightGrey (0xFFD3D3D3), white (0xFFFFFFFF),
        black (0xFF000000), orange (0xFFFFA500), transparentWhite (0x00FFFFFF), transparentBlack (0x00000000);

    const std::pair<int, juce::Colour> colours[] = {
        { 0x1000100, blue }, { 0x1000101, darkGrey }, { 0x1000102, white },
        { 0x1000200, white }, { 0x1000201, black }, { 0x1000202, blue }, { 0x1000203, black },
        { 0x1000204, black }, { 0x1000205, transparentWhite }, { 0x1000206, juce::Colour (0xFF81AED5) },
        { 0x1000207, transparentWhite }, { 0x1000281, ksLightGrey() }, { 0x1000300, juce::Colour (0xFFE9E9E9) },
        { 0x1000500, ksLightGrey() }, { 0x1000501, transparentBlack },
        { 0x1000540, ksBlack().brighter (0.2f) }, { 0x1000541, ksOrange() },
        { 0x1000600, ksBlack() }, { 0x1000601, black }, { 0x1000700, white }, { 0x1000800, black }, { 0x1000900, blue },
        { 0x1000a00, black }, { 0x1000b00, white }, { 0x1000c00, blue }, { 0x1000d00, blue },
        { 0x1001300, ksBlack() }, { 0x1001310, ksOrange() }, { 0x1001311, ksOrange() },
        { 0x1001400, darkGrey }, { 0x1001700, ksOrange() },
        { 0x1001b00, orange }, { 0x1001c00, ksOrange() }, { 0x1001c10, ksBlack() },
        { 0x1002800, white }, { 0x1002810, ksBlack() }, { 0x1002820, black },
        { 0x1003200, ksBlack() }, { 0x1003210, white }, { 0x1003220, lightGrey }, { 0x1003230, white },
    };
    for (const auto& [id, colour] : colours)
        setColour (id, colour);
}

ITunesLookAndFeel::~ITunesLookAndFeel() = default;
} // namespace orva
