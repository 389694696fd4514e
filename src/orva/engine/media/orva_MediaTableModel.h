#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_StringTools.h"
#include "orva/utility/orva_Vector.h"

namespace orva
{
class MediaLibrary;
class MediaReference;
class MediaTableComponent;
class MediaTableModel;

/** A browser pane that shows a footer from a media table model. */
class MediaTableModelListener
{
public:
    virtual ~MediaTableModelListener() = default;
    virtual void contentChanged (MediaTableModel* model) = 0;
};

/** True for the properties that sort by their leading integer (`getLeadingIntValue`:
    "128.40" reads 128, "3/12" reads 3) ("Total Time", "State",
    "Track Number", "Year", "Counter", "BPM", "Rating"); the others sort as text. */
bool sortsAsNumber (const juce::String& propertyName);

/** Case-insensitive order of two property texts: each character upper-cased by the
    platform's wide-character mapping, compared by code point; a proper beginning is the
    smaller. Negative, 0 or positive. */
int compareIgnoringCase (const juce::String& a, const juce::String& b) noexcept;

/** The model behind a media table: rows over a container of references that the kind
    owns, optionally narrowed by a search filter, one column per standard property of
    the kind's library, painting, sorting, searching, clicks and an asynchronous
    refresh of the bound table.

    The collection's notifications arrive on whichever thread changed it, import
    workers included, while the message thread paints, sorts and searches. So the
    kind's container and the filtered rows change and are walked only under
    `getLock()`, and a reference taken out of them is deleted on the message thread
    only (see CollectionModel): a pointer read under the lock stays valid for the rest
    of the message-thread call that read it.
*/
class MediaTableModel : public juce::TableListBoxModel,
                        private juce::AsyncUpdater
{
public:
    MediaTableModel();
    ~MediaTableModel() override;

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override = 0;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged (int columnId, bool forwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    void selectedRowsChanged (int) override {}

    //==============================================================================
    virtual void displayPopupMenu (const juce::SparseSet<int>& rows) = 0;
    virtual void manageMissingMedia (int row) = 0;
    virtual MediaLibrary* getMediaLibrary() const = 0;
    /** The container element at a position; null outside the container. */
    virtual MediaReference* unfilteredElement (int index) const = 0;
    virtual int getNumElements() const = 0;
    virtual juce::Colour getTextColour (bool selected, int state, const MediaReference* media) const = 0;
    virtual juce::Colour getColumnLineColour (bool selected) const;
    virtual juce::String getFriendlyName() const = 0;
    /** The kind's rows; read and change it only under `getLock()`. */
    virtual std::vector<MediaReference*>& getContainer() = 0;
    /** Empties the container and deletes the references it owns. */
    virtual void clear() = 0;
    virtual void setFont (const juce::Font& newFont);

    //==============================================================================
    void setContentComponent (MediaTableComponent* newTable) noexcept { table = newTable; }
    MediaTableComponent* getTable() const noexcept { return table; }

    /** Asks for one asynchronous refresh of the table; any thread. */
    void updateContent (bool notifyListeners);

    /** The reference of a row below `getNumRows()`; null otherwise. */
    MediaReference* element (int row) const;

    int numFilteredMedias() const;
    bool isFiltered() const;
    juce::String getFilterString() const;
    int getFilterCriteria() const;
    juce::String getPropertyName (int columnId) const;
    const juce::Font& getFont() const noexcept { return font; }

    /** The translated name, then " (1 media)" or " (n medias)"; the name alone without rows. */
    juce::String getFriendlyProperties();

    /** Empty for 0, else the local time formatted "%m/%d/%y-%H:%M". */
    static juce::String getDateFromMs (juce::int64 ms);

    /** The sum of the leading integers of "Total Time" over the current rows. */
    juce::int64 getTotalTime() const;

    Vector<int> getMediaReferences (const juce::SparseSet<int>& rows) const;
    Vector<MediaReference*> getMediaReferencesPtrs (const juce::SparseSet<int>& rows) const;

    void searchFilterChanged (const juce::String& text, int criteria);
    bool isMediaDisplayable (const MediaReference* media, const juce::StringArray& criteriaList) const;

    void removeFromFilteredElements (int id);
    void removeFromFilteredElements (const Vector<int>& ids);
    void cleanFilteredElements();
    void clearAllElements();

    void addListener (MediaTableModelListener* listener);
    void removeListener (MediaTableModelListener* listener);
    void sendListenerContentChanged();

    /** Guards the kind's container and the filtered rows. */
    juce::CriticalSection& getLock() const noexcept { return lock; }

protected:
    void handleAsyncUpdate() override;
    /** Posts the refresh without changing whether it notifies the listeners. */
    void requestAsyncUpdate() { triggerAsyncUpdate(); }

    // The cell a double-click chose for in-place editing; -1 for none.
    int editRow = -1;
    int editColumn = -1;
    std::atomic<bool> notifyListenersOnUpdate { false }; // set from any thread by updateContent

private:
    /** A piece of search text upper-cased once, found in a value as
        `juce::String::containsIgnoreCase` finds it: code point by code point, each
        upper-cased by the platform's wide-character mapping. The mapping of the ASCII
        range is looked up once, and the ASCII bytes that can begin a match are marked,
        so most bytes of a value cost one table read. */
    class Needle
    {
    public:
        using Table = std::array<juce::juce_wchar, 128>;
        Needle (const juce::String& piece, const Table& asciiUpper);
        bool isIn (const juce::String& value) const noexcept;
        /** True when one of its characters is this upper-case character. */
        bool holds (juce::juce_wchar upperCase) const noexcept;

    private:
        juce::juce_wchar upper (juce::juce_wchar c) const noexcept;
        std::vector<juce::juce_wchar> chars; // upper-cased
        std::array<bool, 128> mayStart {};   // ASCII bytes whose upper case is the first
        const Table* ascii;
    };

    /** One search's rule, prepared once and applied to every row. */
    struct FilterTest
    {
        FilterTest (const juce::String& text, int criterion, const juce::StringArray& criteriaList);
        bool displays (const MediaReference* media) const;

        juce::String text, criterionName;
        bool all = false;
        /** The words are looked for in the set's joined searched values (see
            `MediaProperties::getSearchedValues`): the properties are those, and no word
            can match across a separator. */
        bool inJoinedValues = false;
        juce::StringArray properties;
        Needle::Table asciiUpper;
        std::vector<Needle> needles; // the words, or the whole text when it has none; they refer to the table

        JUCE_DECLARE_NON_COPYABLE (FilterTest)
    };

    int numRowsLocked() const;
    void refreshTableNow();
    void sortLocked (std::vector<MediaReference*>& rows, const juce::String& propertyName, bool forwards);

    juce::Font font { 14.0f, juce::Font::plain };
    juce::String filterString;
    int filterCriteria = 0;
    MediaTableComponent* table = nullptr;
    std::vector<MediaReference*> filteredElements;
    juce::SortedSet<MediaTableModelListener*> listeners;
    mutable juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (MediaTableModel)
};
} // namespace orva
