/*
 * Supplies the collection's property names from fixed tables and keeps the single manager object
 * that serves them. The constructor copies the tables in order into the arrays that name checks
 * and counts use, so a position means the same in both. Creation and deletion go through one
 * shared holder, which the destructor tells that the object is gone.
 */
#include "orva/core/media/orva_MediaPropertiesManager.h"

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
namespace
{
    namespace N = PropertyNames;
    namespace F = PropertyFriendlyNames;

    // The order is the column order: N::bpm at index 11 is column id 12. Moving an entry renumbers
    // the columns after it, and the friendly names below must move with it, since they are paired
    // by index alone.
    const juce::String propertyNames[] = {
        N::state, N::name, N::artist, N::album, N::totalTime, N::genre, N::comments, N::year,
        N::rating, N::counter, N::lastPlayed, N::bpm, N::trackNumber, N::remixedBy, N::producer,
        N::label, N::key, N::grouping, N::fileType, N::bitrate, N::location, N::addTime,
        N::creationTime, N::fileName
    };

    const juce::String propertyFriendlyNames[] = {
        F::state, F::name, F::artist, F::album, F::totalTime, F::genre, F::comments, F::year,
        F::rating, F::counter, F::lastPlayed, F::bpm, F::trackNumber, F::remixedBy, F::producer,
        F::label, F::key, F::grouping, F::fileType, F::bitrate, F::location, F::addTime,
        F::creationTime, F::fileName
    };

    // N::trackID and N::friendlyName are also written directly by MediaProperties. Being listed
    // here lets them pass its name check too.
    const juce::String extPropertyNames[] = {
        N::trackID, N::friendlyName, N::persistentID, N::size, N::sampleRate, N::channelMode,
        N::extension, N::modificationTime, N::id3Version
    };

    const juce::String extPropertyFriendlyNames[] = {
        F::trackID, F::friendlyName, F::persistentID, F::size, F::sampleRate, F::channelMode,
        F::extension, F::modificationTime, F::id3Version
    };

    // Ties the tables to the 24 and 9 that the header returns as counts. A missing entry stops the
    // build; two swapped entries do not.
    static_assert (std::size (propertyNames) == 24 && std::size (propertyFriendlyNames) == 24);
    static_assert (std::size (extPropertyNames) == 9 && std::size (extPropertyFriendlyNames) == 9);

    template <size_t size>
    juce::String entry (const juce::String (&table)[size], int index)
    {
        // The size is deduced from the table passed in, so the bound fits each one. A negative
        // index, or 24 in a standard table, gives empty text.
        return juce::isPositiveAndBelow (index, (int) size) ? table[index] : juce::String();
    }

    CreatedOnceInstance<OrvaMediaPropertiesManager>& access()
    {
        static CreatedOnceInstance<OrvaMediaPropertiesManager> instance;
        return instance;
    }
} // namespace

OrvaMediaPropertiesManager::OrvaMediaPropertiesManager()
{
    for (int i = 0; i < getNumProperties(); ++i)
        standardNames.add (getPropertyName (i));

    for (int i = 0; i < getNumExtendedProperties(); ++i)
        extendedNames.add (getExtendedPropertyName (i));
}

// Runs for both ways of deletion, by deleteInstance and by the framework at shutdown, so the
// holder is not left with a dangling pointer.
OrvaMediaPropertiesManager::~OrvaMediaPropertiesManager() { access().forget (this); }

OrvaMediaPropertiesManager* OrvaMediaPropertiesManager::getInstance()
{
    return access().get ([] { return new OrvaMediaPropertiesManager(); });
}

void OrvaMediaPropertiesManager::deleteInstance()
{
    // Held across the whole delete. The lock is re-entrant, so the destructor can use the holder
    // on this same thread.
    const juce::ScopedLock sl (access().getLock());
    delete access().peek();
}

juce::String OrvaMediaPropertiesManager::getPropertyName (int index) const { return entry (propertyNames, index); }
juce::String OrvaMediaPropertiesManager::getPropertyFriendlyName (int index) const { return entry (propertyFriendlyNames, index); }
juce::String OrvaMediaPropertiesManager::getExtendedPropertyName (int index) const { return entry (extPropertyNames, index); }
juce::String OrvaMediaPropertiesManager::getExtendedPropertyFriendlyName (int index) const { return entry (extPropertyFriendlyNames, index); }
} // namespace orva
