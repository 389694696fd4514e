#pragma once

#include "orva/utility/orva_PropertyValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The binding of a settings control to the value it edits: registered with the value
    while alive, so the control follows every change of it, whoever makes it. The value
    is not owned and must outlive the control. Message thread. */
class PropertyComponent : public PropertyValueListener
{
public:
    explicit PropertyComponent (PropertyValue* value);
    ~PropertyComponent() override;

    PropertyValue* getEditedValue() const noexcept { return value; }

protected:
    PropertyValue* value;

private:
    JUCE_DECLARE_NON_COPYABLE (PropertyComponent)
};

/** A 30 x 30 tick box over a bool. */
class BoolPropertyEditorComponent : public juce::Component, public PropertyComponent, public juce::Button::Listener
{
public:
    explicit BoolPropertyEditorComponent (PropertyValue* value);
    ~BoolPropertyEditorComponent() override;

    void buttonClicked (juce::Button* button) override;
    void propertyValueChanged (const PropertyValue*, int) override;
    void resized() override;

    juce::ToggleButton& getToggleButton() noexcept { return toggleButton; }

private:
    juce::ToggleButton toggleButton;
    int preferredWidth = 30;
    int preferredHeight = 30;
};

/** A horizontal bar over minimum..maximum in steps of 1; a double click resets to the
    default only when it lies in the range. */
class IntPropertyEditorComponent : public PropertyComponent, public juce::Slider
{
public:
    IntPropertyEditorComponent (PropertyValue* value, int minimum, int maximum, int defaultValue);
    ~IntPropertyEditorComponent() override;

    void propertyValueChanged (const PropertyValue*, int) override;
    void valueChanged() override;
};

/** A knob dragged horizontally over minimum..maximum in steps of the interval. */
class DoublePropertyEditorComponent : public PropertyComponent, public juce::Slider
{
public:
    DoublePropertyEditorComponent (PropertyValue* value, double minimum, double maximum, double interval);
    ~DoublePropertyEditorComponent() override;

    void propertyValueChanged (const PropertyValue*, int) override;
    void valueChanged() override;
};

/** A one-line text field. In raw form it shows and parses the text form of any type;
    otherwise it shows the string. Return and focus loss commit, Escape reverts. */
class StringPropertyEditorComponent : public PropertyComponent,
                                      public juce::Component,
                                      public juce::TextEditor::Listener,
                                      public juce::SettableTooltipClient
{
public:
    StringPropertyEditorComponent (PropertyValue* value, bool showRawText);
    ~StringPropertyEditorComponent() override;

    void propertyValueChanged (const PropertyValue*, int) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    /** The tooltip of the text field inside. */
    void setTooltip (const juce::String& text) override;

    juce::TextEditor& getTextEditor() noexcept { return *textEditor; }

private:
    void commit();
    juce::String getDisplayedText() const;

    bool showRawText;
    std::unique_ptr<juce::TextEditor> textEditor;
};

/** A path field with a browse button, choosing folders or files. */
class FilePropertyEditorComponent : public PropertyComponent, public juce::Component, public juce::FilenameComponentListener
{
public:
    /** The browse dialog's title (translated when the dialog opens). */
    static constexpr const char* browseDialogTitle = "Choose a new directory for Peak files";

    FilePropertyEditorComponent (PropertyValue* value, bool isDirectory, const juce::String& browseButtonText);
    ~FilePropertyEditorComponent() override;

    void propertyValueChanged (const PropertyValue*, int) override;
    void resized() override;
    void filenameComponentChanged (juce::FilenameComponent*) override;

    juce::FilenameComponent& getFilenameField() noexcept { return filenameField; }
    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }

private:
    /** The framework's field with a browse dialog that carries our title. */
    class TitledFilenameComponent : public juce::FilenameComponent
    {
    public:
        TitledFilenameComponent (bool isDirectory);
        ~TitledFilenameComponent() override;
        void lookAndFeelChanged() override;
        void showTitledChooser();

    private:
        bool choosesDirectory;
        std::unique_ptr<juce::FileChooser> chooser;
    };

    void followValue();

    bool isDirectory;
    juce::File currentFolder;
    TitledFilenameComponent filenameField;
};

/** A drop-down list over an int (the item index) or a string (the item text). */
class ListPropertyEditorComponent : public juce::Component, public PropertyComponent, public juce::ComboBox::Listener
{
public:
    ListPropertyEditorComponent (PropertyValue* value, const juce::StringArray& items);
    ~ListPropertyEditorComponent() override;

    void propertyValueChanged (const PropertyValue*, int) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void resized() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }

private:
    void selectFromValue();

    juce::ComboBox comboBox;
    bool isStringValue;
    juce::StringArray storedItems;
};
} // namespace orva
