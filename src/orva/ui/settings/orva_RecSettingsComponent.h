#pragma once

#include "orva/engine/settings/orva_PropertyEditor.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/engine/utility/orva_RecorderListener.h"
#include "orva/ui/settings/orva_SettingsLabel.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** The "Recording" page: folder, format, quality (Ogg Vorbis only), naming pattern with
    the file name it gives now, and automatic start. Every control and label is greyed
    while a recording runs. Message thread. */
class RecSettingsComponent : public juce::Component, public SettingsListener, public Localised, public RecorderListener
{
public:
    /** The settings' current values, edited in place. */
    RecSettingsComponent (const PropertyValue& basePath, const PropertyValue& audioFormat, const PropertyValue& quality,
                          const PropertyValue& namingPattern, const PropertyValue& autoStart);
    ~RecSettingsComponent() override;

    void resized() override;
    void settingChanged (const SettingsManager* manager, int settingId) override;
    void localisationChanged() override;
    void recorderNotification (const Recorder* recorder, RecorderState state) override;

    /** "WAV", "AIFF", "OGG", "FLAC": the index is the value of the format setting. */
    static const juce::StringArray& getRecAudioFormats();
    /** The tooltip of the pattern field: the time keys it knows. */
    static const juce::String& getPatternTooltip();

    /** The file name the pattern gives now, built again when stale. */
    juce::String makeExamplePattern();
    void updateRecState (bool recording);

    juce::Component* getBasePathControl() const noexcept { return basePathControl; }
    juce::Component* getAudioFormatControl() const noexcept { return audioFormatControl; }
    juce::Component* getQualityControl() const noexcept { return qualityControl; }
    juce::Component* getNamingPatternControl() const noexcept { return namingPatternControl; }
    juce::Component* getAutoStartControl() const noexcept { return autoStartControl; }
    SettingsLabel* getExampleLabel() const noexcept { return exampleLabel; }
    SettingsLabel* getQualityLabel() const noexcept { return qualityLabel; }

private:
    void setExampleLine();
    juce::Component* makeBasePathControl();

    PropertyValue* basePath;
    PropertyValue* audioFormat;
    PropertyValue* quality;
    PropertyValue* namingPattern;
    PropertyValue* autoStart;

    FilePropertyEditor basePathEditor;
    ListPropertyEditor audioFormatEditor;
    IntPropertyEditor qualityEditor;
    StringPropertyEditor namingPatternEditor;
    BoolPropertyEditor autoStartEditor;

    SettingsLabel* basePathLabel = nullptr;
    SettingsLabel* audioFormatLabel = nullptr;
    SettingsLabel* qualityLabel = nullptr;
    SettingsLabel* namingPatternLabel = nullptr;
    SettingsLabel* exampleLabel = nullptr;
    SettingsLabel* autoStartLabel = nullptr;

    juce::String example;
    bool exampleIsStale = true;

    juce::Component* basePathControl = nullptr;
    juce::Component* audioFormatControl = nullptr;
    juce::Component* qualityControl = nullptr;
    juce::Component* namingPatternControl = nullptr;
    juce::Component* autoStartControl = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RecSettingsComponent)
};
} // namespace orva
