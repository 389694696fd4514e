#pragma once

#include <juce_events/juce_events.h>

namespace orva
{
/** Says which property names a library knows, and in which order: the standard names
    are the columns of its tables (column id = index + 1), the extended names are kept
    and saved but never shown. The name getters expect an index within their table. */
class MediaPropertiesManager
{
public:
    virtual ~MediaPropertiesManager() = default;

    virtual const juce::StringArray& getStandardPropertiesArray() const = 0;
    virtual const juce::StringArray& getExtendedPropertiesArray() const = 0;
    virtual juce::String getPropertyName (int index) const = 0;
    virtual juce::String getPropertyFriendlyName (int index) const = 0;
    virtual juce::String getExtendedPropertyName (int index) const = 0;
    virtual juce::String getExtendedPropertyFriendlyName (int index) const = 0;

    /** True when the name is in the standard or the extended table, spelled exactly so. */
    bool knowsPropertyName (const juce::String& name) const
    {
        return getStandardPropertiesArray().contains (name, false)
            || getExtendedPropertiesArray().contains (name, false);
    }
};

/** The collection's property names: 24 standard, 9 extended. The collection deletes it
    at shutdown; when no collection was ever made the framework does. */
class OrvaMediaPropertiesManager : public MediaPropertiesManager,
                                  private juce::DeletedAtShutdown
{
public:
    /** The singleton; null once the collection has deleted it at shutdown. */
    static OrvaMediaPropertiesManager* getInstance();

    /** Deletes the singleton under its lock; `getInstance()` answers null afterwards. */
    static void deleteInstance();

    ~OrvaMediaPropertiesManager() override;

    int getNumProperties() const noexcept { return 24; }
    int getNumExtendedProperties() const noexcept { return 9; }

    const juce::StringArray& getStandardPropertiesArray() const override { return standardNames; }
    const juce::StringArray& getExtendedPropertiesArray() const override { return extendedNames; }
    juce::String getPropertyName (int index) const override;
    juce::String getPropertyFriendlyName (int index) const override;
    juce::String getExtendedPropertyName (int index) const override;
    juce::String getExtendedPropertyFriendlyName (int index) const override;

private:
    OrvaMediaPropertiesManager();

    juce::StringArray standardNames;
    juce::StringArray extendedNames;

    JUCE_DECLARE_NON_COPYABLE (OrvaMediaPropertiesManager)
};
} // namespace orva
