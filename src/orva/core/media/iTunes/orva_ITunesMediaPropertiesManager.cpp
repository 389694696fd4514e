/*
 * Supplies the names and titles of an iTunes track's properties from fixed tables, one pair for
 * the standard names and one for the extended ones. The index getters share one bounds-checked
 * helper, and the constructor calls them to fill the arrays that are later handed out by
 * reference. The single instance sits behind a CreatedOnceInstance, whose pointer the destructor
 * resets.
 */
#include "orva/core/media/iTunes/orva_ITunesMediaPropertiesManager.h"

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
namespace
{
    namespace N = PropertyNames;
    namespace F = PropertyFriendlyNames;

    // This table and the friendly one are paired by index, so both must keep the same order: index
    // 4 is the total time in each.
    const juce::String iTunesPropertyNames[] = {
        N::state, N::name, N::artist, N::album, N::totalTime, N::genre, N::comments, N::year,
        N::rating, N::bpm, N::trackNumber, N::bitrate, N::remixedBy, N::producer, N::label,
        N::key, N::grouping, N::fileType, N::dateAdded
    };

    // "Date Added" is titled like the collection's "Add Time" column.
    const juce::String iTunesPropertyFriendlyNames[] = {
        F::state, F::name, F::artist, F::album, F::totalTime, F::genre, F::comments, F::year,
        F::rating, F::bpm, F::trackNumber, F::bitrate, F::remixedBy, F::producer, F::label,
        F::key, F::grouping, F::fileType, F::addTime
    };

    const juce::String iTunesExtPropertyNames[] = { N::trackID, N::friendlyName, N::persistentID, N::location };
    const juce::String iTunesExtPropertyFriendlyNames[] = { F::trackID, F::friendlyName, F::persistentID, F::location };

    // These counts repeat the constants answered by getNumProperties() and
    // getNumExtendedProperties(); a new name needs a title at the same index and both numbers
    // raised.
    static_assert (std::size (iTunesPropertyNames) == 19 && std::size (iTunesPropertyFriendlyNames) == 19);
    static_assert (std::size (iTunesExtPropertyNames) == 4 && std::size (iTunesExtPropertyFriendlyNames) == 4);

    template <size_t size>
    juce::String entry (const juce::String (&table)[size], int index)
    {
        // An index of -1 or 19 in the standard table gives an empty string instead of a read
        // outside the array.
        return juce::isPositiveAndBelow (index, (int) size) ? table[index] : juce::String();
    }

    CreatedOnceInstance<ITunesMediaPropertiesManager>& access()
    {
        static CreatedOnceInstance<ITunesMediaPropertiesManager> instance;
        return instance;
    }
} // namespace

ITunesMediaPropertiesManager::ITunesMediaPropertiesManager()
{
    // Virtual calls in a constructor reach this class's own getters, which read static tables and
    // need no member set up yet.
    for (int i = 0; i < getNumProperties(); ++i)
        standardNames.add (getPropertyName (i));

    for (int i = 0; i < getNumExtendedProperties(); ++i)
        extendedNames.add (getExtendedPropertyName (i));
}

ITunesMediaPropertiesManager::~ITunesMediaPropertiesManager() { access().forget (this); }

ITunesMediaPropertiesManager* ITunesMediaPropertiesManager::getInstance()
{
    return access().get ([] { return new ITunesMediaPropertiesManager(); });
}

void ITunesMediaPropertiesManager::deleteInstance()
{
    // The lock is re-entrant, so forget() in the destructor can take it again on this thread.
    // peek() avoids creating an instance just to delete it.
    const juce::ScopedLock sl (access().getLock());
    delete access().peek();
}

juce::String ITunesMediaPropertiesManager::getPropertyName (int index) const { return entry (iTunesPropertyNames, index); }
juce::String ITunesMediaPropertiesManager::getPropertyFriendlyName (int index) const { return entry (iTunesPropertyFriendlyNames, index); }
juce::String ITunesMediaPropertiesManager::getExtendedPropertyName (int index) const { return entry (iTunesExtPropertyNames, index); }
juce::String ITunesMediaPropertiesManager::getExtendedPropertyFriendlyName (int index) const { return entry (iTunesExtPropertyFriendlyNames, index); }
} // namespace orva
