/*
 * Keeps a widget and a PropertyValue in step in both directions, with one editor class for each
 * kind of value. The base class registers as a listener on the value; a change of the value
 * updates the widget, and a user action assigns the widget's content to the value. Widgets are
 * updated without notification, so a change coming from the value is not written back and the two
 * sides cannot call each other endlessly. The value is held by pointer and not deleted here, so it
 * must outlive its editor.
 */
#include "orva/ui/settings/orva_PropertyComponent.h"

namespace orva
{
// Derived widgets do not exist yet at this point, so each derived constructor loads the value into
// its widget itself.
PropertyComponent::PropertyComponent (PropertyValue* editedValue) : value (editedValue)
{
    value->addListenerWithoutUpdate (this);
}

PropertyComponent::~PropertyComponent()
{
    value->removeListener (this);
}

//==============================================================================
BoolPropertyEditorComponent::BoolPropertyEditorComponent (PropertyValue* editedValue)
    : PropertyComponent (editedValue)
{
    toggleButton.addListener (this);
    // The button flips its state before it reports the click, so buttonClicked reads the new
    // state.
    toggleButton.setClickingTogglesState (true);
    addAndMakeVisible (toggleButton);
    toggleButton.setToggleState (value->asBool(), juce::dontSendNotification);
    setSize (preferredWidth, preferredHeight);
}

BoolPropertyEditorComponent::~BoolPropertyEditorComponent()
{
    toggleButton.removeListener (this);
    // The button is a member, so it is detached here rather than deleted.
    removeAllChildren();
}

void BoolPropertyEditorComponent::buttonClicked (juce::Button*)
{
    *value = toggleButton.getToggleState();
}

void BoolPropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    toggleButton.setToggleState (value->asBool(), juce::dontSendNotification);
}

void BoolPropertyEditorComponent::resized()
{
    toggleButton.setBounds (getLocalBounds());
}

//==============================================================================
IntPropertyEditorComponent::IntPropertyEditorComponent (PropertyValue* editedValue, int minimum, int maximum, int defaultValue)
    : PropertyComponent (editedValue), juce::Slider (juce::String())
{
    setSliderStyle (juce::Slider::LinearBar);
    setRange (minimum, maximum, 1.0);
    // A default outside the range leaves the double-click reset off: with a range of 0 to 10, a
    // default of -1 sets no return value.
    if (minimum <= defaultValue && defaultValue <= maximum)
        setDoubleClickReturnValue (true, defaultValue);
    // The slider limits what it shows to its range but, set silently, does not write that back: a
    // stored 150 in a range of 0 to 100 shows as 100 and stays 150 until the slider is moved.
    setValue (value->asInt(), juce::dontSendNotification);
}

IntPropertyEditorComponent::~IntPropertyEditorComponent() = default;

void IntPropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    setValue (value->asInt(), juce::dontSendNotification);
}

// Called by the slider when its value changes with notification. The slider works in doubles,
// hence the rounding before an int is stored.
void IntPropertyEditorComponent::valueChanged()
{
    *value = juce::roundToInt (getValue());
}

//==============================================================================
DoublePropertyEditorComponent::DoublePropertyEditorComponent (PropertyValue* editedValue, double minimum, double maximum,
                                                              double interval)
    : PropertyComponent (editedValue), juce::Slider (juce::String())
{
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    setRange (minimum, maximum, interval);
    // Loaded after the range is set, since the slider fits the value to the range and interval in
    // force at that moment.
    setValue (value->asDouble(), juce::dontSendNotification);
}

DoublePropertyEditorComponent::~DoublePropertyEditorComponent() = default;

void DoublePropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    setValue (value->asDouble(), juce::dontSendNotification);
}

void DoublePropertyEditorComponent::valueChanged()
{
    *value = getValue();
}

//==============================================================================
StringPropertyEditorComponent::StringPropertyEditorComponent (PropertyValue* editedValue, bool raw)
    : PropertyComponent (editedValue), showRawText (raw), textEditor (std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar) 0))
{
    textEditor->setMultiLine (false);
    addAndMakeVisible (*textEditor);
    // The false suppresses the text change message here and in the later updates.
    textEditor->setText (getDisplayedText(), false);
    textEditor->addListener (this);
}

StringPropertyEditorComponent::~StringPropertyEditorComponent()
{
    textEditor->removeListener (this);
    removeAllChildren();
    textEditor.reset();
}

// Decides what the user sees and edits: the raw form or the plain string. Both the update from the
// value and Escape go through it, so they agree.
juce::String StringPropertyEditorComponent::getDisplayedText() const
{
    return showRawText ? value->toRawString() : value->asString();
}

void StringPropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    textEditor->setText (getDisplayedText(), false);
}

void StringPropertyEditorComponent::resized()
{
    textEditor->setBounds (getLocalBounds());
}

// Parses in a copy and assigns once, so the edited value receives the finished result and no
// half-parsed state.
void StringPropertyEditorComponent::commit()
{
    // Parsed by the value's own type, so a raw field over an int stores an int.
    PropertyValue edited (*value);
    edited.fromRawString (textEditor->getText());
    *value = edited;
}

void StringPropertyEditorComponent::textEditorTextChanged (juce::TextEditor&) {}
// Typing stores nothing by itself; Return and loss of focus both commit.
void StringPropertyEditorComponent::textEditorReturnKeyPressed (juce::TextEditor&) { commit(); }
void StringPropertyEditorComponent::textEditorFocusLost (juce::TextEditor&) { commit(); }

// Puts the stored value's text back, so the loss of focus that follows commits that text and not
// the abandoned edit.
void StringPropertyEditorComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    textEditor->setText (getDisplayedText(), false);
}

void StringPropertyEditorComponent::setTooltip (const juce::String& text)
{
    // The text editor covers the whole component and is what the mouse is over, so the tooltip has
    // to be set there.
    textEditor->setTooltip (text);
}

//==============================================================================
FilePropertyEditorComponent::TitledFilenameComponent::TitledFilenameComponent (bool isDirectory)
    : juce::FilenameComponent ("peakDirectory", juce::File(), true, isDirectory, false, juce::String(), juce::String(),
                               juce::String()),
      choosesDirectory (isDirectory)
{
    // During the base class constructor a virtual call does not reach this class's override, so
    // the browse button is taken over here.
    lookAndFeelChanged();
}

FilePropertyEditorComponent::TitledFilenameComponent::~TitledFilenameComponent() = default;

void FilePropertyEditorComponent::TitledFilenameComponent::lookAndFeelChanged()
{
    // The framework's field names its dialog itself; its browse button is made anew here,
    // so the click is taken over each time.
    juce::FilenameComponent::lookAndFeelChanged();
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = [this] { showTitledChooser(); };
}

void FilePropertyEditorComponent::TitledFilenameComponent::showTitledChooser()
{
    const auto title = juce::LocalisedStrings::translateWithCurrentMappings (browseDialogTitle);
    auto start = getCurrentFile();
    // With no current file the dialog opens in the user's home folder.
    if (start == juce::File())
        start = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Held in a member because the dialog runs asynchronously and the chooser must outlive this
    // call.
    chooser = std::make_unique<juce::FileChooser> (title, start, "*");
    const int flags = juce::FileBrowserComponent::openMode
                    | (choosesDirectory ? juce::FileBrowserComponent::canSelectDirectories
                                        : juce::FileBrowserComponent::canSelectFiles);
    // The field may be deleted before the result arrives; the pointer is then null and the result
    // is dropped.
    juce::Component::SafePointer<TitledFilenameComponent> safe (this);
    chooser->launchAsync (flags, [safe] (const juce::FileChooser& fc) {
        // Cancelling gives an empty file, which is ignored so that the current choice stays. A
        // real choice is sent on to filenameComponentChanged.
        if (safe != nullptr && fc.getResult() != juce::File())
            safe->setCurrentFile (fc.getResult(), true, juce::sendNotificationAsync);
    });
}

FilePropertyEditorComponent::FilePropertyEditorComponent (PropertyValue* editedValue, bool directory,
                                                          const juce::String& browseButtonText)
    : PropertyComponent (editedValue), isDirectory (directory), filenameField (isDirectory)
{
    // Runs before the listener is added and sets the file silently, so opening the editor stores
    // nothing.
    followValue();
    addAndMakeVisible (filenameField);
    // Changing this text makes the field rebuild its browse button, and lookAndFeelChanged then
    // takes over the new one.
    filenameField.setBrowseButtonText (browseButtonText);
    filenameField.addListener (this);
    filenameField.setTooltip (juce::String());
}

FilePropertyEditorComponent::~FilePropertyEditorComponent()
{
    filenameField.removeListener (this);
    removeAllChildren();
}

void FilePropertyEditorComponent::followValue()
{
    currentFolder = juce::File (value->asString());
    filenameField.setDefaultBrowseTarget (currentFolder);
    filenameField.setCurrentFile (currentFolder, true, juce::dontSendNotification);
}

void FilePropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    followValue();
}

void FilePropertyEditorComponent::resized()
{
    // Limits the field to 25 pixels and centres it: a height of 40 puts it at y 7.
    const int h = juce::jmin (getHeight(), 25);
    filenameField.setBounds (0, (getHeight() - h) / 2, getWidth(), h);
}

void FilePropertyEditorComponent::filenameComponentChanged (juce::FilenameComponent*)
{
    *value = filenameField.getCurrentFile().getFullPathName();
    // Reads the value back after the assignment, so the field, its browse target and currentFolder
    // all follow what was stored.
    followValue();
}

//==============================================================================
ListPropertyEditorComponent::ListPropertyEditorComponent (PropertyValue* editedValue, const juce::StringArray& items)
    : PropertyComponent (editedValue), comboBox ("ListPropertyEditorComponent:comboBox"), isStringValue (editedValue->isString()),
      storedItems (items)
{
    addAndMakeVisible (comboBox);
    // A value stored by name keeps the name whatever the language; the list shows it translated.
    for (int i = 0; i < items.size(); ++i)
        comboBox.addItem (isStringValue ? juce::LocalisedStrings::translateWithCurrentMappings (items[i]) : items[i], i + 1);
    comboBox.addListener (this);
    // Item ids are the index plus one, because the combo box reserves id 0 for no selection. An
    // int value of 2 therefore selects id 3.
    selectFromValue();
}

ListPropertyEditorComponent::~ListPropertyEditorComponent()
{
    comboBox.removeListener (this);
    removeAllChildren();
}

void ListPropertyEditorComponent::selectFromValue()
{
    if (isStringValue)
    {
        // Looks in the untranslated names, whose order matches the list, so the index found is
        // valid for both.
        const int index = storedItems.indexOf (value->asString());
        if (index >= 0)
            comboBox.setSelectedItemIndex (index, juce::dontSendNotification);
        return; // no match: the selection stays
    }
    // A value of -1 gives id 0 and clears the selection.
    comboBox.setSelectedId (value->asInt() + 1, juce::dontSendNotification);
}

void ListPropertyEditorComponent::propertyValueChanged (const PropertyValue*, int)
{
    selectFromValue();
}

void ListPropertyEditorComponent::comboBoxChanged (juce::ComboBox*)
{
    if (isStringValue)
    {
        // Without a selected entry the index is -1 and the value is left alone. Otherwise the
        // untranslated name is stored, so a later change of language still finds it.
        if (const int index = comboBox.getSelectedItemIndex(); index >= 0)
            *value = storedItems[index];
    }
    else
        *value = comboBox.getSelectedId() - 1;
    // Shows what the value holds after the assignment, which need not be what was picked.
    selectFromValue();
}

void ListPropertyEditorComponent::resized()
{
    comboBox.setBounds (getLocalBounds());
}
} // namespace orva
