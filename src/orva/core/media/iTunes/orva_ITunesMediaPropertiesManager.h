#pragma once

#include "orva/core/media/orva_MediaPropertiesManager.h"

namespace orva
{
/** The names an iTunes track keeps: 19 standard (its table's columns), 4 extended.
    Unlike the collection it keeps iTunes' own "Date Added" and no play history.
    Deleted at shutdown by the framework, unless its library deleted it first. */
class ITunesMediaPropertiesManager : public MediaPropertiesManager,
                                    private juce::DeletedAtShutdown
{
public:
    /** The singleton; null once the iTunes library has deleted it at shutdown. */
    static ITunesMediaPropertiesManager* getInstance();

    /** Deletes the singleton under its lock; `getInstance()` answers null afterwards. */
    static void deleteInstance();

    ~ITunesMediaPropertiesManager() override;

    int getNumProperties() const noexcept { return 19; }
    int getNumExtendedProperties() const noexcept { return 4; }

    const juce::StringArray& getStandardPropertiesArray() const override { return standardNames; }
    const juce::StringArray& getExtendedPropertiesArray() const override { return extendedNames; }
    juce::String getPropertyName (int index) const override;
    juce::String getPropertyFriendlyName (int index) const override;
    juce::String getExtendedPropertyName (int index) const override;
    juce::String getExtendedPropertyFriendlyName (int index) const override;

private:
    ITunesMediaPropertiesManager();

    juce::StringArray standardNames;
    juce::StringArray extendedNames;

    JUCE_DECLARE_NON_COPYABLE (ITunesMediaPropertiesManager)
};
} // namespace orva
