/*
 * Sets up the columns of an iTunes track table from a fixed layout and paints the stripes behind
 * its rows. Titles come from the media library's field names, so a column's place in the layout,
 * its id and the library's property index must stay in step. The titles are fetched on
 * construction and again on each language change.
 */
#include "orva/ui/media/iTunes/orva_ITunesTableComponent.h"

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"

namespace orva
{
namespace
{
    // Layout of one column; a maximum of -1 leaves its width without an upper limit.
    struct Column
    {
        int width, maximum;
        bool resizable, draggable, onMenu, sortable;
    };

    // Applies to every column; the state column's width of 30 is exactly this limit.
    constexpr int minimumWidth = 30;

    // By column id - 1, the iTunes library's standard property of that index.
    constexpr Column columns[] = {
        { 30, -1, false, false, false, false }, // State
        { 160, -1, true, true, true, true },    // Name
        { 120, -1, true, true, true, true },    // Artist
        { 120, -1, true, true, true, true },    // Album
        { 70, -1, false, true, true, true },    // Total Time
        { 90, -1, true, true, true, true },     // Genre
        { 100, -1, true, true, true, true },    // Comments
        { 50, -1, false, true, true, true },    // Year
        { 90, -1, false, true, true, true },    // Rating
        { 50, 70, true, true, true, true },     // BPM
        { 40, -1, true, true, true, true },     // Track Number
        { 60, -1, true, true, true, true },     // Bitrate
        { 120, -1, true, true, true, true },    // Remixed By
        { 120, -1, true, true, true, true },    // Producer
        { 120, -1, true, true, true, true },    // Label
        { 50, 70, true, true, true, true },     // Key
        { 120, -1, true, true, true, true },    // Grouping
        { 120, -1, true, true, true, true },    // File Type
        { 120, -1, true, true, true, true },    // Date Added
    };

    // Takes the zero-based property index, not the column id. Without a library the title is
    // empty.
    juce::String columnTitle (int index)
    {
        auto* library = ITunesMediaLibrary::getInstance();
        return library != nullptr ? juce::LocalisedStrings::translateWithCurrentMappings (library->getFieldName (index))
                                  : juce::String();
    }
} // namespace

ITunesTableComponent::ITunesTableComponent (const juce::String& name, MediaTableModel* model)
    : MediaTableComponent (name, model)
{
    setRowHeight (rowHeight);
    setColumnDisplay();
    // The list's viewport would cover the stripes with the list colour while it is opaque.
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

ITunesTableComponent::~ITunesTableComponent() = default;

void ITunesTableComponent::setColumnDisplay()
{
    auto& header = getHeader();
    int index = 0;

    for (const auto& column : columns)
    {
        const int flags = columnFlags (column.resizable, column.draggable, column.onMenu, column.sortable);
        // Ids start at 1 because the table header does not accept 0 as an id: Name, at index 1,
        // gets id 2. Inserting an entry in the layout shifts the ids of all that follow.
        header.addColumn (columnTitle (index), index + 1, column.width, minimumWidth, column.maximum, flags);
        ++index;
    }

    setHeaderHeight (headerHeight);
}

void ITunesTableComponent::localisationChanged()
{
    auto* library = ITunesMediaLibrary::getInstance();
    // Without a library the count is 0, so the present titles stay instead of being blanked.
    const int count = library != nullptr ? library->getStandardMediaPropertyCount() : 0;
    auto& header = getHeader();

    // The library may have more properties than the table has columns, so ids not in the header
    // are skipped. Passing false makes the lookup count hidden columns too, which keeps their
    // titles up to date.
    for (int i = 0; i < count; ++i)
        if (header.getIndexOfColumnId (i + 1, false) >= 0)
            header.setColumnName (i + 1, columnTitle (i));
}

void ITunesTableComponent::paint (juce::Graphics& g)
{
    // At least 1, since a step of 0 would never end the loop.
    const int step = juce::jmax (1, getRowHeight());
    bool white = true;

    // Stripes are counted from the component's top edge and do not depend on the number of rows or
    // the scroll position. At a height of 50 and a step of 17 they start at 0 (white), 17 (pale)
    // and 34 (white).
    for (int y = 0; y < getHeight(); y += step, white = ! white)
    {
        g.setColour (white ? juce::Colours::white : juce::Colour (stripeColour));
        g.fillRect (0, y, getWidth(), step);
    }
}
} // namespace orva
