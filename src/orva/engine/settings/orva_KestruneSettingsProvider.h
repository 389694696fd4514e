#pragma once

#include <juce_graphics/juce_graphics.h>

#include "orva/engine/settings/orva_SettingsManager.h"

namespace orva
{
/** The program's setting table, ids 0 to 31. */
class KestruneSettingsProvider : public SettingsProvider
{
public:
    enum SettingId
    {
        mainWindowFullScreen = 0,
        mainWindowKioskMode = 1,
        mainWindowPosition = 2,
        mainWindowSize = 3,
        routingMode = 4,
        refreshRate = 5,
        autoloadITunes = 6,
        peakFilesDirectory = 7,
        bpmDetectionRange = 8,
        securityMode = 9,
        saveInTags = 10,
        beatSyncMode = 11,
        endOfTrackAlarm = 12,
        autoCue = 13,
        midiControllerMapping0 = 14,
        midiControllerMapping7 = 21,
        recBasePath = 22,
        recAudioFormat = 23,
        recQuality = 24,
        recNamingPattern = 25,
        recPlayerA = 26,
        recPlayerB = 27,
        recMasterMix = 28,
        recAutoStart = 29,
        language = 30,
        timeStretchEngine = 31,
        numSettings = 32
    };

    /** Takes the default window bounds from the main monitor's whole area. */
    KestruneSettingsProvider();
    /** Takes the default window bounds from the given monitor area. */
    explicit KestruneSettingsProvider (juce::Rectangle<int> mainMonitorArea);

    void getAllSettings (juce::Array<int>& ids) const override;
    void getSettingInfo (int id, SettingInfo& info) const override;

    /** x 0, y the area's top + 44, the area's width, the area's height - 44. */
    static juce::Rectangle<int> defaultWindowBoundsFor (juce::Rectangle<int> mainMonitorArea);

    /** The window bounds the table's defaults were computed from. */
    juce::Rectangle<int> getDefaultWindowBounds() const noexcept { return defaultWindowBounds; }

    static const juce::StringArray& getBeatMatchingItems();
    static const juce::StringArray& getDefaultLanguagesItems();

    /** The choices of "Time-Stretch Engine", as stored: fastest first. */
    static const juce::StringArray& getTimeStretchEngineItems();
    /** The index in getTimeStretchEngineItems of a stored "Time-Stretch Engine" value; a
        value that is none of them gives the balanced engine's, with a trace line. */
    static int getTimeStretchEngineIndex (const PropertyValue& value);
    static constexpr int balancedTimeStretchEngine = 1;

private:
    juce::Rectangle<int> defaultWindowBounds;
};
} // namespace orva
