/*
 * Builds, translates and lays out a page of settings. The constructor makes labels without text
 * and one control for each setting, then leaves the rest to localisationChanged(). That method
 * writes the texts, makes the two controls with translated content again and finishes with
 * resized(), so first display and a later language change take the same path.
 */
#include "orva/ui/settings/orva_MediaSettingsComponent.h"

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"

namespace orva
{
namespace
{
juce::String tr (const char* text)
{
    // A text without a translation comes back unchanged, so the English wording serves as both key
    // and fallback.
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

juce::String labelText (const char* text)
{
    return tr (text) + " :";
}

/** Sizes the control and puts its top-right corner at (right, top). */
void placeByTopRight (juce::Component* control, int width, int height, int right, int top)
{
    // A width of 20 with its right edge at 290 starts at x = 270. A null control is skipped.
    if (control != nullptr)
        control->setBounds (right - width, top, width, height);
}
} // namespace

MediaSettingsComponent::MediaSettingsComponent (PropertyValue* peak, PropertyValue* security, PropertyValue* range,
                                                PropertyValue* lang, PropertyValue* alarm, PropertyValue* cue,
                                                PropertyValue* engine)
    : peakDirectory (peak),
      securityMode (security),
      bpmRange (range),
      language (lang),
      endOfTrackAlarm (alarm),
      autoCue (cue),
      timeStretchEngine (engine),
      peakDirectoryLabel (new SettingsLabel ("peakDirectoryLabel", {})),
      securityModeLabel (new SettingsLabel ("securityModeLabel", {})),
      bpmRangeLabel (new SettingsLabel ("bpmRangeLabel", {})),
      languageLabel (new SettingsLabel ("languageLabel", {})),
      endOfTrackAlarmLabel (new SettingsLabel ("endOfTrackAlarmLabel", {})),
      autoCueLabel (new SettingsLabel ("autoCueLabel", {})),
      timeStretchEngineLabel (new SettingsLabel ("timeStretchEngineLabel", {})),
      peakDirectoryEditor (true, tr ("Browse")),
      bpmRangeEditor(),
      languageEditor (Localisation::getAvailableLocalisations()),
      endOfTrackAlarmEditor (0, 60, 30),
      timeStretchEngineEditor (KestruneSettingsProvider::getTimeStretchEngineItems()),
      peakDirectoryControl (peakDirectoryEditor.createEditorComponentFor (peakDirectory)),
      securityModeControl (securityModeEditor.createEditorComponentFor (securityMode)),
      bpmRangeControl (bpmRangeEditor.createEditorComponentFor (bpmRange)),
      languageControl (languageEditor.createEditorComponentFor (language)),
      endOfTrackAlarmControl (endOfTrackAlarmEditor.createEditorComponentFor (endOfTrackAlarm)),
      autoCueControl (autoCueEditor.createEditorComponentFor (autoCue)),
      timeStretchEngineControl (timeStretchEngineEditor.createEditorComponentFor (timeStretchEngine))
{
    // Adding them as children also settles ownership: the destructor deletes whatever is a child
    // at that time.
    for (auto* label : { peakDirectoryLabel, securityModeLabel, bpmRangeLabel, languageLabel, endOfTrackAlarmLabel, autoCueLabel,
                         timeStretchEngineLabel })
        addAndMakeVisible (label);
    for (auto* control : { peakDirectoryControl, securityModeControl, bpmRangeControl, languageControl,
                           endOfTrackAlarmControl, autoCueControl, timeStretchEngineControl })
        addAndMakeVisible (control);
    // The labels are still empty here, and this call fills them.
    localisationChanged();
}

MediaSettingsComponent::~MediaSettingsComponent()
{
    // The labels and controls are plain pointers, so they are freed here. The editors are members
    // and outlive this body, so they still exist while their controls are deleted.
    deleteAllChildren();
}

void MediaSettingsComponent::localisationChanged()
{
    peakDirectoryLabel->setText (labelText ("Peak files directory"), juce::dontSendNotification);
    securityModeLabel->setText (labelText ("Security mode"), juce::dontSendNotification);
    bpmRangeLabel->setText (labelText ("BPM detection range"), juce::dontSendNotification);
    languageLabel->setText (labelText ("Language"), juce::dontSendNotification);
    endOfTrackAlarmLabel->setText (labelText ("End of track alarm"), juce::dontSendNotification);
    autoCueLabel->setText (labelText ("Auto Cue"), juce::dontSendNotification);
    timeStretchEngineLabel->setText (labelText ("Time-Stretch Engine"), juce::dontSendNotification);

    // The unit is set only if the editor made a slider; a value of 30 then reads as 30 followed by
    // the translated word for seconds.
    if (auto* slider = dynamic_cast<juce::Slider*> (endOfTrackAlarmControl))
    {
        slider->setTextValueSuffix (" " + tr ("seconds"));
        slider->setTextBoxIsEditable (false);
    }

    // The field's button takes its text at construction: the control is made again.
    peakDirectoryEditor = FilePropertyEditor (true, tr ("Browse"));
    // From the delete until the new control is assigned, the member points to a dead object, so
    // nothing that uses it, such as resized(), may run in between.
    removeChildComponent (peakDirectoryControl);
    delete peakDirectoryControl;
    peakDirectoryControl = peakDirectoryEditor.createEditorComponentFor (peakDirectory);
    addAndMakeVisible (peakDirectoryControl);

    // So is the engine's list, whose choices are shown translated.
    removeChildComponent (timeStretchEngineControl);
    delete timeStretchEngineControl;
    // The new control is made for the same value object, so it goes on editing the same setting.
    timeStretchEngineControl = timeStretchEngineEditor.createEditorComponentFor (timeStretchEngine);
    addAndMakeVisible (timeStretchEngineControl);

    // The new controls have no bounds yet, and the page's own size has not changed, so the
    // framework would not ask for a layout by itself.
    resized();
    repaint();
}

void MediaSettingsComponent::resized()
{
    const int w = getWidth();
    // Margins of 10 on both sides are taken off first: a width of 320 gives a = 150, t = 100 and r
    // = 310.
    const int a = (w - 20) / 2, t = (w - 20) / 3, r = w - 10;

    // The first five rows are 38 pixels apart, from 25 to 177. The two 20 pixel squares start 4
    // pixels above their labels.
    securityModeLabel->setBounds (10, 25, a, 20);
    placeByTopRight (securityModeControl, 20, 20, r, 21);
    autoCueLabel->setBounds (10, 63, a, 20);
    placeByTopRight (autoCueControl, 20, 20, r, 59);
    endOfTrackAlarmLabel->setBounds (10, 101, a, 20);
    placeByTopRight (endOfTrackAlarmControl, t, 18, r, 101);
    // This label spans the whole row and lies under its control, which was added later and so
    // stays in front and gets the mouse on the right third.
    languageLabel->setBounds (10, 139, w - 20, 20);
    placeByTopRight (languageControl, t, 18, r, 139);
    bpmRangeLabel->setBounds (10, 177, a, 20);
    placeByTopRight (bpmRangeControl, a, 18, r, 177);
    // The peak folder takes two lines, with its control at full width 25 pixels below the label.
    peakDirectoryLabel->setBounds (10, 220, w - 20, 20);
    placeByTopRight (peakDirectoryControl, w - 20, 18, r, 245);
    // The last row ends at 303, so a lower page cuts it off.
    timeStretchEngineLabel->setBounds (10, 283, a, 20);
    placeByTopRight (timeStretchEngineControl, a, 18, r, 283);
}
} // namespace orva
