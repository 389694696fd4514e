/*
 * Holds a settings page in four parallel groups: the values, their labels, the editors and the
 * controls those editors make. Construction goes through the groups in the order they are
 * declared, since a control needs both its editor and its value. The labels and controls belong to
 * the page as child components, while the values stay with the caller.
 */
#pragma once

#include "orva/engine/settings/orva_PropertyEditor.h"
#include "orva/ui/settings/orva_SettingsLabel.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** The "General" page: the peak folder, security mode, tempo detection range, language,
    end-of-track alarm, auto cue and the decks' time-stretch engine, each control editing
    the setting's current value in place. Message thread. */
class MediaSettingsComponent : public juce::Component, public Localised
{
public:
    MediaSettingsComponent (PropertyValue* peakDirectory, PropertyValue* securityMode, PropertyValue* bpmRange,
                            PropertyValue* language, PropertyValue* endOfTrackAlarm, PropertyValue* autoCue,
                            PropertyValue* timeStretchEngine);
    ~MediaSettingsComponent() override;

    void resized() override;
    void localisationChanged() override;

    // This control and the time-stretch engine's are deleted and made again by
    // localisationChanged(), so ask for them anew after a language change instead of keeping the
    // pointer.
    juce::Component* getPeakDirectoryControl() const noexcept { return peakDirectoryControl; }
    juce::Component* getSecurityModeControl() const noexcept { return securityModeControl; }
    juce::Component* getBpmRangeControl() const noexcept { return bpmRangeControl; }
    juce::Component* getLanguageControl() const noexcept { return languageControl; }
    juce::Component* getEndOfTrackAlarmControl() const noexcept { return endOfTrackAlarmControl; }
    juce::Component* getAutoCueControl() const noexcept { return autoCueControl; }
    juce::Component* getTimeStretchEngineControl() const noexcept { return timeStretchEngineControl; }

private:
    // The page does not delete the values. Two of them are used again whenever
    // localisationChanged() makes controls, so they must stay valid for as long as the page lives.
    PropertyValue* peakDirectory;
    PropertyValue* securityMode;
    PropertyValue* bpmRange;
    PropertyValue* language;
    PropertyValue* endOfTrackAlarm;
    PropertyValue* autoCue;
    PropertyValue* timeStretchEngine;

    SettingsLabel* peakDirectoryLabel;
    SettingsLabel* securityModeLabel;
    SettingsLabel* bpmRangeLabel;
    SettingsLabel* languageLabel;
    SettingsLabel* endOfTrackAlarmLabel;
    SettingsLabel* autoCueLabel;
    SettingsLabel* timeStretchEngineLabel;

    // The editors must stay declared before the controls: members are initialised in declaration
    // order, and each control is created by a call on its editor.
    FilePropertyEditor peakDirectoryEditor;
    BoolPropertyEditor securityModeEditor;
    BpmRangePropertyEditor bpmRangeEditor;
    ListPropertyEditor languageEditor;
    IntPropertyEditor endOfTrackAlarmEditor;
    BoolPropertyEditor autoCueEditor;
    ListPropertyEditor timeStretchEngineEditor;

    // Each is deleted as a child of the page, so a replacement has to be added as a child too or
    // it would leak.
    juce::Component* peakDirectoryControl;
    juce::Component* securityModeControl;
    juce::Component* bpmRangeControl;
    juce::Component* languageControl;
    juce::Component* endOfTrackAlarmControl;
    juce::Component* autoCueControl;
    juce::Component* timeStretchEngineControl;

    JUCE_DECLARE_NON_COPYABLE (MediaSettingsComponent)
};
} // namespace orva
