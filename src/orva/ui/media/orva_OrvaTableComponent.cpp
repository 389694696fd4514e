/*
 * Sets up the columns of a media table and handles deletion, drops and the highlight shown during
 * a drag. Column ids are the collection's property indexes plus one, and both the header setup and
 * the renaming after a language change rely on that. Dropped items and files are only checked for
 * acceptance here; the table model does the inserting and importing. Drags that start in this
 * table are turned away.
 */
#include "orva/ui/media/orva_OrvaTableComponent.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/engine/media/orva_OrvaTableModel.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
    struct Column
    {
        // Widths in pixels; a maximum of -1 means no upper limit.
        int width, minimum, maximum;
        bool resizable, draggable, onMenu;
    };

    // By column id - 1, the collection's standard property of that index.
    constexpr Column columns[] = {
        { 30, 30, -1, false, false, false }, // State
        { 160, 50, -1, true, true, true },   // Name
        { 120, 50, -1, true, true, true },   // Artist
        { 120, 50, -1, true, true, true },   // Album
        { 70, 70, -1, false, true, true },   // Total Time
        { 90, 50, -1, true, true, true },    // Genre
        { 100, 80, -1, true, true, true },   // Comments
        { 50, 50, -1, false, true, true },   // Year
        { 90, 90, -1, false, true, true },   // Rating
        { 60, 60, -1, false, true, true },   // Counter
        { 100, 100, -1, false, true, true }, // Last Played
        { 50, 40, 70, true, true, true },    // BPM
        { 45, 45, -1, true, true, true },    // Track Number
        { 120, 80, -1, true, true, true },   // Remixed By
        { 120, 90, -1, true, true, true },   // Producer
        { 120, 40, -1, true, true, true },   // Label
        { 50, 50, 70, true, true, true },    // Key
        { 120, 70, -1, true, true, true },   // Grouping
        { 120, 120, -1, false, true, true }, // File Type
        { 60, 60, -1, false, true, true },   // Bitrate
        { 240, 70, -1, true, true, true },   // Location
        { 100, 100, -1, false, true, true }, // Add Time
        { 120, 120, -1, false, true, true }, // Creation Time
        { 160, 80, -1, true, true, true },   // File Name
    };

    // Takes the zero-based property index, not the column id, and translates with the language in
    // force at the time of the call.
    juce::String columnTitle (int index)
    {
        return juce::LocalisedStrings::translateWithCurrentMappings (OrvaMediaLibrary::getInstance()->getFieldName (index));
    }
} // namespace

OrvaTableComponent::OrvaTableComponent (const juce::String& name, MediaTableModel* model)
    : MediaTableComponent (name, model)
{
    setColumnDisplay();
    setOutlineThickness (1);
}

// The list box owns its viewport, header and cell components itself.
OrvaTableComponent::~OrvaTableComponent() = default;

void OrvaTableComponent::setColumnDisplay()
{
    auto& header = getHeader();
    int index = 0;
    for (const auto& column : columns)
    {
        const int flags = columnFlags (column.resizable, column.draggable, column.onMenu, true);
        // Ids start at 1 because the table header does not allow 0. BPM, at index 11, becomes
        // column 12, is 50 wide and can be sized from 40 to 70.
        header.addColumn (columnTitle (index), index + 1, column.width, column.minimum, column.maximum, flags);
        ++index;
    }
    setHeaderHeight (headerHeight);
}

void OrvaTableComponent::removeSelectedMedias()
{
    // Deselected first: the removal refreshes the table while it runs, and rows still
    // selected then would be reported as focused after "nothing" was.
    const auto rows = getSelectedRows();
    // The selected rows were copied just before, since this call empties the selection that the
    // model still has to remove.
    deselectAllRows();
    if (auto* focused = FocusedMedia::getInstance())
        focused->sendListenerNoMediaFocused();
    if (auto* model = getTableModel())
        model->removeMedias (rows);
}

void OrvaTableComponent::deleteKeyPressed (int)
{
    // The row passed in is ignored, because the whole selection is removed.
    removeSelectedMedias();
}

// A description is either a path to an audio file, a playlist or a folder, or a text that starts
// with one of three locator prefixes. itemDropped hands it to the model unchanged, so a new kind
// accepted here must also be understood by insertItem.
bool OrvaTableComponent::isAcceptedDescription (const juce::String& description)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    if (collection->isAnAcceptableAudioFile (description) || collection->isAnAcceptablePlaylistFile (description)
        || MediaLibrary::getFileType (description) == MediaLibrary::folder)
        return true;
    return description.startsWith (mediaLocatorString) || description.startsWith (iTunesMediaLocatorString)
           || description.startsWith (rowLocatorString);
}

bool OrvaTableComponent::isOwnDrag (const SourceDetails& details) const
{
    // The source is held weakly and may be gone, in which case the drag counts as foreign.
    // isParentOf looks through all levels, so a drag begun in a row or cell is recognised as the
    // table's own.
    auto* source = details.sourceComponent.get();
    return source == this || (source != nullptr && isParentOf (source));
}

bool OrvaTableComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return ! isOwnDrag (details) && isAcceptedDescription (details.description.toString());
}

void OrvaTableComponent::setHighlight (bool shouldBeLit)
{
    highlight = shouldBeLit;
    repaint();
}

void OrvaTableComponent::itemDragEnter (const SourceDetails& details)
{
    if (! isOwnDrag (details))
        setHighlight (true);
}

void OrvaTableComponent::itemDragExit (const SourceDetails& details)
{
    if (! isOwnDrag (details))
        setHighlight (false);
}

void OrvaTableComponent::itemDropped (const SourceDetails& details)
{
    // A drop is not followed by itemDragExit, so the highlight has to be cleared here, before the
    // model starts its work.
    setHighlight (false);
    if (! isOwnDrag (details))
        if (auto* model = getTableModel())
            model->insertItem (details.description.toString(), -1);
}

// One acceptable file or folder is enough to accept the drag. filesDropped then passes on the
// complete list, so importFiles can also receive entries that would fail this test.
bool OrvaTableComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    for (const auto& file : files)
        if (collection->isAnAcceptableAudioFile (file) || collection->isAnAcceptablePlaylistFile (file)
            || juce::File::createFileWithoutCheckingPath (file).isDirectory())
            return true;
    return false;
}

void OrvaTableComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (auto* model = getTableModel())
        model->importFiles (files);
}

// Painted after the children, because the rows are child components and would cover anything drawn
// in paint.
void OrvaTableComponent::paintOverChildren (juce::Graphics& g)
{
    if (! highlight)
        return;

    const int w = getWidth(), h = getHeight();
    g.setColour (ksOrange().withAlpha (0.05f));
    g.fillRect (0, 0, w, h);
    g.setColour (ksOrange());
    g.drawRect (0, 0, w, h, 2);

    // A box of 200 by 40 in the middle: in a table of 500 by 300 it starts at 150, 130.
    const juce::Rectangle<int> box (w / 2 - 100, h / 2 - 20, 200, 40);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillRoundedRectangle (box.toFloat(), 8.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (box.toFloat(), 8.0f, 2.0f);
    g.setFont (juce::Font());
    // The text stays on one line and may be squeezed to 70 percent of its width before it is
    // shortened.
    g.drawFittedText (dropText, box, juce::Justification::centred, 1, 0.7f);
}

void OrvaTableComponent::localisationChanged()
{
    auto* collection = OrvaMediaLibrary::getInstance();
    // Uses the same index plus one as setColumnDisplay, so the column table must keep the order of
    // the standard properties. Only the titles change; widths and positions set by the user
    // remain.
    for (int i = 0; i < collection->getStandardMediaPropertyCount(); ++i)
        getHeader().setColumnName (i + 1, columnTitle (i));
}
} // namespace orva
