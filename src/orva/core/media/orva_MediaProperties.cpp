/*
 * Holds the text values of one medium behind a lock and keeps a joined search text in step with
 * them. Values enter through the constructor or the setter, and both ask the library's manager
 * whether the name is known before storing. Each change of the map is followed by a rebuild of the
 * search text, within the same locked section once the set is shared. A changed location is
 * reported to the watcher only after the lock is released.
 */
#include "orva/core/media/orva_MediaProperties.h"

#include "orva/core/media/iTunes/orva_ITunesMediaPropertiesManager.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
MediaPropertiesManager* MediaProperties::managerFor (bool iTunes)
{
    if (iTunes)
        return ITunesMediaPropertiesManager::getInstance();

    return OrvaMediaPropertiesManager::getInstance();
}

MediaProperties::MediaProperties (int id, const juce::StringPairArray& values, bool isITunes)
    : uid (id), iTunes (isITunes)
{
    // Without a manager no incoming value is kept, and the set starts with the friendly name
    // alone. The name test is exact, so an incoming "bpm" is dropped although the map itself would
    // read it as "BPM".
    if (auto* manager = managerFor (iTunes))
    {
        auto& keys = values.getAllKeys();
        auto& texts = values.getAllValues();

        for (int i = 0; i < keys.size(); ++i)
            if (manager->knowsPropertyName (keys[i]))
                properties.set (keys[i], texts[i]);
    }

    // Set once from the filtered values; later changes of the name or the length leave
    // it alone until a tag reload stores a new one.
    properties.set (PropertyNames::friendlyName,
                    makeFriendlyName (properties[PropertyNames::name], properties[PropertyNames::totalTime]));
    // Has to follow the last change of the map. No lock is taken in the constructor because no
    // other thread can have the set yet.
    updateSearchedValues();
}

// Returns a reference into the map, so it holds only while the caller keeps the lock; the public
// getter copies it before letting go.
const juce::String& MediaProperties::valueOf (const juce::String& name) const
{
    // The map's keys differ even ignoring case, and they are mostly looked up spelled
    // exactly so: an exact match is the one the case-insensitive lookup finds, without
    // upper-casing every key. A key equal ignoring case has as many characters.
    const auto& keys = properties.getAllKeys();
    const auto& values = properties.getAllValues();
    const auto text = name.getCharPointer();

    // Equal character pointers mean that both strings share one buffer, which settles the match
    // without comparing text.
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].getCharPointer() == text || keys[i] == name)
            return values.getReference (i);

    const auto length = name.length();

    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].length() == length && keys[i].equalsIgnoreCase (name))
            return values.getReference (i);

    // A static empty string, because a reference to a local one would dangle after the return.
    static const juce::String none;
    return none;
}

juce::String MediaProperties::getPropertyValue (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return valueOf (name);
}

const juce::StringArray& MediaProperties::getSearchedPropertyNames()
{
    static const juce::StringArray names { PropertyNames::name,  PropertyNames::artist, PropertyNames::album,
                                           PropertyNames::genre, PropertyNames::year,   PropertyNames::bpm,
                                           PropertyNames::producer };
    return names;
}

juce::String MediaProperties::getSearchedValues() const
{
    const juce::ScopedLock sl (lock);
    return searchedValues;
}

void MediaProperties::updateSearchedValues()
{
    juce::String joined;
    joined.preallocateBytes (128);

    // The separator ends each value, so a search text cannot match across two of them: artist "Ab"
    // and album "Cd" give "Ab\nCd\n", in which "bC" is not found.
    for (const auto& name : getSearchedPropertyNames())
        joined << valueOf (name) << searchedValuesSeparator;

    searchedValues = joined;
}

bool MediaProperties::setPropertyValue (const juce::String& name, const juce::String& value)
{
    auto* manager = managerFor (iTunes);

    if (manager == nullptr || ! manager->knowsPropertyName (name))
        return false;

    bool locationChanged = false;

    {
        const juce::ScopedLock sl (lock);
        // Compared before the store below, while the map still has the old value. Storing the same
        // location again therefore does not call the watcher.
        locationChanged = name == PropertyNames::location && properties[name] != value;
        properties.set (name, value);
        updateSearchedValues();
    }

    // Outside the set's lock: the library takes its own lock to re-index the set.
    if (locationChanged && locationWatcher != nullptr)
        locationWatcher->mediaLocationChanged (*this);

    return true;
}

juce::String MediaProperties::getFriendlyName() const
{
    const juce::ScopedLock sl (lock);
    return makeFriendlyName (properties[PropertyNames::name], properties[PropertyNames::totalTime]);
}

juce::StringPairArray MediaProperties::getMediaPropertiesArray() const
{
    const juce::ScopedLock sl (lock);
    return properties;
}

juce::String MediaProperties::makeFriendlyName (const juce::String& name, const juce::String& totalTime)
{
    // Text that is empty or not a number reads as 0 and a negative length is raised to 0. "Song"
    // with "225900" gives "Song (03:45)".
    return name + " (" + makeDurationText (juce::jmax ((juce::int64) 0, totalTime.getLargeIntValue())) + ")";
}

juce::String MediaProperties::makeDurationText (juce::int64 milliseconds)
{
    const auto twoDigits = [] (juce::int64 v) { return juce::String (v).paddedLeft ('0', 2); };

    juce::String duration;

    // The hours appear only from 3600000 ms on: 3725000 gives "1:02:05", while 59999 gives
    // "00:59".
    if (milliseconds >= 3600000)
        duration << juce::String (milliseconds / 3600000) << ":";

    duration << twoDigits ((milliseconds / 60000) % 60) << ":" << twoDigits ((milliseconds / 1000) % 60);
    return duration;
}

void MediaProperties::changeUid (int newUid)
{
    // The id exists twice, as the atomic that getUid reads without the lock and as text in the
    // map. Both must change together, since a MediaReference made from a set takes its id from the
    // text.
    uid.store (newUid, std::memory_order_relaxed);
    const juce::ScopedLock sl (lock);
    properties.set (PropertyNames::trackID, juce::String (newUid));
    updateSearchedValues();
}

// Copies the location once, so that a search locks only the set being tested. Two sets without a
// location compare as equal.
MediaProperties::HaveSameFullPath::HaveSameFullPath (const MediaProperties& p)
    : location (p.getPropertyValue (PropertyNames::location))
{
}

bool MediaProperties::HaveSameFullPath::operator() (const MediaProperties* p) const
{
    return p != nullptr && p->getPropertyValue (PropertyNames::location) == location;
}
} // namespace orva
