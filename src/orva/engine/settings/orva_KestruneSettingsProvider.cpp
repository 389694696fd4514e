/*
 * Describes the program's settings: for an id, getSettingInfo fills in the name, the default value
 * and, for user settings, a label, a category and an editor. getAllSettings lists the ids to ask
 * for. The window defaults come from the monitor area taken at construction, so a later change of
 * display does not alter them. The lists of choices are shared by the editors and, for the
 * time-stretch engine, by the lookup that turns a stored name back into an index.
 */
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "recording/rec_FileNameCreator.h"
#include "recording/rec_RecorderThread.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
constexpr int windowTopMargin = 44;

// totalArea is the whole monitor, including the space of any task bar or menu bar.
juce::Rectangle<int> getMainMonitorArea()
{
    // Without a display (a headless run) there is no monitor to measure.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->totalArea;
    return {};
}
} // namespace

KestruneSettingsProvider::KestruneSettingsProvider() : KestruneSettingsProvider (getMainMonitorArea()) {}

KestruneSettingsProvider::KestruneSettingsProvider (juce::Rectangle<int> mainMonitorArea)
    : defaultWindowBounds (defaultWindowBoundsFor (mainMonitorArea))
{
}

// Keeps a strip free at the top. A 1920 x 1080 monitor at y = 0 gives position 0, 44 and size 1920
// x 1036. The height is held at 0 or more, so the empty area of a headless run gives a height of 0
// rather than -44.
juce::Rectangle<int> KestruneSettingsProvider::defaultWindowBoundsFor (juce::Rectangle<int> area)
{
    return { 0, area.getY() + windowTopMargin, area.getWidth(), juce::jmax (0, area.getHeight() - windowTopMargin) };
}

const juce::StringArray& KestruneSettingsProvider::getBeatMatchingItems()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const juce::StringArray items { "CROSS- CORRELATION", "CORRELATION WITH COMB", "MAXIMUM",
                                           "HOLLOW BEFORE MAXIMUM" };
    return items;
}

const juce::StringArray& KestruneSettingsProvider::getDefaultLanguagesItems()
{
    static const juce::StringArray items { "English" };
    return items;
}

// Both order and wording matter. getTimeStretchEngineIndex returns positions in this list, and
// balancedTimeStretchEngine must keep pointing at the balanced entry. The texts are also the
// stored values, so a reworded entry makes older settings fall back to balanced.
const juce::StringArray& KestruneSettingsProvider::getTimeStretchEngineItems()
{
    static const juce::StringArray items { "Faster (SoundTouch)", "Balanced (Rubber Band R2)", "Finer (Rubber Band R3)" };
    return items;
}

int KestruneSettingsProvider::getTimeStretchEngineIndex (const PropertyValue& value)
{
    // The match is exact, including letter case: "Finer (Rubber Band R3)" gives 2. A value that is
    // not a string counts as unknown, so a stored number is not taken as a position.
    const int index = value.isString() ? getTimeStretchEngineItems().indexOf (value.asString()) : -1;
    if (index >= 0)
        return index;

    // An unknown name, perhaps from an edited settings file, is logged and replaced by a usable
    // index, so the caller never gets -1.
    trace::traceWarning ("Unknown time-stretch engine \"" + value.asString() + "\": "
                             + getTimeStretchEngineItems()[balancedTimeStretchEngine] + " is used",
                         TRACE_LOCATION);
    return balancedTimeStretchEngine;
}

// Relies on the ids running from 0 to numSettings - 1 without gaps. The ids are appended; whatever
// the array already holds stays in it.
void KestruneSettingsProvider::getAllSettings (juce::Array<int>& ids) const
{
    for (int id = 0; id < numSettings; ++id)
        ids.add (id);
}

// A new id needs a case here as well, since an id that matches nothing leaves info as the caller
// passed it. User settings get a newly made editor on each call.
void KestruneSettingsProvider::getSettingInfo (int id, SettingInfo& info) const
{
    const auto& bounds = defaultWindowBounds;

    switch (id)
    {
        case mainWindowFullScreen: info.setHiddenSettingInfo ("mainWindowFullScreen", true); break;
        case mainWindowKioskMode:  info.setHiddenSettingInfo ("mainWindowKioskMode", false); break;
        // Position and size are two settings but default to halves of the same rectangle, so they
        // fit together only while both come from defaultWindowBounds.
        case mainWindowPosition:
            info.setHiddenSettingInfo ("mainWindowPosition", IntPairPropertyValue (bounds.getX(), bounds.getY()));
            break;
        case mainWindowSize:
            info.setHiddenSettingInfo ("mainWindowSize", IntPairPropertyValue (bounds.getWidth(), bounds.getHeight()));
            break;
        case routingMode: info.setHiddenSettingInfo ("routingMode", 0); break;
        case refreshRate:
            // The default is written 30.0 so that a double goes with the double editor; the
            // end-of-track alarm passes the int 30 to an int editor. The setting has a full
            // description and an editor, yet is marked hidden afterwards.
            info.setUserSettingInfo ("Refresh Rate", 30.0, "Refresh Rate", "Display", new DoublePropertyEditor (1, 60, 1));
            info.setHidden (true);
            break;
        case autoloadITunes:
            info.setUserSettingInfo ("autoloadITunes", true, "Autoload iTunes Library", "General", new BoolPropertyEditor());
            info.setHidden (true);
            break;
        case peakFilesDirectory:
            info.setUserSettingInfo ("Peak Files Directory", getDefaultPeakPath(), "Peak Files Directory", "General",
                                     new FilePropertyEditor (true, "Browse"));
            break;
        case bpmDetectionRange:
            // The upper limit lies just below twice the lower one (2 x 78 = 156), so a tempo and
            // its double cannot both be in the range: 70 is outside, 140 inside.
            info.setUserSettingInfo ("BPM detection range", IntPairPropertyValue (78, 155), "BPM detection range",
                                     "General", new BpmRangePropertyEditor());
            break;
        case securityMode:
            info.setUserSettingInfo ("Security Mode", true, "Security Mode", "General", new BoolPropertyEditor());
            break;
        case saveInTags:
            info.setUserSettingInfo ("Save in Tags", true, "Save in Tags", "General", new BoolPropertyEditor());
            break;
        case beatSyncMode:
            info.setUserSettingInfo ("Beat Sync Mode", 2, "Beat Sync Mode", "Display",
                                     new ListPropertyEditor (getBeatMatchingItems()));
            info.setHidden (true);
            break;
        case endOfTrackAlarm:
            info.setUserSettingInfo ("End Of Track Alarm", 30, "End Of Track Alarm", "General",
                                     new IntPropertyEditor (0, 60, 30));
            break;
        case autoCue:
            info.setUserSettingInfo ("Auto Cue", true, "Auto Cue", "General", new BoolPropertyEditor());
            break;
        case recBasePath:
            // The default folder is asked of the recorder thread's class on each call, not kept
            // here.
            info.setHiddenSettingInfo ("recBasePath", rec::RecorderThread::getDefaultOutputPath().getFullPathName());
            break;
        // Index 1 is AIFF in the numbering that Recorder::getOutputFormat gives.
        case recAudioFormat: info.setHiddenSettingInfo ("recAudioFormat", 1); break;
        case recQuality:     info.setHiddenSettingInfo ("recQuality", 3); break;
        case recNamingPattern:
            info.setHiddenSettingInfo ("recNamingPattern", rec::FileNameCreator::defaultPattern);
            break;
        // No source is selected by default: both decks and the master mix start as false.
        case recPlayerA:   info.setHiddenSettingInfo ("recPlayerA", false); break;
        case recPlayerB:   info.setHiddenSettingInfo ("recPlayerB", false); break;
        case recMasterMix: info.setHiddenSettingInfo ("recMasterMix", false); break;
        case recAutoStart: info.setHiddenSettingInfo ("recAutoStart", false); break;
        case language:
            // The default is the number 0, not a text as for the time-stretch engine below.
            info.setUserSettingInfo ("Language", 0, "Language", "General", new ListPropertyEditor (getDefaultLanguagesItems()));
            break;
        case timeStretchEngine:
            // Stored by name, so that the file reads the same whatever the list's order.
            info.setUserSettingInfo ("Time-Stretch Engine", getTimeStretchEngineItems()[balancedTimeStretchEngine],
                                     "Time-Stretch Engine", "General", new ListPropertyEditor (getTimeStretchEngineItems()));
            break;
        default:
            // The eight controller slots share one branch, which needs their ids to be
            // consecutive. The third id after midiControllerMapping0 gives the name
            // "midiControllerMapping3". Each slot defaults to an empty device name, channel 0 and
            // layout -1, meaning no layout.
            if (id >= midiControllerMapping0 && id <= midiControllerMapping7)
                info.setHiddenSettingInfo ("midiControllerMapping" + juce::String (id - midiControllerMapping0),
                                           ControllerMappingPropertyValue());
            break;
    }
}
} // namespace orva
