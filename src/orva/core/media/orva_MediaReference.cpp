/*
 * Gives the rest of the program a light handle on one medium: an id, a pointer to the set that a
 * library looked up, and a monitor for its displayed state. Reads and writes pass through to the
 * set, and with no set they give empty, zero or false. Copies share the set but not the monitor,
 * which is made again when the state is next updated. Dropped text is turned back into ids here,
 * the reverse of writing a resource locator.
 */
#include "orva/core/media/orva_MediaReference.h"

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_TagWriter.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
    // The library whose media a reference of this kind names.
    MediaLibrary* libraryFor (bool iTunes)
    {
        if (iTunes)
            return ITunesMediaLibrary::getInstance();

        return OrvaMediaLibrary::getInstance();
    }
} // namespace

// The kind comes in as a flag because a virtual call to mediaLibrary() during base construction
// would not reach the iTunes override. The id stays as given even when the library has no set for
// it.
MediaReference::MediaReference (int mediaId, bool iTunes) : id (mediaId)
{
    if (auto* library = libraryFor (iTunes))
        properties = library->getMediaProperties (mediaId);

    createStateMonitor (iTunes);
}

MediaReference::MediaReference (MediaProperties* p, bool iTunes) : properties (p)
{
    jassert (p != nullptr);
    // Reads the id from the set's text value. The assertion stops only debug builds; otherwise a
    // null set leaves id 0 and a reference whose getters answer empty.
    id = p != nullptr ? p->getPropertyValue (PropertyNames::trackID).getIntValue() : 0;
    createStateMonitor (iTunes);
}

// The copy starts without a monitor, so it ignores action messages until updateState makes one.
MediaReference::MediaReference (const MediaReference& other)
    : juce::ActionListener(), properties (other.properties), id (other.id)
{
}

MediaReference& MediaReference::operator= (const MediaReference& other)
{
    // Without this test, assigning a reference to itself would throw away its own monitor. For
    // another reference the monitor has to go, as it was built for the old id.
    if (this != &other)
    {
        properties = other.properties;
        id = other.id;
        stateMonitor.reset();
    }

    return *this;
}

MediaReference::~MediaReference() = default;

void MediaReference::createStateMonitor (bool iTunes)
{
    const auto state = properties != nullptr ? properties->getPropertyValue (PropertyNames::state).getIntValue() : 0;
    stateMonitor = std::make_unique<MediaStateMonitor> (id, state, iTunes);
}

//==============================================================================
void MediaReference::actionListenerCallback (const juce::String& message)
{
    if (stateMonitor == nullptr)
        return;

    // A message is an id, optionally followed by "p" and a progress. "12p0.5" gives id 12 and 0.5;
    // without a "p" the whole text is read as the id.
    const auto messageId = message.upToFirstOccurrenceOf ("p", false, false).getIntValue();

    // Id 0 addresses every reference that has a monitor; other ids must match this one.
    if (messageId != id && messageId != 0)
        return;

    // The stored state is put back first, then any progress is applied on top of it.
    stateMonitor->resetState (getState());

    if (message.containsChar ('p'))
    {
        // Progress 0 means that no analysis is running: "12p0" passes false, "12p0.5" passes true.
        const auto progress = message.fromFirstOccurrenceOf ("p", false, false).getDoubleValue();
        stateMonitor->setAnalysingState (properties, progress != 0.0, progress);
    }
}

juce::String MediaReference::getResourceLocator() const { return mediaLocatorString + juce::String (id); }

MediaLibrary* MediaReference::mediaLibrary() const { return libraryFor (false); }

bool MediaReference::belongsToITunes() const
{
    // No flag is stored: the answer follows from which library the overridable mediaLibrary()
    // returns.
    return mediaLibrary() != libraryFor (false);
}

//==============================================================================
juce::String MediaReference::getPropertyValue (const juce::String& name) const
{
    return properties != nullptr ? properties->getPropertyValue (name) : juce::String();
}

juce::String MediaReference::getLocation() const { return getPropertyValue (PropertyNames::location); }

int MediaReference::getState() const { return getPropertyValue (PropertyNames::state).getIntValue(); }

bool MediaReference::hasAlreadyBeenLoaded() const
{
    return properties != nullptr && properties->hasAlreadyBeenLoaded();
}

bool MediaReference::hasValidFullPath() const
{
    const auto location = getLocation();
    // existsAsFile also refuses a folder. The disk is asked on each call, so the answer can change
    // between two calls.
    return juce::File::isAbsolutePath (location) && juce::File (location).existsAsFile();
}

juce::String MediaReference::makeFriendlyLength (double milliseconds)
{
    // Written as a negation so that NaN is caught along with zero and negative lengths.
    if (! (milliseconds > 0.0))
        return {};

    // Rounded before it is split, so 59.6 s reads 01:00 and not 00:00.
    const auto total = (juce::int64) std::llround (milliseconds / 1000.0);
    const auto hours = total / 3600;
    const auto twoDigits = [] (juce::int64 v) { return juce::String (v).paddedLeft ('0', 2); };

    juce::String text;

    // Hours have two digits here, unlike in MediaProperties::makeDurationText: 3661000 ms gives
    // "01:01:01". The rounding differs too, so 225900 ms reads "03:46" here and "03:45" there.
    if (hours > 0)
        text << twoDigits (hours) << ":";

    text << twoDigits ((total / 60) % 60) << ":" << twoDigits (total % 60);
    return text;
}

juce::String MediaReference::getFriendlyLength() const
{
    return makeFriendlyLength (getPropertyValue (PropertyNames::totalTime).getDoubleValue());
}

juce::String MediaReference::getFriendlyName() const
{
    if (id == 0)
        return "error somewhere, mediaId = 0";

    const auto artist = getPropertyValue (PropertyNames::artist);
    const auto name = getPropertyValue (PropertyNames::name);

    // The separators depend on the artist: "Artist - Name : 03:46" with one, "Name - 03:46"
    // without. An unknown length leaves the text ending after its separator.
    if (artist.isNotEmpty())
        return artist + " - " + name + " : " + getFriendlyLength();

    return name + " - " + getFriendlyLength();
}

//==============================================================================
bool MediaReference::setPropertyValue (const juce::String& name, const juce::String& value)
{
    return properties != nullptr && properties->setPropertyValue (name, value);
}

void MediaReference::setAnalysingState (bool analysing, double progress)
{
    if (stateMonitor != nullptr)
        stateMonitor->setAnalysingState (properties, analysing, progress);
}

int MediaReference::updateState()
{
    // A copied or assigned reference arrives here without a monitor. The object is fully built by
    // now, so the virtual mediaLibrary() can tell the kind.
    if (stateMonitor == nullptr)
        createStateMonitor (mediaLibrary() != libraryFor (false));

    return stateMonitor->updateState (properties, false);
}

void MediaReference::hasBeenLoadedInPlayer()
{
    if (properties == nullptr)
        return;

    const auto location = getLocation();

    // Tested before anything is counted, so a missing file changes neither the counter, the
    // last-played time nor the loaded mark.
    if (! juce::File::isAbsolutePath (location) || ! juce::File (location).exists())
    {
        trace::traceWarning ("Play not counted, the file is missing: " + location, TRACE_LOCATION);
        return;
    }

    // The file's copy can take seconds to write: the message thread does not wait for it.
    if (auto* writer = TagWriter::getInstance())
        writer->countPlay (location);
    else
        trace::traceWarning ("Play counter not written (shut down): " + location, TRACE_LOCATION);

    // An empty counter reads as 0, so the first play stores "1". This happens even when there was
    // no writer for the file's copy.
    const auto count = getPropertyValue (PropertyNames::counter).getIntValue();
    properties->setPropertyValue (PropertyNames::counter, juce::String (count + 1));
    properties->setPropertyValue (PropertyNames::lastPlayed, juce::String (juce::Time::currentTimeMillis()));
    properties->hasBeenLoaded();

    // Sent last, so that listeners reading the set find the new counter and time.
    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->sendListenerMediaPropertiesChanged (id);
}

void MediaReference::resetCounter()
{
    // With no set there is no location to open, so the file is left out; setPropertyValue below
    // makes the same test for itself.
    if (properties != nullptr)
        MediaInfo (getLocation(), true).incrementKsCounter (true);

    setPropertyValue (PropertyNames::counter, "0");
}

//==============================================================================
Vector<int> MediaReference::getMediaReferences (const juce::String& text)
{
    Vector<int> ids;
    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection == nullptr)
        return ids;

    const auto tokens = juce::StringArray::fromTokens (text, "\n", {});

    // The start of the whole text decides how all its lines are read, so one drop is taken as
    // rows, as ids or as something to import, not as a mixture.
    if (text.startsWith (rowLocatorString))
    {
        auto* playlists = collection->getPlaylistsManager();
        auto* playlist = playlists->getMediaPlaylist (playlists->getCurrentMediaPlaylist());

        for (auto& token : tokens)
        {
            // A row is a position in the playlist that is current now, not a lasting id, so it is
            // resolved at once. Rows without a medium are left out.
            const auto row = token.fromLastOccurrenceOf (rowLocatorString, false, false).getIntValue();

            if (playlist != nullptr && playlist->getMedia (row) != nullptr)
                ids.add (playlist->getMediaId (row));
        }

        return ids;
    }

    if (text.startsWith (mediaLocatorString))
    {
        // The ids are taken as they stand, with no check that the collection still has them.
        for (auto& token : tokens)
            ids.add (token.fromLastOccurrenceOf (mediaLocatorString, false, false).getIntValue());

        return ids;
    }

    // Text with neither locator is handed over whole, not line by line, and the import supplies
    // the ids.
    return collection->importFile (text);
}

//==============================================================================
juce::String ITunesMediaReference::getResourceLocator() const
{
    // A number alone does not tell which library it belongs to, so this kind writes a prefix of
    // its own.
    return iTunesMediaLocatorString + juce::String (getID());
}

// This override is what makes belongsToITunes answer true while the two libraries are different
// objects.
MediaLibrary* ITunesMediaReference::mediaLibrary() const { return libraryFor (true); }
} // namespace orva
