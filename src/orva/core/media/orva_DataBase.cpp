/*
 * Loads and saves track and playlist data as XML. load() tries a .tlx file as the Collection form
 * with load1 and otherwise, or when that refuses, reads a property list with load2; both fill
 * plain string arrays and leave the library alone. The writers go the other way, from the live
 * collection and playlists manager: one builds text and swaps a finished file into place, the
 * other builds an XML tree. Property names lose their spaces as attributes and regain them on
 * loading, and locations are escaped on writing and decoded on reading.
 */
#include "orva/core/media/orva_DataBase.h"

#include <optional>
#include <string>
#include <unordered_map>

#include "orva/core/media/orva_ITunesHelper.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"
#include "orva/utility/orva_SafeXmlDocument.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
    constexpr const char* crlf = "\r\n";
    const juce::String iTunesLibraryFileName { "iTunes Music Library.xml" };

    // The ampersand, the double quote and the angle brackets are absent from the list, so they get
    // escaped. The c > 0 test is needed because strchr also finds the terminating zero of the
    // list.
    bool isWrittenAsItself (juce::juce_wchar c) noexcept
    {
        static constexpr const char* punctuation = " .,;:-()_+=?!'#@[]/\\*%~{}";

        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c > 0 && c < 128 && std::strchr (punctuation, (int) c) != nullptr);
    }

    // Output is plain ASCII, as any other character becomes a decimal reference: R&B "é" gives
    // R&#38;B &quot;&#233;&quot;. Attribute values need escapeLineEnds, since an XML parser may
    // turn a raw line break in an attribute into a space, while &#10; survives.
    void appendEscaped (std::string& out, const juce::String& text, bool escapeLineEnds)
    {
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
        {
            const auto c = t.getAndAdvance();

            if (isWrittenAsItself (c))
                out += (char) c;
            else if (c == '"')
                out += "&quot;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if ((c == '\n' || c == '\r') && ! escapeLineEnds)
                out += (char) c;
            else
                (out += "&#") += std::to_string ((juce::uint32) c) += ';';
        }
    }

    // For n of 0 or more: 7 gives 1, and 250 shrinks to 25 and then 2, giving 3.
    int numDecimalDigits (int n) noexcept
    {
        int digits = 1;

        for (; n >= 10; n /= 10)
            ++digits;

        return digits;
    }

    /** The collection's property names, standard table then extended, in table order. */
    juce::StringArray collectionPropertyNames()
    {
        juce::StringArray names;

        if (auto* manager = OrvaMediaPropertiesManager::getInstance())
        {
            names.addArray (manager->getStandardPropertiesArray());
            names.addArray (manager->getExtendedPropertiesArray());
        }

        return names;
    }

    /** The values of one medium in table order, from one snapshot of its set. */
    class TableOrderValues
    {
    public:
        explicit TableOrderValues (const juce::StringArray& tableNames) : names (tableNames), values ((size_t) tableNames.size())
        {
            for (int i = 0; i < names.size(); ++i)
                indexOfName.emplace (names[i], i);
        }

        // Clearing first keeps a property this medium lacks from showing the previous medium's
        // text. Going through the stored keys once costs one hash look-up per key instead of a
        // search per column.
        void take (const MediaProperties& medium)
        {
            for (auto& v : values)
                v.clear();

            const auto snapshot = medium.getMediaPropertiesArray();
            auto& keys = snapshot.getAllKeys();
            auto& texts = snapshot.getAllValues();

            // A set stores names spelled exactly as in the tables.
            for (int i = 0; i < keys.size(); ++i)
            {
                const auto found = indexOfName.find (keys[i]);

                // Names outside the tables are passed over, so the writers leave them out.
                if (found != indexOfName.end())
                    values[(size_t) found->second] = texts[i];
            }
        }

        const juce::String& operator[] (int index) const { return values[(size_t) index]; }

    private:
        // A reference, not a copy: the name list must outlive this object, as it does in both
        // writers.
        const juce::StringArray& names;
        std::unordered_map<juce::String, int> indexOfName;
        std::vector<juce::String> values;
    };

    /** A decoded location, or nothing (and a trace) when its escapes yield a NUL. */
    std::optional<juce::String> decodeLocation (const juce::String& value, const juce::File& file)
    {
        bool yieldedZeroByte = false;
        const auto decoded = ITunesHelper::removeITunesEscapeChars (value, &yieldedZeroByte);

        // A zero character would end the string early and leave a shortened path, so the caller is
        // told to drop the track.
        if (yieldedZeroByte)
        {
            trace::traceWarning ("A track of " + file.getFullPathName()
                                     + " was skipped: its location holds a NUL escape: " + value,
                                 TRACE_LOCATION);
            return std::nullopt;
        }

        return ITunesHelper::stripLocationPrefix (decoded);
    }

    // Two steps lead from one key to the next in a property list, where keys and values alternate.
    // Running out of siblings, or starting from null, gives null.
    juce::XmlElement* nthNextElement (const juce::XmlElement* element, int steps)
    {
        auto* e = const_cast<juce::XmlElement*> (element);

        for (int i = 0; i < steps && e != nullptr; ++i)
            e = nextElementSibling (e);

        return e;
    }

    juce::String textOfFirstChildWithTag (const juce::XmlElement& parent, juce::StringRef tag)
    {
        auto* child = firstChildElementWithTag (&parent, tag);
        return child != nullptr ? child->getAllSubText() : juce::String();
    }

    /** The text of the item's second child element, when it has one. */
    juce::XmlElement* secondChildElement (const juce::XmlElement& item)
    {
        return nextElementSibling (firstChildElementOf (&item));
    }

    // The text is passed unescaped, because XmlElement escapes it when the tree is written;
    // escaping it here would do so twice.
    void addTextChild (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
    {
        parent.createNewChildElement (tag)->addTextElement (text);
    }
} // namespace

void escapeIllegalXmlChars (juce::OutputStream& out, const juce::String& text, bool escapeLineEnds)
{
    std::string bytes;
    appendEscaped (bytes, text, escapeLineEnds);
    out.write (bytes.data(), bytes.size());
}

//==============================================================================
DataBase::DataBase (const juce::String& pathToUse) : path (pathToUse)
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        groupsManager = collection->getGroupsManager();
        playlistsManager = collection->getPlaylistsManager();
    }
}

DataBase::~DataBase() = default;

// Holds just the names that contain a space: "Track ID" maps to "TrackID", while "Name" has no
// entry. Whoever uses the map or its inverse must fall back to the name itself, as load1 does.
juce::StringPairArray DataBase::getXmlProperties() const
{
    juce::StringPairArray map (true);

    for (auto& name : collectionPropertyNames())
        if (name.containsChar (' '))
            map.set (name, name.removeCharacters (" "));

    return map;
}

// Turns the map round for reading, so "TrackID" leads back to "Track ID".
juce::StringPairArray DataBase::getTarskProperties() const
{
    const auto forward = getXmlProperties();
    juce::StringPairArray inverse (true);

    for (auto& name : forward.getAllKeys())
        inverse.set (forward[name], name);

    return inverse;
}

//==============================================================================
bool DataBase::save (const juce::String& pathToWrite) { return writeToTarskXml2 (pathToWrite); }

// Builds the text in a buffer, writes it to a sibling file and puts that in the target's place at
// the end. A failure on the way deletes the sibling and leaves an existing target as it was.
bool DataBase::writeToTarskXml2 (const juce::String& pathToWrite)
{
    const juce::File target (pathToWrite);

    // The directory has to be writable as well as the target, because the sibling file is created
    // there.
    if (pathToWrite.isEmpty() || target.isDirectory() || ! target.hasWriteAccess()
        || ! target.getParentDirectory().hasWriteAccess())
        return false;

    // Always a sibling, even for a new target: only the final rename touches the target.
    const auto sibling = target.getSiblingFile (target.getFileName() + ".saving").getNonexistentSibling (false);
    auto* collection = OrvaMediaLibrary::getInstance();
    bool written = false;

    {
        // The enclosing block closes the stream before the file is moved over the target.
        juce::FileOutputStream out (sibling, 32768);

        // Without a collection the save is refused here, so an empty session cannot replace an
        // existing one.
        if (! out.openedOk() || collection == nullptr)
        {
            sibling.deleteFile();
            return false;
        }

        std::string text;
        text.reserve (32768);
        text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        ((((text += crlf) += crlf) += crlf) += "<Collection>") += crlf;
        text += "  <Tracks>";

        const auto names = collectionPropertyNames();
        // Entry n belongs to names[n]. Attribute names cannot hold spaces, and stripping them once
        // here saves doing it again for each track.
        juce::StringArray attributeNames;

        for (auto& name : names)
            attributeNames.add (name.removeCharacters (" "));

        TableOrderValues values (names);
        const auto locationIndex = names.indexOf (PropertyNames::location);
        const auto count = collection->getMediaCount();

        // A track's tag is its position counted from 1; load1 goes by the attributes and ignores
        // the tag.
        for (int i = 0; i < count; ++i)
        {
            auto* medium = collection->getMediaPropertiesWithIndex (i);

            if (medium == nullptr) // removed while writing
                break;

            values.take (*medium);
            ((text += crlf) += "    <") += std::to_string (i + 1);
            int counter = 0;

            for (int n = 0; n < names.size(); ++n)
            {
                // A location gets two layers: iTunes escapes here, undone by decodeLocation, and
                // XML escapes below, undone by the parser.
                const auto value = n == locationIndex ? ITunesHelper::addITunesEscapeChars (values[n]) : values[n];

                // Empty values are left out, so on loading such a property is absent rather than
                // empty.
                if (value.isEmpty())
                    continue;

                // Starts a new line once the attributes since the last break pass 60 characters,
                // counted before escaping. Name="Blue" adds 4 + 4 + 4: the value, the name, then
                // the space, equals sign and two quotes. For i = 12 the new line begins with 6 + 2
                // - 1 = 7 spaces.
                if (counter > 60)
                {
                    (text += crlf) += std::string ((size_t) (6 + numDecimalDigits (i) - 1), ' ');
                    counter = 0;
                }

                ((text += ' ') += attributeNames[n].toStdString()) += "=\"";
                appendEscaped (text, value, true);
                text += '"';
                counter += value.length() + attributeNames[n].length() + 4;
            }

            text += "/>";

            // Passing the buffer on at 32 KB keeps it small for a large collection; what remains
            // goes out after the playlists.
            if (text.size() >= 32768)
            {
                out.write (text.data(), text.size());
                text.clear();
            }
        }

        (((text += crlf) += "  </Tracks>") += crlf) += "  <Playlists>";
        text += crlf;

        if (playlistsManager != nullptr)
        {
            for (int p = 0; p < playlistsManager->getNumberOfPlaylists(); ++p)
            {
                auto* playlist = playlistsManager->getMediaPlaylist (p);

                if (playlist == nullptr)
                    continue;

                ((text += "    <Playlist") += std::to_string (p + 1)) += " Name=\"";
                appendEscaped (text, playlist->getPlaylistName(), true);
                text += '"';

                // Ids 5 and 9 become 1="5" 2="9". load1 takes the attribute values in order, so
                // Name has to stay in front of them.
                for (int k = 0; k < playlist->getTrackCount(); ++k)
                    ((((text += ' ') += std::to_string (k + 1)) += "=\"") += std::to_string (playlist->getMediaId (k))) += '"';

                (text += "/>") += crlf;
            }
        }

        (((((text += "  </Playlists>") += crlf) += "</Collection>") += crlf));

        out.write (text.data(), text.size());
        out.flush(); // to the disk (fsync), before the rename makes it the session
        // A failed write, such as on a full disk, leaves this false, and the sibling is then
        // deleted instead of moved.
        written = out.getStatus().wasOk();
    }

    if (! written || ! sibling.replaceFileIn (target))
    {
        sibling.deleteFile();
        return false;
    }

    return true;
}

//==============================================================================
bool DataBase::load()
{
    const juce::File file (path);

    if (! file.existsAsFile())
        return false;

    // Capitalised names (FAT media) are still the own form.
    if (file.getFileExtension().equalsIgnoreCase (".tlx") && load1 (file))
        return true;

    // Also reached by a .tlx file that load1 refused. Of load2's answers 0, 1 and 2, just 1 counts
    // as loaded.
    return load2 (file) == 1;
}

// Both refusals come before a member is changed, so load() can go on to load2 as if this had not
// run.
bool DataBase::load1 (const juce::File& file)
{
    const auto root = SafeXmlDocument::parse (file);

    if (root == nullptr || firstChildElementOf (root.get()) == nullptr || root->getTagName() != "Collection")
        return false;

    auto* trackList = root->getChildByName ("Tracks");

    if (trackList == nullptr)
        return false;

    tracks = std::make_unique<juce::OwnedArray<juce::StringPairArray>>();
    // This form carries no groups; the array is created but stays empty.
    groups = std::make_unique<juce::OwnedArray<juce::StringArray>>();

    // Attribute names are pooled identifiers: one look-up per distinct name.
    const auto tarskProperties = getTarskProperties();
    // Keyed by the address of the pooled text, not by its characters, so a look-up compares no
    // strings. The addresses stay good while `root` holds the names.
    std::unordered_map<const char*, juce::String> propertyNameOf;

    for (auto* element = firstChildElementOf (trackList); element != nullptr; element = nextElementSibling (element))
    {
        auto map = std::make_unique<juce::StringPairArray> (true);
        bool keep = true;

        for (int a = 0; a < element->getNumAttributes(); ++a)
        {
            const auto& attributeName = element->getAttributeName (a);
            auto known = propertyNameOf.find (attributeName.toRawUTF8());

            if (known == propertyNameOf.end())
                known = propertyNameOf.emplace (attributeName.toRawUTF8(),
                                                tarskProperties.getValue (attributeName, attributeName)).first;

            const auto& name = known->second;
            auto value = element->getAttributeValue (a);

            if (name == PropertyNames::location)
            {
                const auto location = decodeLocation (value, file);

                if (! location.has_value())
                {
                    // One bad location costs this track alone: its half-filled map is freed and
                    // the loop goes on with the next element.
                    keep = false;
                    break;
                }

                value = *location;
            }

            map->set (name, value);
        }

        if (keep)
            tracks->add (map.release());
    }

    // Playlists are optional; a file with tracks alone still counts as loaded.
    if (auto* playlistList = root->getChildByName ("Playlists"))
    {
        for (auto* element = firstChildElementOf (playlistList); element != nullptr; element = nextElementSibling (element))
        {
            // Gives the layout load2 also produces: the name at index 0, then the ids. The import
            // thread reads its lists that way.
            auto* list = playlists.add (new juce::StringArray());

            for (int a = 0; a < element->getNumAttributes(); ++a)
                list->add (element->getAttributeValue (a));
        }
    }

    return true;
}

// Walks a property list by tag and position. Answers 1 when loaded, 2 when the root's first child
// element is missing or holds no dict, and 0 for other refusals. The checks up to the groups come
// before `tracks` is replaced.
int DataBase::load2 (const juce::File& file)
{
    if (! file.existsAsFile())
        return 0;

    const auto root = SafeXmlDocument::parse (file);

    if (root == nullptr)
        return 0;

    auto* top = firstChildElementOf (root.get());

    if (top == nullptr || firstChildElementWithTag (top, "dict") == nullptr)
        return 2;

    auto* playlistArray = firstChildElementWithTag (top, "array");

    if (playlistArray == nullptr)
        return 0;

    if (! isAnAcceptableFile() || root->getTagName() != "plist")
        return 0;

    juce::XmlElement* groupArray = nullptr;

    // Unless the path holds iTunes' own file name, a groups array is required. It is looked for
    // two elements after the playlists array, past the key that names it.
    if (! path.contains (iTunesLibraryFileName))
    {
        groups = std::make_unique<juce::OwnedArray<juce::StringArray>>();
        groupArray = nthNextElement (playlistArray, 2);

        if (groupArray == nullptr)
            return 0;
    }

    // Tracks: alternating key and dict, read by position.
    tracks = std::make_unique<juce::OwnedArray<juce::StringPairArray>>();
    auto* trackDict = firstChildElementWithTag (top, "dict");
    auto* track = firstChildElementWithTag (trackDict, "dict");
    // Half the child elements are keys: key, dict, key, dict makes 4 / 2 = 2 tracks. Starting at
    // the first dict, two steps then reach the next one.
    const auto numTracks = countChildElements (trackDict) / 2;

    for (int t = 0; t < numTracks && track != nullptr; ++t, track = nthNextElement (track, 2))
    {
        auto map = std::make_unique<juce::StringPairArray> (true);
        bool keep = true;
        auto* key = firstChildElementOf (track);
        auto* value = nextElementSibling (key);
        const auto numPairs = countChildElements (track) / 2;

        for (int p = 0; p < numPairs && key != nullptr && value != nullptr; ++p)
        {
            // A pair that does not begin with a key is skipped but still stepped over, so later
            // pairs stay aligned.
            if (key->getTagName() == "key")
            {
                const auto name = key->getAllSubText();
                const auto text = value->getAllSubText();
                map->set (name, text);

                if (name == PropertyNames::location)
                {
                    const auto location = decodeLocation (text, file);

                    if (! location.has_value())
                    {
                        keep = false;
                        break;
                    }

                    // Replaces the raw text stored above with the decoded path.
                    map->set (PropertyNames::location, *location);
                }
                else if (name == PropertyNames::dateAdded)
                {
                    // YYYY-MM-DDTHH:MM:SSZ becomes YYYY-MM-DD HH:MM: the T turns into a space, and
                    // the last four characters, the seconds with their colon and the Z, are
                    // dropped. The original text also stays under its own name.
                    map->set (PropertyNames::addTime, text.replaceCharacter ('T', ' ').dropLastCharacters (4));
                }
            }

            key = nthNextElement (key, 2);
            value = nthNextElement (value, 2);
        }

        if (keep)
            tracks->add (map.release());
    }

    // Playlists: name in the first "string", ids in the second child of each item.
    for (auto* dict = firstChildElementOf (playlistArray); dict != nullptr; dict = nextElementSibling (dict))
    {
        if (dict->getTagName() != "dict")
            continue;

        auto* list = playlists.add (new juce::StringArray());
        // Added even when the playlist has no name, since index 0 is the name's place and ids
        // start at 1.
        list->add (textOfFirstChildWithTag (*dict, "string"));

        if (auto* items = firstChildElementWithTag (dict, "array"))
            for (auto* item = firstChildElementOf (items); item != nullptr; item = nextElementSibling (item))
                if (auto* id = secondChildElement (*item))
                    list->add (id->getAllSubText());
    }

    for (auto* group = firstChildElementOf (groupArray); group != nullptr; group = nextElementSibling (group))
    {
        auto* items = firstChildElementWithTag (group, "array");

        if (items == nullptr)
            continue;

        auto* name = firstChildElementWithTag (group, "string");

        // A group without a name ends the reading of groups, and an item without an id ends its
        // own group, while a group without an array is merely passed over.
        if (name == nullptr)
            break;

        auto* list = groups->add (new juce::StringArray());
        list->add (name->getAllSubText());

        for (auto* item = firstChildElementOf (items); item != nullptr; item = nextElementSibling (item))
        {
            auto* id = secondChildElement (*item);

            if (id == nullptr)
                break;

            list->add (id->getAllSubText());
        }
    }

    return 1;
}

// Goes by the extension alone, with .xml and .orv in that exact spelling and .tlx in either case.
// load2 asks this before it reads tracks.
bool DataBase::isAnAcceptableFile() const
{
    const juce::File file (path);

    if (! file.existsAsFile())
        return false;

    const auto extension = file.getFileExtension();
    return extension == ".xml" || extension == ".orv" || extension.equalsIgnoreCase (".tlx");
}

//==============================================================================
bool DataBase::writeToITunesXml (const juce::String& pathToWrite, bool tracksOnly)
{
    static const juce::StringArray integerNames { "Track ID", "State", "Total Time", "Rating", "Counter",
                                                  "Track Number", "Year", "BPM" };
    static const juce::StringArray stringNames { "Name", "Artist", "Friendly Name", "Album", "Genre", "Comments",
                                                 "Last Played", "Remixed By", "Producer", "Label", "Key", "Grouping",
                                                 "PersistentID", "Location", "File Type", "Size", "Modification Time",
                                                 "Creation Time", "Sample Rate", "Channel Mode", "Extension", "Bitrate",
                                                 "Add Time" };
    // Picks the tag of a value element. A name in neither list is tagged "error", so a property
    // added to the collection's tables needs an entry here too. load2 takes values by position and
    // does not look at this tag.
    const auto typeOf = [] (const juce::String& name) -> juce::String
    {
        if (integerNames.contains (name))
            return "integer";

        return stringNames.contains (name) ? "string" : "error";
    };

    // The tree is built whole in memory before it is written. Its top dict alternates key and
    // value in the order load2 relies on: tracks dict, playlists array, groups array.
    juce::XmlElement root ("plist");
    root.setAttribute ("version", "1.0");
    auto* top = root.createNewChildElement ("dict");
    addTextChild (*top, "key", "Tracks");
    auto* trackDict = top->createNewChildElement ("dict");

    const auto names = collectionPropertyNames();
    TableOrderValues values (names);
    auto* collection = OrvaMediaLibrary::getInstance();
    // Without a collection the count is 0 and the tracks dict stays empty.
    const auto count = collection != nullptr ? collection->getMediaCount() : 0;

    for (int i = 0; i < count; ++i)
    {
        auto* medium = collection->getMediaPropertiesWithIndex (i);

        if (medium == nullptr)
            break;

        values.take (*medium);
        // The id is turned into a number and back, so a text without leading digits gives the key
        // 0.
        addTextChild (*trackDict, "key", juce::String (medium->getPropertyValue (PropertyNames::trackID).getIntValue()));
        auto* dict = trackDict->createNewChildElement ("dict");

        for (int n = 0; n < names.size(); ++n)
        {
            const auto value = names[n] == PropertyNames::location ? ITunesHelper::addITunesEscapeChars (values[n]) : values[n];

            if (value.isEmpty())
                continue;

            addTextChild (*dict, "key", names[n]);
            addTextChild (*dict, typeOf (names[n]), value);
        }
    }

    if (! tracksOnly)
    {
        addTextChild (*top, "key", "Playlists");
        auto* playlistArray = top->createNewChildElement ("array");

        for (int p = 0; playlistsManager != nullptr && p < playlistsManager->getNumberOfPlaylists(); ++p)
        {
            auto* playlist = playlistsManager->getMediaPlaylist (p);

            if (playlist == nullptr)
                continue;

            auto* dict = playlistArray->createNewChildElement ("dict");
            // load2 takes the first "string" child as the name and the first "array" child as the
            // items, so the name must remain the first string here.
            addTextChild (*dict, "key", "Name");
            addTextChild (*dict, "string", playlist->getPlaylistName());
            addTextChild (*dict, "key", "Playlist Items");
            auto* items = dict->createNewChildElement ("array");

            for (int k = 0; k < playlist->getTrackCount(); ++k)
            {
                // The key comes first and the id second, because load2 reads the id from an item's
                // second child element.
                auto* item = items->createNewChildElement ("dict");
                addTextChild (*item, "key", "Track ID");
                addTextChild (*item, "integer", juce::String (playlist->getMediaId (k)));
            }
        }

        // No code makes a group model, so the groups array is always empty.
        addTextChild (*top, "key", "Groups");
        // Written although empty: load2 refuses a file not named like iTunes' own when no element
        // stands two places after the playlists.
        top->createNewChildElement ("array");
    }

    root.writeTo (juce::File (pathToWrite), juce::XmlElement::TextFormat());
    return true;
}
} // namespace orva
