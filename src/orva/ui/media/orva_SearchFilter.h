#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** The criteria of the browser's search field, in order; a criterion's id is its
    position counted from 1 ("All" = 1, the default). */
const juce::StringArray& getFilterCriterias();

class SearchFilterListener
{
public:
    virtual ~SearchFilterListener() = default;
    virtual void filterTextChanged (const juce::String& text) = 0;
    virtual void criteriaChanged (int criterion) = 0;
};

/** The search field's text box; with its flag set it paints only a rounded field. */
class SearchFilterEditor : public juce::TextEditor
{
public:
    explicit SearchFilterEditor (bool roundedOnly);

    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    const bool roundedOnly;
    JUCE_DECLARE_NON_COPYABLE (SearchFilterEditor)
};

/** The criterion menu, drawn as the look and feel's combo-box picture (a magnifier). */
class SearchFilterComboBox : public juce::ComboBox, public Localised
{
public:
    SearchFilterComboBox();
    /** Adds the translated criteria again, keeping the selected id, silently. */
    void localisationChanged() override;

private:
    void addCriteria();
    JUCE_DECLARE_NON_COPYABLE (SearchFilterComboBox)
};

/** The collection filter's look: the magnifier as the combo-box picture, black text on
    white and no outline round the text box. */
class SearchFilterLookAndFeel : public OrvaLookAndFeelDeletedAtShutdown
{
public:
    SearchFilterLookAndFeel();
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
};

/** The search box of a pane header: a text field and a criterion menu at its left.
    The listeners hear the text 200 ms after the first key of a burst (and about every
    200 ms through a long burst), and a criterion change at once. Return, Escape and a
    loss of focus change nothing. Message thread only. */
class SearchFilter : public juce::Component,
                     public juce::TextEditor::Listener,
                     public juce::ComboBox::Listener,
                     private juce::Timer
{
public:
    static constexpr int noticeDelayMs = 200;

    /** Without the flag (the collection's filter) it takes a look of its own; with it
        (the iTunes filter) it keeps its parents'. */
    explicit SearchFilter (bool keepParentLook);
    ~SearchFilter() override;

    void addListener (SearchFilterListener* listener);
    void removeListener (SearchFilterListener* listener);

    juce::String getText() const { return editor->getText(); }
    int getSelectedId() const { return comboBox->getSelectedId(); }
    /** Silent: no listener is told. */
    void setText (const juce::String& text);
    void setCriteria (int id);
    void setTextToShowWhenEmpty (const juce::String& text);

    juce::ComboBox* getComboBox() const noexcept { return comboBox.get(); }
    juce::TextEditor* getTextEditor() const noexcept { return editor.get(); }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    void comboBoxChanged (juce::ComboBox*) override;

private:
    void timerCallback() override;
    juce::Rectangle<float> getFieldArea() const;

    std::unique_ptr<SearchFilterComboBox> comboBox;
    std::unique_ptr<SearchFilterEditor> editor;
    juce::SortedSet<SearchFilterListener*> listeners;
    juce::String lastText;

    JUCE_DECLARE_NON_COPYABLE (SearchFilter)
};
} // namespace orva
