/*
 * Binds five recording settings to editor controls, stacks them in fixed rows and shows an example
 * of the file name the pattern gives. A change reported by the settings manager reaches
 * settingChanged, which marks the example stale and has it rebuilt. Recorder notifications grey or
 * enable the controls and labels together. The translated texts come from localisationChanged,
 * which the constructor calls as well, so the controls and labels must exist before it runs. It
 * ends in resized, which also applies the recorder's present state.
 */
#include "orva/ui/settings/orva_RecSettingsComponent.h"

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/settings/orva_PropertyComponent.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "recording/rec_FileNameCreator.h"

namespace orva
{
namespace
{
using Id = KestruneSettingsProvider::SettingId;

juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

// The right edge is fixed and the width grows leftwards: width 200 at right 410 starts at x 210. A
// null control is skipped.
void placeByTopRight (juce::Component* control, int width, int height, int right, int top)
{
    if (control != nullptr)
        control->setBounds (right - width, top, width, height);
}

// The page takes const references, yet its controls write through these pointers. The objects
// passed in must therefore not be const themselves, and must outlive the page.
PropertyValue* editable (const PropertyValue& value)
{
    return const_cast<PropertyValue*> (&value);
}

// The cases are indices into getRecAudioFormats; 0 and any unknown number fall to WAV.
juce::String extensionFor (int format)
{
    switch (format)
    {
        case 2: return juce::OggVorbisAudioFormat().getFileExtensions()[0];
        case 3: return juce::FlacAudioFormat().getFileExtensions()[0];
        case 1: return juce::AiffAudioFormat().getFileExtensions()[0];
        default: return juce::WavAudioFormat().getFileExtensions()[0];
    }
}
} // namespace

const juce::StringArray& RecSettingsComponent::getRecAudioFormats()
{
    // The order matters: moving an entry would break the cases in extensionFor and the test for 2
    // in settingChanged.
    static const juce::StringArray formats { "WAV", "AIFF", "OGG", "FLAC" };
    return formats;
}

const juce::String& RecSettingsComponent::getPatternTooltip()
{
    static const juce::String tooltip = juce::StringArray {
        "Naming pattern uses current time and date :",
        "",
        "\"%{year}\"       : year like 2008     (or \"%Y\")",
        "\"%{shortyear}\"  : year like 08       (or \"%y\")",
        "\"%{monthnum}\"   : month number       (or \"%M\")",
        "\"%{month}\"      : month name         (or \"%m\")",
        "\"%{daynum}\"     : day number         (or \"%D\")",
        "\"%{day}\"        : day name           (or \"%d\")",
        "\"%{hour24}\"     : hour in 24h format (or \"%H\")",
        "\"%{hour}\"       : hour in 12h format (or \"%h\")",
        "\"%{minute}\"     : minutes            (or \"%i\")",
        "\"%{second}\"     : seconds            (or \"%s\")",
    }.joinIntoString ("\n") + "\n";
    return tooltip;
}

RecSettingsComponent::RecSettingsComponent (const PropertyValue& base, const PropertyValue& format, const PropertyValue& q,
                                            const PropertyValue& pattern, const PropertyValue& start)
    : basePath (editable (base)),
      audioFormat (editable (format)),
      quality (editable (q)),
      namingPattern (editable (pattern)),
      autoStart (editable (start)),
      basePathEditor (true, tr ("Browse")),
      audioFormatEditor (getRecAudioFormats()),
      qualityEditor (1, 4, 3)
{
    // This first path control is short-lived: localisationChanged, called below, deletes it and
    // builds another.
    basePathControl = basePathEditor.createEditorComponentFor (basePath);
    audioFormatControl = audioFormatEditor.createEditorComponentFor (audioFormat);
    qualityControl = qualityEditor.createEditorComponentFor (quality);
    namingPatternControl = namingPatternEditor.createEditorComponentFor (namingPattern);
    autoStartControl = autoStartEditor.createEditorComponentFor (autoStart);

    // The texts stay empty here because localisationChanged sets them.
    basePathLabel = new SettingsLabel ("recBasePath", {});
    audioFormatLabel = new SettingsLabel ("recAudioFormat", {});
    qualityLabel = new SettingsLabel ("recQuality", {});
    namingPatternLabel = new SettingsLabel ("recNamingPattern", {});
    exampleLabel = new SettingsLabel ("recExampleFromPattern", {});
    autoStartLabel = new SettingsLabel ("recAutoStart", {});
    exampleLabel->setFont (exampleLabel->getFont().withHeight (14.0f).withStyle (juce::Font::plain));

    for (auto* control : { basePathControl, audioFormatControl, qualityControl, namingPatternControl, autoStartControl })
        addAndMakeVisible (control);
    for (auto* label : { basePathLabel, audioFormatLabel, qualityLabel, namingPatternLabel, exampleLabel, autoStartLabel })
        addAndMakeVisible (label);

    exampleIsStale = true;
    makeExamplePattern();
    localisationChanged();

    // Registration comes last, when the controls and labels that the callbacks touch exist.
    if (auto* manager = getSettingsManager())
        manager->addListener (this);

    Recorder::getInstance()->addListener (this);
}

RecSettingsComponent::~RecSettingsComponent()
{
    // Listeners are removed before the children are deleted, so that no callback reaches a dead
    // control. Either lookup may give null, and then there is nothing to unregister from.
    if (auto* manager = getSettingsManager())
        manager->removeListener (this);
    if (auto* recorder = Recorder::getInstanceIfMade())
        recorder->removeListener (this);
    deleteAllChildren();
}

juce::String RecSettingsComponent::makeExamplePattern()
{
    // The cached name is returned until exampleIsStale is set, so the time in it is that of the
    // last rebuild, not of the call.
    if (! exampleIsStale)
        return example;

    // A value that is not an int counts as 0, which gives the WAV extension.
    const auto format = audioFormat->isInt() ? audioFormat->asInt() : 0;
    const auto file = rec::FileNameCreator::makeFileName (basePath->toRawString(), {}, namingPattern->toRawString(),
                                                          juce::Time::getCurrentTime(), juce::StringPairArray (false),
                                                          " Player A", extensionFor (format));
    example = file.getFileName();
    exampleIsStale = false;
    return example;
}

void RecSettingsComponent::setExampleLine()
{
    const auto text = makeExamplePattern();
    exampleLabel->setText (tr ("example filename") + ": \"" + text + "\"", juce::dontSendNotification);
}

void RecSettingsComponent::settingChanged (const SettingsManager*, int settingId)
{
    if (settingId == Id::recAudioFormat)
    {
        // Index 2 is OGG, the one format that shows the quality row. The format also decides the
        // extension, hence the stale mark.
        const bool isOgg = audioFormat->isInt() && audioFormat->asInt() == 2;
        qualityLabel->setVisible (isOgg);
        qualityControl->setVisible (isOgg);
        exampleIsStale = true;
    }
    else if (settingId == Id::recNamingPattern)
    {
        exampleIsStale = true;
    }

    // Other settings leave the flag clear, so the example keeps its text and its time.
    if (exampleIsStale)
    {
        setExampleLine();
        exampleLabel->repaint();
    }
}

juce::Component* RecSettingsComponent::makeBasePathControl()
{
    return basePathEditor.createEditorComponentFor (basePath);
}

void RecSettingsComponent::localisationChanged()
{
    // The button text is handed over when the editor is made, so a new language needs a new editor
    // first and then a new control from it. A pointer taken earlier from getBasePathControl must
    // be fetched again.
    basePathEditor = FilePropertyEditor (true, tr ("Browse"));
    removeChildComponent (basePathControl);
    delete basePathControl;
    basePathControl = makeBasePathControl();
    addAndMakeVisible (basePathControl);

    basePathLabel->setText (tr ("Recording directory") + " :", juce::dontSendNotification);
    audioFormatLabel->setText (tr ("Audio format") + " :", juce::dontSendNotification);
    qualityLabel->setText (tr ("Quality") + " :", juce::dontSendNotification);
    namingPatternLabel->setText (tr ("Naming pattern") + " :", juce::dontSendNotification);

    if (auto* field = dynamic_cast<StringPropertyEditorComponent*> (namingPatternControl))
        field->setTooltip (getPatternTooltip());

    exampleIsStale = true;
    setExampleLine();

    autoStartLabel->setText (tr ("Automatically start recording") + ": ", juce::dontSendNotification);

    // The new path control has no bounds yet and starts enabled; resized places it and greys it
    // again if a recording is running.
    resized();
    repaint();
}

void RecSettingsComponent::recorderNotification (const Recorder*, RecorderState state)
{
    repaint();
    updateRecState (state.recording);
}

void RecSettingsComponent::updateRecState (bool recording)
{
    for (auto* child : { basePathControl, audioFormatControl, qualityControl, namingPatternControl, autoStartControl })
        child->setEnabled (! recording);
    for (auto* label : { basePathLabel, audioFormatLabel, qualityLabel, namingPatternLabel, exampleLabel, autoStartLabel })
        label->setEnabled (! recording);
}

void RecSettingsComponent::resized()
{
    const int w = getWidth();
    // At width 420, a is 200 and r is 410: labels span 10 to 210 and the wide controls 210 to 410.
    // The example line spans 15 to 415, in the gap between the pattern and format rows. The height
    // plays no part.
    const int a = (w - 20) / 2, r = w - 10;

    autoStartLabel->setBounds (10, 25, a, 20);
    placeByTopRight (autoStartControl, 20, 20, r, 21);
    basePathLabel->setBounds (10, 63, a, 20);
    placeByTopRight (basePathControl, a, 18, r, 63);
    namingPatternLabel->setBounds (10, 101, a, 20);
    placeByTopRight (namingPatternControl, a, 18, r, 101);
    placeByTopRight (exampleLabel, w - 20, 40, w - 5, 119);
    audioFormatLabel->setBounds (10, 184, a, 20);
    placeByTopRight (audioFormatControl, a, 20, r, 180);
    qualityLabel->setBounds (10, 222, a, 20);
    placeByTopRight (qualityControl, a, 18, r, 222);

    // A page opened during a recording starts greyed this way, without waiting for the next
    // recorder notification.
    if (auto* recorder = Recorder::getInstanceIfMade())
        updateRecState (recorder->isRecording());
}
} // namespace orva
