/*
 * Checks the collection's table model: sorting, searching, the footer text, column widths, total
 * time and listener calls. The model keeps two lists, the container with all its media and the
 * rows left by the search, and tests read them through containerColumn() and column(). Sort and
 * filter rules are run as parameter tables. The search is also compared with plainlyDisplayed(), a
 * slow and simple version of the same rule, over many texts, criteria and locales. Narrowing a
 * running search and starting a new one take different paths in the model, so the tests clear the
 * text first when they want a fresh search.
 */
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MediaTableModel.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/ui/media/orva_SearchFilter.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/orvatest_MessageWaits.h"

using namespace orva;
using test::MediaLibraryTest;

namespace
{
namespace pn = PropertyNames;

// Column ids of the collection's table.
constexpr int stateColumn = 1, nameColumn = 2, totalTimeColumn = 5, genreColumn = 6, yearColumn = 8, bpmColumn = 12,
              trackColumn = 13, bitrateColumn = 20;
// Search criteria count from 1 in the order of getFilterCriterias(), so 1 is "All" and 3 is
// "Artist".
constexpr int all = 1, byArtist = 3;

juce::StringPairArray values (std::initializer_list<std::pair<juce::String, juce::String>> pairs)
{
    juce::StringPairArray result;
    for (auto& [k, v] : pairs)
        result.set (k, v);
    return result;
}

class MediaTableModelTest : public MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        // An empty text switches the filter off, so a test starts with the whole container as its
        // rows.
        model->searchFilterChanged ({}, all);
    }

    void TearDown() override
    {
        model->searchFilterChanged ({}, all);
        MediaLibraryTest::TearDown();
    }

    // Gives each medium its own path by counting up: the first is "/m/1.mp3". The name is set last
    // and replaces a name given in extra.
    int add (const juce::String& name, juce::StringPairArray extra = {})
    {
        extra.set (pn::name, name);
        ++next;
        return insert ("/m/" + juce::String (next) + ".mp3", next, extra);
    }

    /** The rows' values of one property, top to bottom. */
    juce::StringArray column (const juce::String& property) const
    {
        juce::StringArray result;
        for (int row = 0; row < model->getNumRows(); ++row)
            result.add (model->element (row)->getPropertyValue (property));
        return result;
    }

    // Reads the container whether or not a search hides some of it, where column() reads the rows
    // shown.
    juce::StringArray containerColumn (const juce::String& property) const
    {
        juce::StringArray result;
        for (int i = 0; i < model->getNumElements(); ++i)
            result.add (model->unfilteredElement (i)->getPropertyValue (property));
        return result;
    }

    int next = 0;
};

class RecordingTableListener : public MediaTableModelListener
{
public:
    RecordingTableListener (std::vector<RecordingTableListener*>& calls) : order (calls) {}
    void contentChanged (MediaTableModel* m) override
    {
        // Recorded before the callback runs, so a listener that removes itself during the call is
        // still in the list.
        order.push_back (this);
        if (onCall)
            onCall (m);
    }
    std::vector<RecordingTableListener*>& order;
    std::function<void (MediaTableModel*)> onCall;
};
} // namespace

//==============================================================================
TEST (MediaTableOrdering, LeadingIntegerOfAPropertyText)
{
    // Leading white space is skipped and a minus counts only directly before a digit; a plus gives
    // 0. Reading stops at the first other character, so "128.40" and "128.90" share the key 128.
    // Large values wrap to 32 bits: 4294967297 is 2^32 + 1 and gives 1.
    const std::pair<const char*, int> cases[] = {
        { "128.40", 128 }, { "128.90", 128 }, { "3/12", 3 }, { "", 0 }, { "  42abc", 42 }, { "-7", -7 },
        { "abc", 0 }, { "+5", 0 }, { "- 5", 0 }, { "4294967297", 1 }, { "\t99.50", 99 },
    };

    for (auto& [text, expected] : cases)
        EXPECT_EQ (getLeadingIntValue (text), expected) << "\"" << text << "\"";
}

TEST (MediaTableOrdering, NumericPropertiesAndTextOrder)
{
    for (auto* name : { "Total Time", "State", "Track Number", "Year", "Counter", "BPM", "Rating" })
        EXPECT_TRUE (sortsAsNumber (name)) << name;
    // Bitrate sorts as text although it holds digits, and property names are matched with their
    // case, so "bpm" is not "BPM".
    for (auto* name : { "Bitrate", "Name", "Last Played", "Add Time", "Creation Time", "Date Added", "bpm" })
        EXPECT_FALSE (sortsAsNumber (name)) << name;

    EXPECT_EQ (compareIgnoringCase ("abba", "ABBA"), 0);
    EXPECT_EQ (compareIgnoringCase ("Abba", "abbA"), 0);
    // "Ab" is a prefix of "abba" when case is ignored, and a prefix sorts first.
    EXPECT_LT (compareIgnoringCase ("Ab", "abba"), 0);
    EXPECT_LT (compareIgnoringCase ("", "a"), 0);
    EXPECT_GT (compareIgnoringCase ("Zappa", "abba"), 0);
    // Compared character by character, "1" comes before "9", so 128 sorts before 96. This is the
    // order that the Bitrate column gets.
    EXPECT_LT (compareIgnoringCase ("128", "96"), 0);
}

TEST_F (MediaTableModelTest, ColumnsAreTheCollectionsStandardProperties)
{
    const juce::StringArray expected { "State", "Name", "Artist", "Album", "Total Time", "Genre", "Comments", "Year",
                                       "Rating", "Counter", "Last Played", "BPM", "Track Number", "Remixed By",
                                       "Producer", "Label", "Key", "Grouping", "File Type", "Bitrate", "Location",
                                       "Add Time", "Creation Time", "File Name" };
    // Column ids count from 1, so id 12 is expected[11], "BPM". Ids outside 1 to 24 give an empty
    // name.
    for (int id = 1; id <= 24; ++id)
        EXPECT_EQ (model->getPropertyName (id), expected[id - 1]) << id;
    EXPECT_EQ (model->getPropertyName (0), "");
    EXPECT_EQ (model->getPropertyName (25), "");
}

struct SortCase
{
    int columnId;
    bool forwards;
    std::vector<const char*> values;   // inserted in this order
    std::vector<const char*> expected; // the sorted order; equal keys may come either way
};

class MediaTableSort : public MediaTableModelTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P (MediaTableSort, OrdersTheContainerByTheColumnsKey)
{
    const auto& c = GetParam();
    const auto property = model->getPropertyName (c.columnId);
    // add() writes the name last, so for the Name column the value has to be passed as the name;
    // given only in extra, it would be replaced by "n".
    for (auto* v : c.values)
        add (property == pn::name ? juce::String (v) : "n", values ({ { property, v } }));

    model->sortOrderChanged (c.columnId, c.forwards);

    const auto sorted = containerColumn (property);
    ASSERT_EQ (sorted.size(), (int) c.expected.size());
    // Rows that compare equal end in no defined order: compare by key.
    for (int i = 0; i < sorted.size(); ++i)
    {
        // Compared by the sort's own key: "128.90" may stand where "128.40" is expected, since
        // both count as 128.
        if (sortsAsNumber (property))
            EXPECT_EQ (getLeadingIntValue (sorted[i]), getLeadingIntValue (c.expected[(size_t) i])) << i;
        else
            EXPECT_EQ (compareIgnoringCase (sorted[i], c.expected[(size_t) i]), 0) << i << " " << sorted[i];
    }
}

// The expected lists hold keys rather than exact texts: "3/12" is listed as "3", and the spellings
// of "abba" as one. An empty year counts as 0 and comes before 1999, and a total time of -1 comes
// before the real lengths. Bitrate follows text order: 128, 320, 96.
INSTANTIATE_TEST_SUITE_P (
    Keys, MediaTableSort,
    ::testing::Values (
        SortCase { bpmColumn, true, { "120.00", "99.50", "128.90", "127.99", "128.40" }, { "99.50", "120.00", "127.99", "128.40", "128.40" } },
        SortCase { bpmColumn, false, { "99.50", "120.00" }, { "120.00", "99.50" } },
        SortCase { nameColumn, true, { "Zappa", "abba", "ABBA", "Ab", "Abba", "" }, { "", "Ab", "abba", "abba", "abba", "Zappa" } },
        SortCase { nameColumn, false, { "", "abba", "Zappa" }, { "Zappa", "abba", "" } },
        SortCase { yearColumn, true, { "1999", "" }, { "", "1999" } },
        SortCase { yearColumn, false, { "", "1999" }, { "1999", "" } },
        SortCase { trackColumn, true, { "10", "3/12", "2" }, { "2", "3", "10" } },
        SortCase { bitrateColumn, true, { "96", "128", "320" }, { "128", "320", "96" } },
        SortCase { totalTimeColumn, true, { "300000", "61000", "-1" }, { "-1", "61000", "300000" } },
        SortCase { stateColumn, false, { "0", "3", "1" }, { "3", "1", "0" } }));

TEST_F (MediaTableModelTest, SortingWhileFilteredOrdersBothListsAndClearingKeepsTheOrder)
{
    // The genre is the word after the space, so the search for "house" hides just "b techno".
    for (auto* name : { "d house", "b techno", "c house", "a house" })
        add (name, values ({ { pn::genre, juce::String (name).fromFirstOccurrenceOf (" ", false, false) } }));

    model->searchFilterChanged ("house", all);
    ASSERT_EQ (column (pn::name), (juce::StringArray { "d house", "c house", "a house" }));

    // Sorts the hidden media as well: once the search is cleared, "b techno" must appear in its
    // sorted place without another sort.
    model->sortOrderChanged (nameColumn, true);
    EXPECT_EQ (column (pn::name), (juce::StringArray { "a house", "c house", "d house" }));

    model->searchFilterChanged ({}, all);
    EXPECT_EQ (column (pn::name), (juce::StringArray { "a house", "b techno", "c house", "d house" }));
}

//==============================================================================
struct FilterCase
{
    const char* text;
    int criterion;
    std::vector<const char*> shown; // names
};

class MediaTableFilter : public MediaTableModelTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P (MediaTableFilter, ShowsTheMediaTheSearchMatches)
{
    // The artists differ in their spacing on purpose: "DJ Koze" has one space and "dj  kicks" two,
    // which tells a search for the whole text from a search by words.
    add ("Deep One", values ({ { pn::bpm, "120.00" }, { pn::genre, "House" }, { pn::artist, "DJ Koze" } }));
    add ("Twelve", values ({ { pn::bpm, "124.00" }, { pn::genre, "Techno" }, { pn::artist, "dj  kicks" } }));
    add ("Other", values ({ { pn::genre, "Ambient" }, { pn::artist, "Eno" }, { pn::album, "Music  for Airports" } }));

    const auto& c = GetParam();
    model->searchFilterChanged (c.text, c.criterion);

    juce::StringArray expected;
    for (auto* n : c.shown)
        expected.add (n);
    EXPECT_EQ (column (pn::name), expected) << "\"" << c.text << "\"";
    EXPECT_EQ (model->getNumRows(), model->numFilteredMedias());
}

// Under "All" the text is split into words, and each must occur in some searched property: "12
// house" fits BPM 120.00 with genre House. Under a single criterion the text is searched whole, so
// "dj k" misses "dj  kicks" with its two spaces. A text of spaces has no words and is searched as
// it stands, so two spaces find "dj  kicks" and "Music  for Airports". Criterion 99 does not exist
// and shows nothing.
INSTANTIATE_TEST_SUITE_P (
    Rules, MediaTableFilter,
    ::testing::Values (FilterCase { "12 house", all, { "Deep One" } },
                       FilterCase { "12", all, { "Deep One", "Twelve" } },
                       FilterCase { "HOUSE  12", all, { "Deep One" } },
                       FilterCase { "dj k", byArtist, { "Deep One" } },
                       FilterCase { "dj k", all, { "Deep One", "Twelve" } },
                       FilterCase { "  ", all, { "Twelve", "Other" } },
                       FilterCase { " ", byArtist, { "Deep One", "Twelve" } },
                       FilterCase { "zzz", all, {} },
                       FilterCase { "techno", 5, { "Twelve" } },
                       FilterCase { "techno", 2, {} },
                       FilterCase { "techno", 99, {} }));

TEST_F (MediaTableModelTest, TypingFurtherNarrowsGoingBackOrOneCharacterRebuilds)
{
    add ("ab one");
    add ("abc two");
    model->searchFilterChanged ("ab", 2);
    ASSERT_EQ (model->getNumRows(), 2);

    // Added while filtered: not shown until the search is applied again.
    add ("abc late");
    EXPECT_EQ (model->getNumRows(), 2);
    EXPECT_EQ (model->getNumElements(), 3);

    model->searchFilterChanged ("abc", 2); // narrows the current rows only
    // "abc late" fits this text too; its absence proves that a longer text looks only at the rows
    // already shown.
    EXPECT_EQ (column (pn::name), (juce::StringArray { "abc two" }));

    model->searchFilterChanged ("ab", 2); // shorter: rebuilt from the container
    EXPECT_EQ (column (pn::name), (juce::StringArray { "ab one", "abc two", "abc late" }));

    add ("b new");
    model->searchFilterChanged ("b", 2); // one character: rebuilt
    EXPECT_EQ (column (pn::name), (juce::StringArray { "ab one", "abc two", "abc late", "b new" }));

    // Each row is in the filter once, and its flag says so.
    for (int row = 0; row < model->getNumRows(); ++row)
        EXPECT_TRUE (model->element (row)->isInFilter());

    model->searchFilterChanged ({}, 2);
    EXPECT_FALSE (model->isFiltered());
    EXPECT_EQ (model->getNumRows(), 4);
    // Clearing the search must also reset the flag of each medium, not just refill the rows.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (model->unfilteredElement (i)->isInFilter());
}

//==============================================================================
/** The search rule written plainly: each value read from a snapshot of the medium's
    map and searched with `juce::String::containsIgnoreCase`. */
bool plainlyDisplayed (const MediaReference& media, const juce::String& text, int criterion)
{
    if (text.isEmpty())
        return true;

    const auto& criteria = getFilterCriterias();
    const auto map = media.getMediaProps()->getMediaPropertiesArray();

    // The criterion counts from 1 and the array from 0. One past the end reads as an empty name,
    // and an absent property as an empty value, neither of which contains a text, so such a
    // criterion shows nothing.
    if (criterion != all)
        return map[criteria[criterion - 1]].containsIgnoreCase (text);

    juce::StringArray words;
    words.addTokens (text, " \t\r\n", "");
    // Two separators in a row, as in "HOUSE  12", leave an empty token, which is dropped.
    words.removeEmptyStrings();
    // Text made of separators alone leaves no words, so it is searched for as it was typed.
    if (words.isEmpty())
        words.add (text);

    for (const auto& word : words)
    {
        bool found = false;
        // Starts at 1, because entry 0 is "All" and names no property.
        for (int i = 1; i < criteria.size() && ! found; ++i)
            found = map[criteria[i]].containsIgnoreCase (word);
        if (! found)
            return false;
    }
    return true;
}

/** Sets the character-type locale for a scope: case mapping beyond ASCII differs
    between "C" and "C.UTF-8", and the search must follow the one in force. */
class ScopedCharacterLocale
{
public:
    // Called with a null name, setlocale() only reports the current locale. The result is copied
    // at once, because the next call may overwrite the text it points to.
    explicit ScopedCharacterLocale (const char* name) : previous (std::setlocale (LC_CTYPE, nullptr))
    {
        // A locale that is not installed gives null and changes nothing, so callers check applied
        // and skip their test.
        applied = std::setlocale (LC_CTYPE, name) != nullptr;
    }
    ~ScopedCharacterLocale() { std::setlocale (LC_CTYPE, previous.c_str()); }
    bool applied = false;

private:
    std::string previous;
};

constexpr const char* searchLocales[] = { "C", "C.UTF-8" };

class MediaTableSearchReference : public MediaTableModelTest
{
protected:
    void SetUp() override
    {
        MediaTableModelTest::SetUp();
        // A juce::String made straight from a char pointer expects ASCII, so the texts with other
        // characters go through fromUTF8().
        const auto u = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
        // The values pair letters whose case mapping is awkward or goes beyond ASCII, such as ß,
        // ſ, İ and Ω, with plain ones. The order matters: a later test expects "x" at index 6.
        add (u ("Café del Mar"), values ({ { pn::artist, u ("ÉLAN") }, { pn::album, u ("Straße") }, { pn::genre, "Deep House" },
                                          { pn::year, "2007" }, { pn::bpm, "124.00" }, { pn::producer, u ("Ünal") } }));
        add ("STRASSE", values ({ { pn::artist, u ("élan vital") }, { pn::album, u ("ſtraße") }, { pn::genre, "house" }, { pn::year, "1999" } }));
        add (u ("Tëst"), values ({ { pn::artist, u ("Ω Omega") }, { pn::album, u ("ωmega") }, { pn::genre, "Techno" }, { pn::producer, u ("İstanbul") } }));
        add (u ("emoji 🎧 mix"), values ({ { pn::artist, "dj  kicks" }, { pn::comments, "house" } })); // comments are not searched
        // Puts 400 characters full of near repeats ahead of the match, so a search that stops
        // early would miss it.
        add (juce::String::repeatedString ("abc ", 100) + "needle", values ({ { pn::artist, "aab" } }));
        add ("ababab", values ({ { pn::artist, "aaab" }, { pn::bpm, "90.00" } }));
        add ("x");
        add ("Track 12 (Original Mix)", values ({ { pn::artist, "Artist 12" }, { pn::album, "Album 7" }, { pn::year, "2012" } }));
        add ("tab\there", values ({ { pn::genre, "Dub" } }));
    }

    /** The rows that the plain rule shows, in the container's order, by name. */
    juce::StringArray expectedRows (const juce::String& text, int criterion) const
    {
        juce::StringArray names;
        for (int i = 0; i < model->getNumElements(); ++i)
            if (auto* media = model->unfilteredElement (i); plainlyDisplayed (*media, text, criterion))
                names.add (media->getPropertyValue (pn::name));
        return names;
    }

    static std::vector<juce::String> texts()
    {
        const auto u = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
        // "mix)artist" and "mix)\nartist" would match the "Track 12" medium if its name and artist
        // were joined into one text. Under "All" the newline separates two words, and both are
        // found there; under "Name" the whole text is sought and nothing matches.
        return { " ", "  ", "\t", u ("é"), u ("É"), u ("café"), u ("CAFÉ"), "strasse", u ("straße"), u ("STRAẞE"), u ("ſ"), "s", "S",
                 u ("ω"), u ("Ω"), "i", "I", u ("İ"), u ("ı"), u ("🎧"), "aab", "abab", "ab ab", "c needle", "NEEDLE", "12 house",
                 "house 12", "HOUSE", u ("tëst"), u ("TËST"), "dj  k", "dj k", "x", "zzz", "2007 deep", "124", "90.00",
                 u ("ünal"), u ("ÜNAL"), "artist 12 track 1", "tab\there", "b\th", "mix)", "(", ".", "0",
                 "mix)artist", "mix)\nartist", "\n", "ann\nother", "12\n" }; // values are not searched as one text
    }
};

TEST_F (MediaTableSearchReference, EveryTextAndCriterionShowsThePlainRulesRows)
{
    for (auto* locale : searchLocales)
    {
        const ScopedCharacterLocale inForce (locale);
        if (! inForce.applied)
            continue;

        // Runs one step past the eight criteria, to 9, where both the model and the plain rule
        // must show no rows.
        for (int criterion = 1; criterion <= getFilterCriterias().size() + 1; ++criterion)
        {
            for (const auto& text : texts())
            {
                model->searchFilterChanged ({}, criterion); // rebuilt, not narrowed
                model->searchFilterChanged (text, criterion);
                EXPECT_EQ (column (pn::name), expectedRows (text, criterion))
                    << "\"" << text << "\", criterion " << criterion << ", " << locale;
                EXPECT_EQ (model->getNumRows(), model->numFilteredMedias());
            }
        }
    }
}

TEST_F (MediaTableSearchReference, TypingEachTextACharacterAtATimeShowsThePlainRulesRowsAtEachStep)
{
    for (auto* locale : searchLocales)
    {
        const ScopedCharacterLocale inForce (locale);
        if (! inForce.applied)
            continue;

        // 2 is "Name" and 4 is "Album", so the words rule and the whole-text rule are both
        // covered.
        for (int criterion : { all, byArtist, 2, 4 })
        {
            for (const auto& text : texts())
            {
                model->searchFilterChanged ({}, criterion);
                // juce counts whole characters here, not bytes, so a step never cuts an accented
                // letter or the emoji in half.
                for (int length = 1; length <= text.length(); ++length)
                {
                    const auto typed = text.substring (0, length);
                    model->searchFilterChanged (typed, criterion);
                    EXPECT_EQ (column (pn::name), expectedRows (typed, criterion))
                        << "\"" << typed << "\", criterion " << criterion << ", " << locale;

                    for (int row = 0; row < model->getNumRows(); ++row)
                        EXPECT_TRUE (model->element (row)->isInFilter());
                }

                // Rows a narrowing hid are in the filter no more.
                for (int i = 0; i < model->getNumElements(); ++i)
                {
                    auto* media = model->unfilteredElement (i);
                    // Looks at the whole container rather than the rows, since a flag left set on
                    // a hidden medium would not show up in column().
                    EXPECT_EQ (media->isInFilter(), plainlyDisplayed (*media, text, criterion)) << "\"" << text << "\", " << locale;
                }
            }
        }
    }
}

TEST (MediaTableSearchLocale, TheUnicodeLocaleUpperCasesBeyondAscii)
{
    // Without it the reference cases above would not reach the non-ASCII mapping.
    const ScopedCharacterLocale inForce ("C.UTF-8");
    if (! inForce.applied)
        GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_TRUE (juce::String::fromUTF8 ("caf\xc3\xa9").containsIgnoreCase (juce::String::fromUTF8 ("CAF\xc3\x89")));
}

TEST_F (MediaTableSearchReference, AnEditedValueIsFoundByTheNextSearchAndTheOldOneNoMore)
{
    // The searched properties are the criteria after "All".
    const auto& criteria = getFilterCriterias();
    // The model's search and the filter choices have to cover the same properties in the same
    // order; "All" is left out because it is no property.
    EXPECT_EQ (MediaProperties::getSearchedPropertyNames(), juce::StringArray (criteria.strings.begin() + 1, criteria.size() - 1));

    auto* media = model->unfilteredElement (6); // "x"
    ASSERT_EQ (media->getPropertyValue (pn::name), "x");
    ASSERT_TRUE (media->setPropertyValue (pn::genre, "Zydeco"));
    // The value itself contains a newline, so a search must not take it for the end of one value
    // and the start of another.
    ASSERT_TRUE (media->setPropertyValue (pn::producer, "Ann\nOther"));

    for (const char* text : { "zydeco", "zydeco x", "ann", "other", "ann other", "x ANN" })
    {
        model->searchFilterChanged ({}, all);
        model->searchFilterChanged (text, all);
        EXPECT_EQ (column (pn::name), expectedRows (text, all)) << text;
        EXPECT_EQ (model->getNumRows(), 1) << text;
    }

    // Replacing the value must also renew what the search reads: the old word may no longer match,
    // and the new one must.
    ASSERT_TRUE (media->setPropertyValue (pn::genre, "Polka"));
    model->searchFilterChanged ({}, all);
    model->searchFilterChanged ("zydeco", all);
    EXPECT_EQ (model->getNumRows(), 0);
    model->searchFilterChanged ("polka", all);
    EXPECT_EQ (column (pn::name), (juce::StringArray { "x" }));
}

TEST_F (MediaTableModelTest, MediaDeletedWhileFilteredLeaveBothListsAndTheFilterOutlivesAClose)
{
    const auto a = add ("house a");
    add ("house b");
    add ("techno");
    model->searchFilterChanged ("house", 2);
    ASSERT_EQ (model->getNumRows(), 2);

    collection->removeMedias (test::idList ({ a }));
    EXPECT_EQ (column (pn::name), (juce::StringArray { "house b" }));
    // One of three media is gone from the container, and one of two from the rows.
    EXPECT_EQ (model->getNumElements(), 2);

    collection->sendListenerSessionClosed();
    EXPECT_EQ (model->getNumRows(), 0);
    // Closing the session empties the rows but leaves the search text in force.
    EXPECT_EQ (model->getFilterString(), "house");
}

//==============================================================================
TEST_F (MediaTableModelTest, FooterCountsTheRowsAfterTheTranslatedName)
{
    EXPECT_EQ (model->getFriendlyProperties(), "Collection");
    add ("one");
    EXPECT_EQ (model->getFriendlyProperties(), "Collection (1 media)");
    add ("two");
    add ("three");
    EXPECT_EQ (model->getFriendlyProperties(), "Collection (3 medias)");
    // The footer counts the rows shown, not the container, so three media with one match read as
    // "1 media".
    model->searchFilterChanged ("two", 2);
    EXPECT_EQ (model->getFriendlyProperties(), "Collection (1 media)");
}

TEST_F (MediaTableModelTest, ListenersAreToldFromTheLastToTheFirstAndMayLeaveDuringTheCall)
{
    std::vector<RecordingTableListener*> order;
    std::vector<std::unique_ptr<RecordingTableListener>> listeners;
    for (int i = 0; i < 4; ++i)
        listeners.push_back (std::make_unique<RecordingTableListener> (order));

    std::vector<RecordingTableListener*> byAddress;
    for (auto& l : listeners)
    {
        model->addListener (l.get());
        // Adding a listener twice must not make it hear a change twice, and a null pointer must be
        // ignored.
        model->addListener (l.get()); // no duplicate
        byAddress.push_back (l.get());
    }
    model->addListener (nullptr);
    // Listeners are called by descending address, not by the order in which they were added, so
    // the expected order is worked out from the sorted pointers.
    std::sort (byAddress.begin(), byAddress.end());

    // The highest-address listener removes itself and the lowest one when called.
    byAddress.back()->onCall = [&] (MediaTableModel* m)
    {
        // Index 3 is called first and removes itself and index 0. Indices 2 and 1 must still get
        // their call, and index 0 must not, as it left before its turn.
        m->removeListener (byAddress.back());
        m->removeListener (byAddress.front());
    };

    model->sendListenerContentChanged();
    // None skipped, none called twice.
    EXPECT_EQ (order, (std::vector<RecordingTableListener*> { byAddress[3], byAddress[2], byAddress[1] }));

    order.clear();
    model->searchFilterChanged ("x", 2); // a search tells them too
    EXPECT_EQ (order, (std::vector<RecordingTableListener*> { byAddress[2], byAddress[1] }));

    // The listeners die with this test, so the model must not keep pointers to them. Two have
    // already been removed, and removing them again does nothing.
    for (auto& l : listeners)
        model->removeListener (l.get());
}

TEST_F (MediaTableModelTest, TheSameFontSchedulesNoRefreshAnotherOneTellsTheListeners)
{
    std::vector<RecordingTableListener*> order;
    RecordingTableListener listener (order);
    // Messages posted by the set-up are delivered before the listener is added, or they would be
    // counted as refreshes of the font.
    EXPECT_TRUE (orvatest::deliverPosted()) << "the set-up's library changes delivered";
    model->addListener (&listener);
    const auto original = model->getFont();

    model->setFont (original);
    EXPECT_TRUE (orvatest::deliverPosted()) << "the posted messages delivered";
    EXPECT_TRUE (order.empty());

    model->setFont (juce::Font (20.0f, juce::Font::bold));
    EXPECT_TRUE (orvatest::deliverPosted()) << "the posted messages delivered";
    // The refresh is posted rather than sent at once, so the count is right only after the
    // messages have been delivered.
    EXPECT_EQ (order.size(), 1u);

    model->setFont (original);
    // Putting the font back posts another refresh. The loop runs for 60 ms to let it arrive while
    // the listener is still registered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    model->removeListener (&listener);
}

TEST_F (MediaTableModelTest, AutoSizeMeasuresTheRawValuesAndTotalTimeSumsTheRows)
{
    // With no rows the width is the floor of 32 pixels plus 8 of padding: 40.
    EXPECT_EQ (model->getColumnAutoSizeWidth (nameColumn), 40);
    EXPECT_EQ (model->getTotalTime(), 0);

    const juce::String longName ("A rather long track name (Extended Club Mix)");
    add ("x", values ({ { pn::totalTime, "61000" }, { pn::genre, "Dub" } }));
    add (longName, values ({ { pn::totalTime, "200500.7" }, { pn::genre, "House" } }));

    const auto& font = model->getFont();
    EXPECT_EQ (model->getColumnAutoSizeWidth (nameColumn), juce::jmax (32, font.getStringWidth (longName)) + 8);
    EXPECT_EQ (model->getColumnAutoSizeWidth (genreColumn), juce::jmax (32, font.getStringWidth ("House")) + 8);
    // The raw milliseconds are measured, not the length shown.
    EXPECT_EQ (model->getColumnAutoSizeWidth (totalTimeColumn), juce::jmax (32, font.getStringWidth ("200500.7")) + 8);
    // Each length is cut to its leading integer before adding, so "200500.7" counts as 200500 and
    // the sum is 261500.
    EXPECT_EQ (model->getTotalTime(), 61000 + 200500);

    model->searchFilterChanged ("dub", all);
    EXPECT_EQ (model->getTotalTime(), 61000);
    // Just "x" is still shown, and it is narrower than the floor: widths are measured over the
    // rows, not the container.
    EXPECT_EQ (model->getColumnAutoSizeWidth (nameColumn), 40);
}

TEST (MediaTableModel, DatesAreLocalTimeAndZeroIsEmpty)
{
    // juce counts months from 0, so 2 is March. Building the time as local makes the expected text
    // hold in any time zone.
    const juce::Time local (2024, 2, 5, 14, 7, 30, 0, true); // 5 March 2024, 14:07:30 local
    // Month, day and two-digit year, then hours and minutes; the 30 seconds are dropped.
    EXPECT_EQ (MediaTableModel::getDateFromMs (local.toMilliseconds()), "03/05/24-14:07");
    EXPECT_EQ (MediaTableModel::getDateFromMs (0), "");
}

TEST (MediaTableModel, SearchCriteriaOfTheBrowser)
{
    // The positions matter as much as the names, because searches pass the criterion as a number:
    // 5 means "Genre" only while it stays fifth.
    EXPECT_EQ (getFilterCriterias(), (juce::StringArray { "All", "Name", "Artist", "Album", "Genre", "Year", "BPM", "Producer" }));
}
