/*
 * Combines a text box and a criterion menu into one search field and passes their changes on to
 * listeners. Typing starts a timer, and its tick reads the text from the editor and reports it; a
 * menu change skips the timer and is reported directly. The setters change the controls without a
 * notice. The field's background and focus ring are drawn by SearchFilter itself, around and over
 * its children, so the editor asks its parent to repaint when focus moves.
 */
#include "orva/ui/media/orva_SearchFilter.h"

#include "OrvaImages.h"

namespace orva
{
const juce::StringArray& getFilterCriterias()
{
    static const juce::StringArray criterias { "All", "Name", "Artist", "Album", "Genre", "Year", "BPM", "Producer" };
    return criterias;
}

//==============================================================================
SearchFilterEditor::SearchFilterEditor (bool rounded) : juce::TextEditor ("Search", 0), roundedOnly (rounded)
{
}

// The rounded form fills just the background. The text still appears because TextEditor draws it
// in a child component, not in this method.
void SearchFilterEditor::paint (juce::Graphics& g)
{
    if (! roundedOnly)
    {
        juce::TextEditor::paint (g);
        return;
    }
    g.setColour (findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (10.0f, 2.0f, (float) getWidth() - 20.0f, (float) getHeight() - 4.0f, 10.0f);
}

void SearchFilterEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void SearchFilterEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    if (auto* parent = getParentComponent())
        parent->repaint();
}

//==============================================================================
SearchFilterComboBox::SearchFilterComboBox() : juce::ComboBox ("Criteria of search")
{
    addCriteria();
}

void SearchFilterComboBox::addCriteria()
{
    // Ids start at 1 because a combo box uses 0 for "nothing selected"; "BPM" gets 7 in every
    // language.
    int id = 1;
    for (const auto& criterion : getFilterCriterias())
        addItem (juce::LocalisedStrings::translateWithCurrentMappings (criterion), id++);
}

void SearchFilterComboBox::localisationChanged()
{
    // Read before clear, which also drops the selection.
    const int selected = getSelectedId();
    if (selected > 0)
        clear (juce::dontSendNotification);
    addCriteria();
    if (selected > 0)
        setSelectedId (selected, juce::dontSendNotification);
}

//==============================================================================
SearchFilterLookAndFeel::SearchFilterLookAndFeel()
{
    setImage (comboBoxItem, juce::ImageCache::getFromMemory (OrvaResources::spotlight_png, OrvaResources::spotlight_pngSize));
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, juce::Colours::black);
}

//==============================================================================
SearchFilter::SearchFilter (bool keepParentLook)
{
    if (! keepParentLook)
        setLookAndFeel (new SearchFilterLookAndFeel()); // deleted by the framework at shutdown

    comboBox = std::make_unique<SearchFilterComboBox>();
    comboBox->setSelectedId (1, juce::dontSendNotification);
    addAndMakeVisible (*comboBox);

    editor = std::make_unique<SearchFilterEditor> (keepParentLook);
    editor->setSelectAllWhenFocused (true);
    const auto border = editor->getBorder();
    editor->setBorder ({ border.getTop(), border.getLeft(), border.getBottom(), 0 });
    editor->setOpaque (false);
    addAndMakeVisible (*editor);

    editor->addListener (this);
    comboBox->addListener (this);
}

SearchFilter::~SearchFilter()
{
    // The timer and listeners go first, then the children, and the look is detached last, when no
    // child uses it any more.
    stopTimer();
    editor->removeListener (this);
    comboBox->removeListener (this);
    editor.reset();
    comboBox.reset();
    setLookAndFeel (nullptr);
}

void SearchFilter::addListener (SearchFilterListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void SearchFilter::removeListener (SearchFilterListener* listener)
{
    listeners.removeValue (listener);
}

void SearchFilter::setText (const juce::String& text)
{
    editor->setText (text, false);
}

void SearchFilter::setCriteria (int id)
{
    comboBox->setSelectedId (id, juce::dontSendNotification);
}

void SearchFilter::setTextToShowWhenEmpty (const juce::String& text)
{
    editor->setTextToShowWhenEmpty (text, editor->findColour (juce::TextEditor::textColourId));
}

void SearchFilter::textEditorTextChanged (juce::TextEditor&)
{
    // A running timer is not restarted: that would hold the notice back until the typing stops.
    if (! isTimerRunning())
        startTimer (noticeDelayMs);
    lastText = editor->getText();
}

void SearchFilter::timerCallback()
{
    const auto text = editor->getText();
    // The texts differ when the editor changed without textEditorTextChanged having run yet, for
    // example through setText during the wait. The timer then runs another round, so the same text
    // can be reported twice.
    if (text != lastText)
        lastText = text;
    else
        stopTimer();

    // Counting down and checking the size again lets a listener remove itself during its call. The
    // set is sorted by pointer, so the order of registration does not matter.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->filterTextChanged (text);
}

void SearchFilter::comboBoxChanged (juce::ComboBox*)
{
    const int criterion = comboBox->getSelectedId();
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->criteriaChanged (criterion);
}

juce::Rectangle<float> SearchFilter::getFieldArea() const
{
    return { 0.0f, 2.0f, (float) getWidth(), (float) getHeight() - 4.0f };
}

void SearchFilter::resized()
{
    // The editor spans x = 24 to width - 10, which keeps its square right edge clear of the
    // field's 10-pixel corner. The menu spans 4 to 26 and overlaps it by two pixels, so it is
    // brought to the front, without taking the focus.
    editor->setBounds (24, 2, getWidth() - 34, getHeight() - 5);
    comboBox->setBounds (4, 4, 22, 17);
    comboBox->toFront (false);
}

void SearchFilter::paint (juce::Graphics& g)
{
    g.setColour (editor->findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (getFieldArea(), 10.0f);
}

void SearchFilter::paintOverChildren (juce::Graphics& g)
{
    if (editor->isEnabled() && editor->hasKeyboardFocus (true) && ! editor->isReadOnly())
    {
        g.setColour (editor->findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRoundedRectangle (getFieldArea(), 10.0f, 1.5f);
    }
}
} // namespace orva
