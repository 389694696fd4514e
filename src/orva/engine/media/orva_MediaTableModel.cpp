/*
 * Feeds a media table with rows, cell texts, sorting, column widths and search. With a filter text
 * set, row numbers index filteredElements, a list of plain pointers to media of the full
 * container; with none, they go straight to the container. Row lookups, sorting and searching hold
 * one lock, and sorting and searching refresh the table at once, after their lock scope has ended.
 * A search text becomes a FilterTest holding one or more Needles, which is then run over the rows.
 * Clicks and updateContent ask for an asynchronous refresh instead.
 */
#include "orva/engine/media/orva_MediaTableModel.h"

#include <algorithm>
#include <unordered_map>

#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/media/orva_SearchFilter.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/utility/orva_StringTools.h"

namespace orva
{
namespace
{
    // A criterion is compared with this untranslated word, so the criteria list has to carry
    // exactly "All" for the search over several properties to be chosen.
    const juce::String& allCriterion()
    {
        static const juce::String all { "All" };
        return all;
    }

    /** A row's sort key, read once per row so that a sort of tens of thousands of rows
        reads each property once instead of once per comparison. */
    struct SortKey
    {
        MediaReference* reference;
        int number;
        juce::String text; // upper-cased
    };

    /** The ordering of two rows for one property: by leading integer for the numeric
        properties, else by case-insensitive text; forwards is ascending. */
    struct CompareByMediaField
    {
        CompareByMediaField (bool isForwards, const juce::String& property)
            : forwards (isForwards), numeric (sortsAsNumber (property)), name (property)
        {
        }

        SortKey makeKey (MediaReference* reference) const
        {
            const auto value = reference->getPropertyValue (name);
            return numeric ? SortKey { reference, getLeadingIntValue (value), {} }
                           : SortKey { reference, 0, value.toUpperCase() };
        }

        bool operator() (const SortKey& a, const SortKey& b) const noexcept
        {
            // The texts are upper-cased already: a plain code-point comparison is left.
            const int order = numeric ? (a.number < b.number ? -1 : (a.number > b.number ? 1 : 0))
                                      : a.text.compare (b.text);
            // Equal keys give false in both directions, which is the strict ordering std::sort
            // requires; a <= here would break it.
            return forwards ? order < 0 : order > 0;
        }

        bool forwards;
        bool numeric;
        juce::String name;
    };

    /** A lookup of the first row with one media id. */
    struct EqualTo
    {
        explicit EqualTo (int mediaId) : id (mediaId) {}
        bool operator() (const MediaReference* reference) const noexcept { return reference->getID() == id; }
        int id;
    };

    bool isDateProperty (const juce::String& name)
    {
        return name == PropertyNames::lastPlayed || name == PropertyNames::addTime || name == PropertyNames::creationTime;
    }
} // namespace

//==============================================================================
bool sortsAsNumber (const juce::String& name)
{
    // Compared as text, "10" would come before "9"; for these properties the leading number
    // decides.
    return name == PropertyNames::totalTime || name == PropertyNames::state || name == PropertyNames::trackNumber
           || name == PropertyNames::year || name == PropertyNames::counter || name == PropertyNames::bpm
           || name == PropertyNames::rating;
}

// Walks both texts in step and stops at the first difference after upper-casing. The terminating
// zero takes part, so a prefix comes first: "ab" against "ABC" meets 0 against C and gives -1.
int compareIgnoringCase (const juce::String& a, const juce::String& b) noexcept
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();

    for (;;)
    {
        const auto c1 = juce::CharacterFunctions::toUpperCase (p.getAndAdvance());
        const auto c2 = juce::CharacterFunctions::toUpperCase (q.getAndAdvance());

        if (c1 != c2)
            return c1 < c2 ? -1 : 1;

        if (c1 == 0)
            return 0;
    }
}

//==============================================================================
MediaTableModel::MediaTableModel()
{
    filteredElements.reserve (1024);
}

MediaTableModel::~MediaTableModel()
{
    // A refresh still queued would otherwise call into a destroyed object.
    cancelPendingUpdate();
}

juce::Colour MediaTableModel::getColumnLineColour (bool) const { return juce::Colours::black; }

//==============================================================================
int MediaTableModel::numRowsLocked() const
{
    return filterString.isNotEmpty() ? (int) filteredElements.size() : getNumElements();
}

int MediaTableModel::getNumRows()
{
    const juce::ScopedLock sl (lock);
    return numRowsLocked();
}

// Maps a shown row to its medium, or to null when there is none. The lock covers the lookup alone;
// it does not keep the medium alive for the caller.
MediaReference* MediaTableModel::element (int row) const
{
    const juce::ScopedLock sl (lock);

    if (filterString.isNotEmpty())
        return juce::isPositiveAndBelow (row, (int) filteredElements.size()) ? filteredElements[(size_t) row] : nullptr;

    return unfilteredElement (row);
}

int MediaTableModel::numFilteredMedias() const
{
    const juce::ScopedLock sl (lock);
    return (int) filteredElements.size();
}

bool MediaTableModel::isFiltered() const
{
    const juce::ScopedLock sl (lock);
    return filterString.isNotEmpty();
}

juce::String MediaTableModel::getFilterString() const
{
    const juce::ScopedLock sl (lock);
    return filterString;
}

int MediaTableModel::getFilterCriteria() const
{
    const juce::ScopedLock sl (lock);
    return filterCriteria;
}

juce::String MediaTableModel::getPropertyName (int columnId) const
{
    auto* library = getMediaLibrary();

    // Column ids start at 1 and property indexes at 0: column 1 is property 0, and id 0 fails the
    // range check.
    if (library == nullptr || ! juce::isPositiveAndBelow (columnId - 1, library->getStandardMediaPropertyCount()))
        return {};

    return library->getStandardMediaPropertyName (columnId - 1);
}

//==============================================================================
void MediaTableModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    if ((row & 1) != 0)
        g.fillAll (ksBlack().brighter (0.03f));

    if (selected)
    {
        g.fillAll (juce::Colours::dimgrey);
        g.setColour (juce::Colours::dimgrey.brighter (0.2f));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    }
}

void MediaTableModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    auto* media = element (row);

    if (media == nullptr || media->getID() == 0)
        return;

    g.setColour (getTextColour (selected, media->getState(), media));

    const auto name = getPropertyName (columnId);
    juce::String text;

    if (name == PropertyNames::totalTime)
        text = media->getFriendlyLength();
    else if (isDateProperty (name))
        text = getDateFromMs (media->getPropertyValue (name).getLargeIntValue());
    else
        text = media->getPropertyValue (name);

    g.setFont (font);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);

    g.setColour (getColumnLineColour (selected));
    g.drawVerticalLine (width - 1, 0.0f, (float) height);
}

juce::String MediaTableModel::getDateFromMs (juce::int64 ms)
{
    // Zero stands for no date and shows as blank rather than as a day in 1970.
    if (ms == 0)
        return {};

    return juce::Time (ms).formatted ("%m/%d/%y-%H:%M");
}

//==============================================================================
void MediaTableModel::cellClicked (int row, int, const juce::MouseEvent& event)
{
    // The flag is read later, in handleAsyncUpdate, which then redraws the table without telling
    // the listeners.
    notifyListenersOnUpdate = false;
    triggerAsyncUpdate();

    if (! event.mods.isPopupMenu())
        return;

    if (auto* media = element (row))
        media->updateState();

    if (table != nullptr)
        displayPopupMenu (table->getSelectedRows());
}

// Stores the cell in editRow and editColumn and asks for a refresh if the medium has a valid path;
// otherwise the row is handed to manageMissingMedia. Popup clicks are left to cellClicked.
void MediaTableModel::cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        return;

    auto* media = element (row);

    if (media == nullptr)
        return;

    media->updateState();

    if (media->hasValidFullPath())
    {
        editRow = row;
        editColumn = columnId;
        notifyListenersOnUpdate = false;
        triggerAsyncUpdate();
    }
    else
    {
        manageMissingMedia (row);
    }
}

//==============================================================================
void MediaTableModel::sortLocked (std::vector<MediaReference*>& rows, const juce::String& propertyName, bool forwards)
{
    // The caller holds the lock. Keys are made first and sorted, then their references are written
    // back by position, so rows keeps its size and just changes order. The sort is not stable:
    // rows with equal keys may end up in any order among themselves.
    const CompareByMediaField compare (forwards, propertyName);
    std::vector<SortKey> keys;
    keys.reserve (rows.size());

    for (auto* reference : rows)
        keys.push_back (compare.makeKey (reference));

    std::sort (keys.begin(), keys.end(), compare);

    for (size_t i = 0; i < keys.size(); ++i)
        rows[i] = keys[i].reference;
}

void MediaTableModel::sortOrderChanged (int columnId, bool forwards)
{
    const auto name = getPropertyName (columnId);

    {
        const juce::ScopedLock sl (lock);
        sortLocked (getContainer(), name, forwards);

        // The filtered list has an order of its own and is not rebuilt by a sort of the container,
        // so it is sorted as well. Sorting the container too means that the order remains when the
        // filter is cleared.
        if (filterString.isNotEmpty())
            sortLocked (filteredElements, name, forwards);
    }

    // Shown at once rather than at the next click or library change.
    refreshTableNow();
}

// Gives the width of the widest property value plus 8. The floor of 32 makes that 40 for narrow
// values, the same as for an empty table; a widest text of 100 pixels gives 108.
int MediaTableModel::getColumnAutoSizeWidth (int columnId)
{
    const auto name = getPropertyName (columnId);
    const juce::ScopedLock sl (lock);
    const int count = numRowsLocked();

    if (count == 0)
        return 40;

    // Equal values are measured once: a column holds the same genre or BPM many times.
    std::unordered_map<juce::String, int> measured;
    int widest = 32;

    for (int row = 0; row < count; ++row)
    {
        // The filtered list is indexed without a range check, because count was taken from it
        // under this same lock.
        auto* media = filterString.isNotEmpty() ? filteredElements[(size_t) row] : unfilteredElement (row);

        if (media == nullptr)
            continue;

        const auto value = media->getPropertyValue (name);
        auto found = measured.find (value);

        if (found == measured.end())
            found = measured.emplace (value, font.getStringWidth (value)).first;

        widest = std::max (widest, found->second);
    }

    return widest + 8;
}

// Sums the shown rows, so an active filter lowers the total. The sum has 64 bits because two rows
// of 2,000,000,000 would already overflow an int.
juce::int64 MediaTableModel::getTotalTime() const
{
    const juce::ScopedLock sl (lock);
    const int count = numRowsLocked();
    juce::int64 total = 0;

    for (int row = 0; row < count; ++row)
    {
        auto* media = filterString.isNotEmpty() ? filteredElements[(size_t) row] : unfilteredElement (row);

        if (media != nullptr)
            total += getLeadingIntValue (media->getPropertyValue (PropertyNames::totalTime));
    }

    return total;
}

Vector<int> MediaTableModel::getMediaReferences (const juce::SparseSet<int>& rows) const
{
    Vector<int> ids;

    const auto references = getMediaReferencesPtrs (rows);

    for (auto* media : references.getStorage())
        ids.add (media->getID());

    return ids;
}

// Rows without a medium are skipped, so the result can be shorter than the set of rows, and
// position i need not belong to rows[i].
Vector<MediaReference*> MediaTableModel::getMediaReferencesPtrs (const juce::SparseSet<int>& rows) const
{
    Vector<MediaReference*> references;

    for (int i = 0; i < rows.size(); ++i)
        if (auto* media = element (rows[i]))
            references.add (media);

    return references;
}

//==============================================================================
bool MediaTableModel::isMediaDisplayable (const MediaReference* media, const juce::StringArray& criteriaList) const
{
    juce::String text;
    int criterion = 0;

    {
        // Text and criterion are copied as a pair; the test itself then runs without this lock.
        const juce::ScopedLock sl (lock);
        text = filterString;
        criterion = filterCriteria;
    }

    return FilterTest (text, criterion, criteriaList).displays (media);
}

//==============================================================================
MediaTableModel::Needle::Needle (const juce::String& piece, const Table& asciiUpper) : ascii (&asciiUpper)
{
    for (auto p = piece.getCharPointer(); ! p.isEmpty();)
        chars.push_back (upper (p.getAndAdvance()));

    // Marks the ASCII characters that can begin a match: for "rock" those are r and R. Byte 0 is
    // left out, as it ends the value.
    if (! chars.empty())
        for (size_t b = 1; b < mayStart.size(); ++b)
            mayStart[b] = asciiUpper[b] == chars.front();
}

juce::juce_wchar MediaTableModel::Needle::upper (juce::juce_wchar c) const noexcept
{
    // The cast to unsigned sends a negative code past the end of the table instead of in front of
    // it.
    return (juce::uint32) c < (juce::uint32) ascii->size() ? (*ascii)[(size_t) c] : juce::CharacterFunctions::toUpperCase (c);
}

bool MediaTableModel::Needle::holds (juce::juce_wchar upperCase) const noexcept
{
    return std::find (chars.begin(), chars.end(), upperCase) != chars.end();
}

// Tries a match at one code point after another and compares upper-cased characters. After a
// failed try the search goes on one code point after the start of that try, not after the
// mismatch. Needle AAB in "aaab": the try at 0 fails on the third a, and the try at 1 matches.
bool MediaTableModel::Needle::isIn (const juce::String& value) const noexcept
{
    if (chars.empty())
        return true; // as an empty text is found everywhere

    const auto first = chars.front();
    const auto count = chars.size();
    auto* s = reinterpret_cast<const juce::uint8*> (value.toRawUTF8());

    for (;;)
    {
        // Steps one code point as CharPointer_UTF8::getAndAdvance does.
        const juce::uint8* next = nullptr;
        const auto b = *s;

        if (b < 0x80)
        {
            if (b == 0)
                return false;

            next = s + 1;

            if (! mayStart[b])
            {
                s = next;
                continue;
            }
        }
        else
        {
            // A character of several bytes is decoded whole, so that next points at the following
            // code point and not into the middle of this one.
            juce::CharPointer_UTF8 p (reinterpret_cast<const char*> (s));
            const auto c = p.getAndAdvance();
            next = reinterpret_cast<const juce::uint8*> (p.getAddress());

            if (upper (c) != first)
            {
                s = next;
                continue;
            }
        }

        juce::CharPointer_UTF8 q (reinterpret_cast<const char*> (next));
        size_t matched = 1;

        for (; matched < count; ++matched)
        {
            const auto d = q.getAndAdvance();

            if (d == 0)
                return false; // what is left of the value is shorter than the needle

            if (upper (d) != chars[matched])
                break;
        }

        if (matched == count)
            return true;

        s = next;
    }
}

//==============================================================================
MediaTableModel::FilterTest::FilterTest (const juce::String& filterText, int criterion, const juce::StringArray& criteriaList)
    : text (filterText), criterionName (criteriaList[criterion - 1])
{
    // Filled before the first needle is built, since a needle reads the table in its constructor.
    // The needle also keeps a pointer to the table, so this object must stay in place while its
    // needles are in use.
    for (size_t c = 0; c < asciiUpper.size(); ++c)
        asciiUpper[c] = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c);

    // The criterion counts from 1: a 1 picks the first entry of the list, and a number out of
    // range gives an empty name.
    all = criterionName == allCriterion();

    if (all)
    {
        // Starts at 1 because the first entry, where "All" is expected, is not a property.
        for (int i = 1; i < criteriaList.size(); ++i)
            properties.add (criteriaList[i]);

        juce::StringArray words;
        // The text "pink moon" becomes two words; both have to be found, though not necessarily in
        // the same property.
        words.addTokens (text, " \t\r\n", "");
        words.removeEmptyStrings (false);

        for (const auto& word : words)
            needles.emplace_back (word, asciiUpper);

        // A word found in the joined values lies within one value unless it can match
        // the separator, which no word made of other characters can.
        const auto separator = asciiUpper[(size_t) MediaProperties::searchedValuesSeparator];
        // The shortcut needs the criteria to be the very properties that were joined, in the same
        // order. With another list the joined text could hold a value outside the criteria or lack
        // one of them.
        inJoinedValues = ! needles.empty() && properties == MediaProperties::getSearchedPropertyNames()
                         && std::none_of (needles.begin(), needles.end(), [separator] (const Needle& n) { return n.holds (separator); });
    }

    // Another criterion, or only white space under "All": the whole text as it is.
    if (needles.empty())
        needles.emplace_back (text, asciiUpper);
}

bool MediaTableModel::FilterTest::displays (const MediaReference* media) const
{
    if (text.isEmpty() || media == nullptr)
        return true;

    if (! all)
        return needles.front().isIn (media->getPropertyValue (criterionName));

    if (inJoinedValues)
    {
        auto* set = media->getMediaProps();
        // Without a property set the joined text is empty, and since a word has at least one
        // character, the row is hidden.
        const auto joined = set != nullptr ? set->getSearchedValues() : juce::String();
        return std::all_of (needles.begin(), needles.end(), [&joined] (const Needle& n) { return n.isIn (joined); });
    }

    // Values are read on first need: most words are found in one of the first few.
    constexpr int maxProperties = 16;
    juce::String values[maxProperties];
    bool read[maxProperties] = {};
    // Sixteen is the size of the two arrays; properties further down a longer list are not
    // searched.
    const int count = juce::jmin (maxProperties, properties.size());

    // The values outlive a single needle: a property read for the first word is reused for the
    // next ones.
    const auto anyContains = [&] (const Needle& needle)
    {
        for (int i = 0; i < count; ++i)
        {
            if (! read[i])
            {
                values[i] = media->getPropertyValue (properties[i]);
                read[i] = true;
            }

            if (needle.isIn (values[i]))
                return true;
        }

        return false;
    };

    return std::all_of (needles.begin(), needles.end(), anyContains);
}

void MediaTableModel::searchFilterChanged (const juce::String& text, int criteria)
{
    // The selection goes by row number, and the same numbers are about to stand for other media.
    if (table != nullptr)
        table->deselectAllRows();

    if (text.isEmpty())
    {
        {
            const juce::ScopedLock sl (lock);
            cleanFilteredElements();
            filterString = text;
            filterCriteria = criteria;
        }

        refreshTableNow();
        sendListenerContentChanged();
        return;
    }

    const auto criteriaList = getFilterCriterias();

    {
        const juce::ScopedLock sl (lock);
        // Copied before the next line overwrites it, as the narrowing check needs both texts.
        const auto oldText = filterString;
        filterString = text;
        filterCriteria = criteria;

        // Going from "ro" to "roc" retests just the rows already in the list; going from "roc" to
        // "ro" or to "jazz" builds the list again from all elements.
        const bool narrowing = text.length() > oldText.length() && text.length() != 1 && oldText.isNotEmpty()
                               && text.startsWith (oldText);

        const FilterTest test (text, criteria, criteriaList);

        if (narrowing)
        {
            // In place and in order: a key that hides most rows costs no lookup per row.
            auto keep = filteredElements.begin();

            // The write position never passes the element being read, so a write replaces only
            // entries that have had their test.
            for (auto* media : filteredElements)
            {
                if (test.displays (media))
                    *keep++ = media;
                else
                    media->setIsInFilter (false);
            }

            filteredElements.erase (keep, filteredElements.end());
        }
        else
        {
            // This clears the flags as well; the loop below skips flagged media, so a flag left
            // set would keep its medium out of the new list.
            cleanFilteredElements();
            const int count = getNumElements();

            for (int i = 0; i < count; ++i)
            {
                auto* media = unfilteredElement (i);

                // The flag also means that a medium held at several rows of the container enters
                // the list once.
                if (media != nullptr && ! media->isInFilter() && test.displays (media))
                {
                    media->setIsInFilter (true);
                    filteredElements.push_back (media);
                }
            }
        }
    }

    refreshTableNow();
    sendListenerContentChanged();
}

void MediaTableModel::removeFromFilteredElements (int id)
{
    const juce::ScopedLock sl (lock);
    const auto found = std::find_if (filteredElements.begin(), filteredElements.end(), EqualTo (id));

    if (found != filteredElements.end())
    {
        (*found)->setIsInFilter (false);
        filteredElements.erase (found);
    }
}

void MediaTableModel::removeFromFilteredElements (const Vector<int>& ids)
{
    const juce::ScopedLock sl (lock);

    // One pass for many ids (a narrowing keystroke may hide most rows), first match per id.
    std::unordered_map<int, int> remaining;

    // Counts how many rows an id may take out: ids 7, 7 and 9 drop the first two rows with id 7
    // and the first with id 9.
    for (auto id : ids.getStorage())
        ++remaining[id];

    if (remaining.empty())
        return;

    auto keep = filteredElements.begin();

    for (auto* media : filteredElements)
    {
        const auto found = remaining.find (media->getID());

        if (found != remaining.end() && found->second > 0)
        {
            --found->second;
            media->setIsInFilter (false);
        }
        else
        {
            *keep++ = media;
        }
    }

    filteredElements.erase (keep, filteredElements.end());
}

void MediaTableModel::cleanFilteredElements()
{
    // Taken again when searchFilterChanged calls in with the lock held, which works because JUCE's
    // CriticalSection is re-entrant.
    const juce::ScopedLock sl (lock);

    for (auto* media : filteredElements)
        media->setIsInFilter (false);

    filteredElements.clear();
}

void MediaTableModel::clearAllElements()
{
    {
        const juce::ScopedLock sl (lock);
        // The list holds plain pointers, so it is emptied before clear() can drop what they point
        // to.
        filteredElements.clear();
    }

    clear();
}

//==============================================================================
void MediaTableModel::updateContent (bool notifyListeners)
{
    // Requests made before the message loop gets round to them merge into one update, and the
    // value the flag has by then is the one that counts.
    notifyListenersOnUpdate = notifyListeners;
    triggerAsyncUpdate();
}

void MediaTableModel::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    notifyListenersOnUpdate = true;
    triggerAsyncUpdate();
}

void MediaTableModel::refreshTableNow()
{
    if (table != nullptr)
    {
        table->updateContent();
        table->repaint();
    }
}

void MediaTableModel::handleAsyncUpdate()
{
    refreshTableNow();

    if (notifyListenersOnUpdate)
        sendListenerContentChanged();
}

juce::String MediaTableModel::getFriendlyProperties()
{
    auto text = juce::LocalisedStrings::translateWithCurrentMappings (getFriendlyName());
    const int rows = getNumRows();

    // Counts the shown rows: three add " (3 medias)", one adds " (1 media)", and none leaves the
    // name alone.
    if (rows > 0)
        text << " (" << rows << (rows == 1 ? " media)" : " medias)");

    return text;
}

//==============================================================================
void MediaTableModel::addListener (MediaTableModelListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MediaTableModel::removeListener (MediaTableModelListener* listener)
{
    listeners.removeValue (listener);
}

void MediaTableModel::sendListenerContentChanged()
{
    // Last to first, stepping by address rather than by index: a listener that removes
    // itself (or another) during its call must not make the walk skip the next one or
    // call one twice.
    if (listeners.isEmpty())
        return;

    auto* next = listeners.getLast();

    while (next != nullptr)
    {
        auto* called = next;
        called->contentChanged (this);
        next = nullptr;

        // Finds the next lower address by comparing pointers alone, so the listener just called is
        // not dereferenced and may have been deleted meanwhile. With listeners at 10, 20 and 30,
        // where 20 removes itself, the walk still goes on to 10. This relies on the list being in
        // ascending address order.
        for (int i = listeners.size(); --i >= 0;)
        {
            if (listeners.getUnchecked (i) < called)
            {
                next = listeners.getUnchecked (i);
                break;
            }
        }
    }
}
} // namespace orva
