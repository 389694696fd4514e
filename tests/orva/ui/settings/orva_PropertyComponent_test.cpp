// The controls the property editors make, each over a value of its own: what a
// control shows, what it writes back and how it follows a value changed elsewhere.

#include "orva/engine/settings/orva_PropertyEditor.h"
#include "orva/ui/settings/orva_PropertyComponent.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "support/ui_MouseEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
/** Counts the notifications of a value. */
struct CountingListener : orva::PropertyValueListener
{
    // The listener registers without an immediate callback, so the count starts at zero and holds
    // only what happens after construction.
    explicit CountingListener (orva::PropertyValue& v) : value (v) { value.addListenerWithoutUpdate (this); }
    // Deregistering here keeps the value from calling a dead listener, so the value must outlive
    // this object. The tests declare the value first.
    ~CountingListener() override { value.removeListener (this); }
    void propertyValueChanged (const orva::PropertyValue*, int) override { ++count; }
    orva::PropertyValue& value;
    int count = 0;
};

// Blocks for the given time while queued messages are handled. JUCE posts button clicks, text
// changes and asynchronous combo box notifications to that queue, so their effects can't be
// checked before this has run. It must be called on the message thread.
void runMessageLoop (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Asks the editor for a control over the value and hands it back as the expected type. The control
// stays tied to the value it was given, so the value has to be declared before the control. The
// editor may be a temporary, as in most calls here, and is then gone before the control is used.
template <typename Control>
std::unique_ptr<Control> make (const orva::PropertyEditor& editor, orva::PropertyValue& value)
{
    std::unique_ptr<juce::Component> component (editor.createEditorComponentFor (&value));
    auto* control = dynamic_cast<Control*> (component.get());
    EXPECT_NE (control, nullptr) << "the editor makes the control of its kind";
    // Ownership moves from the base pointer to the typed one. Without the release, both would
    // delete the same object.
    component.release();
    return std::unique_ptr<Control> (control);
}

TEST (PropertyControls, TheIntSliderResetsOnlyToADefaultInsideTheRange)
{
    struct Case
    {
        orva::IntPropertyEditor editor;
        // Whether a double click should return the slider to a default at all.
        bool resets;
        // For the row whose editor has no default, -1 only labels a failure message.
        int defaultValue;
    };
    // Both ends of the range count as inside: 60 and 0 are accepted for 0 to 60, while 61 is one
    // past the end and switches the reset off.
    const Case cases[] = {
        { orva::IntPropertyEditor (0, 60), false, -1 },
        { orva::IntPropertyEditor (0, 60, 60), true, 60 },
        { orva::IntPropertyEditor (0, 60, 0), true, 0 },
        { orva::IntPropertyEditor (0, 60, 61), false, 61 },
    };
    for (const auto& c : cases)
    {
        orva::PropertyValue value (10);
        auto slider = make<orva::IntPropertyEditorComponent> (c.editor, value);
        EXPECT_EQ (slider->isDoubleClickReturnEnabled(), c.resets) << c.defaultValue;
        // The return value only means something while the reset is enabled, so it isn't compared
        // in the other cases.
        if (c.resets)
            EXPECT_EQ (slider->getDoubleClickReturnValue(), c.defaultValue);
        EXPECT_EQ (slider->getMinimum(), 0.0);
        EXPECT_EQ (slider->getMaximum(), 60.0);
        EXPECT_EQ (slider->getInterval(), 1.0);
    }
}

TEST (PropertyControls, TheRawTextFieldCommitsOnReturnAndFocusLossAndRevertsOnEscape)
{
    // The value starts as an int. The field shows it as text but has to write ints back.
    orva::PropertyValue value (12);
    auto field = make<orva::StringPropertyEditorComponent> (orva::DefaultPropertyEditor(), value);
    field->setSize (200, 20);
    auto& editor = field->getTextEditor();
    EXPECT_EQ (editor.getText(), "12");

    // One edit: the text typed, the action that ends it, then the number stored and the text shown
    // afterwards.
    struct Step
    {
        const char* typed;
        std::function<void()> finish;
        int stored;
        const char* shown;
    };
    // The steps share one value, so their order matters. Escape after "20" must bring back the 15
    // stored by the step before it. Text without a number is stored as 0, and the field then shows
    // "0" instead of what was typed.
    const Step steps[] = {
        { "15", [&] { editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 15, "15" },
        { "20", [&] { editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 15, "15" },
        { "33", [&] { editor.focusLost (juce::Component::focusChangedByMouseClick); }, 33, "33" },
        { "no number", [&] { editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 0, "0" },
    };
    for (const auto& step : steps)
    {
        editor.setText (step.typed, true);
        // Lets the change message of the typed text arrive before the edit is ended, as it would
        // with a real user.
        runMessageLoop (5);
        step.finish();
        runMessageLoop();
        // The type is checked as well as the number, because a field that stored its raw text
        // would turn the value into a string.
        EXPECT_TRUE (value.isInt()) << step.typed;
        EXPECT_EQ (value.asInt(), step.stored) << step.typed;
        EXPECT_EQ (editor.getText(), step.shown) << step.typed;
    }

    // A change made elsewhere is shown.
    value = 77;
    // Read without running the message loop, so the field has to follow the value within the
    // assignment itself.
    EXPECT_EQ (editor.getText(), "77");

    // Typing alone writes nothing.
    CountingListener writes (value);
    editor.setText ("44", true);
    runMessageLoop();
    EXPECT_EQ (writes.count, 0);

    // The plain form shows the string itself and keeps its tooltip inside.
    orva::PropertyValue text ("set %Y");
    auto plain = make<orva::StringPropertyEditorComponent> (orva::StringPropertyEditor(), text);
    EXPECT_EQ (plain->getTextEditor().getText(), "set %Y");
    plain->setTooltip ("tip");
    EXPECT_EQ (plain->getTextEditor().getTooltip(), "tip");
}

TEST (PropertyControls, TheListStoresIndexOrTextAfterTheAsynchronousNotification)
{
    const orva::ListPropertyEditor editor ({ "zero", "one", "two", "three" });

    // The type held by the value decides what is stored: an int holds the zero-based index, a
    // string holds the item's text.
    orva::PropertyValue index (2);
    auto byIndex = make<orva::ListPropertyEditorComponent> (editor, index);
    EXPECT_EQ (byIndex->getComboBox().getName(), "ListPropertyEditorComponent:comboBox");
    EXPECT_EQ (byIndex->getComboBox().getSelectedItemIndex(), 2) << "int 2 shows the third item";

    byIndex->getComboBox().setSelectedId (1, juce::sendNotificationAsync); // as a pick in the drop-down does
    EXPECT_EQ (index.asInt(), 2) << "the pick arrives later";
    runMessageLoop();
    EXPECT_TRUE (index.isInt());
    // Item ids start at 1 because JUCE reserves 0 for no selection, so id 1 is stored as index 0.
    EXPECT_EQ (index.asInt(), 0);

    orva::PropertyValue text ("one");
    auto byText = make<orva::ListPropertyEditorComponent> (editor, text);
    EXPECT_EQ (byText->getComboBox().getSelectedItemIndex(), 1);
    text = juce::String ("nothing like it");
    EXPECT_EQ (byText->getComboBox().getSelectedItemIndex(), 1) << "an unknown text keeps the selection";
    // Id 4 is the item at index 3, whose text is "three".
    byText->getComboBox().setSelectedId (4, juce::sendNotificationAsync);
    runMessageLoop();
    EXPECT_TRUE (text.isString());
    EXPECT_EQ (text.asString(), "three");
}

TEST (PropertyControls, TickSliderKnobAndFolderWriteTheUsersEditAndFollowOthers)
{
    // Tick box: 30 x 30, a click writes, a change from elsewhere does not come back.
    orva::PropertyValue tick (false);
    auto box = make<orva::BoolPropertyEditorComponent> (orva::BoolPropertyEditor(), tick);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    // triggerClick only posts the click, so the value changes once the message loop runs.
    box->getToggleButton().triggerClick();
    runMessageLoop();
    EXPECT_TRUE (tick.asBool());
    {
        // The single notification comes from the assignment below. If the box answered by setting
        // the value again and notifying, the count would be higher.
        CountingListener writes (tick);
        tick = false;
        EXPECT_EQ (writes.count, 1) << "followed without writing back";
        EXPECT_FALSE (box->getToggleButton().getToggleState());
    }

    // Int slider: a horizontal bar; a double click resets to the default; drags store whole numbers.
    orva::PropertyValue seconds (12);
    auto slider = make<orva::IntPropertyEditorComponent> (orva::IntPropertyEditor (0, 60, 30), seconds);
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ (slider->getValue(), 12.0);
    // Gives the slider an area, so that the double click at 10, 10 falls inside it.
    slider->setSize (100, 20);
    slider->mouseDoubleClick (uitest::mouseEvent (*slider, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2, false));
    EXPECT_TRUE (seconds.isInt());
    EXPECT_EQ (seconds.asInt(), 30);
    // The interval of 1 snaps 41.6 to 42 before it is stored. Cutting off the fraction would have
    // given 41.
    slider->setValue (41.6, juce::sendNotificationSync);
    EXPECT_EQ (seconds.asInt(), 42);
    seconds = 7;
    EXPECT_EQ (slider->getValue(), 7.0);

    // Double knob: rotary, steps of the interval.
    orva::PropertyValue rate (25.0);
    auto knob = make<orva::DoublePropertyEditorComponent> (orva::DoublePropertyEditor (1.0, 60.0, 1.0), rate);
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (knob->getInterval(), 1.0);
    knob->setValue (30.0, juce::sendNotificationSync);
    // The value must remain a double even though 30.0 is a whole number.
    EXPECT_TRUE (rate.isDouble());
    EXPECT_EQ (rate.asDouble(), 30.0);
    rate = 5.0;
    EXPECT_EQ (knob->getValue(), 5.0);

    // Folder field: the path, min(h, 25) high; a choice stores the full path; a change
    // elsewhere moves the field and the dialog's start folder.
    const auto first = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("prefs-first");
    const auto second = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("prefs-second");
    orva::PropertyValue folder (first.getFullPathName());
    auto field = make<orva::FilePropertyEditorComponent> (orva::FilePropertyEditor (true, "Browse"), folder);
    field->setSize (300, 40);
    // The field is centred vertically: with 40 pixels its height is min (40, 25) = 25 and its top
    // (40 - 25) / 2 = 7 in whole numbers. With 18 it fills the full height from 0.
    EXPECT_EQ (field->getFilenameField().getBounds(), juce::Rectangle<int> (0, 7, 300, 25));
    field->setSize (300, 18);
    EXPECT_EQ (field->getFilenameField().getBounds(), juce::Rectangle<int> (0, 0, 300, 18));
    EXPECT_EQ (field->getFilenameField().getName(), "peakDirectory");
    EXPECT_EQ (field->getFilenameField().getCurrentFile(), first);
    bool buttonSaysBrowse = false;
    // The browse button is looked up among the children, and its text is compared with the one
    // given to the editor.
    for (auto* child : field->getFilenameField().getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            buttonSaysBrowse = button->getButtonText() == "Browse";
    EXPECT_TRUE (buttonSaysBrowse);

    // The synchronous notification makes the control store the path before the call returns, so no
    // message loop is needed.
    field->getFilenameField().setCurrentFile (second, true, juce::sendNotificationSync);
    EXPECT_EQ (folder.asString(), second.getFullPathName());
    EXPECT_EQ (field->getCurrentFolder(), second);

    folder = first.getFullPathName();
    EXPECT_EQ (field->getFilenameField().getCurrentFile(), first);
    EXPECT_EQ (field->getCurrentFolder(), first);
    EXPECT_TRUE (field->getFilenameField().getRecentlyUsedFilenames().contains (first.getFullPathName()));
}

TEST (PropertyControls, UnregisterFromTheirValueWhenDeleted)
{
    orva::PropertyValue value (3);
    // Counts are compared with this baseline, so listeners the value might already have don't
    // matter.
    const int before = value.getNumListeners();
    {
        auto slider = make<orva::IntPropertyEditorComponent> (orva::IntPropertyEditor (0, 10), value);
        auto list = make<orva::ListPropertyEditorComponent> (orva::ListPropertyEditor ({ "a", "b", "c", "d" }), value);
        // Two controls over the same value add exactly two listeners, one each.
        EXPECT_EQ (value.getNumListeners(), before + 2);
    }
    EXPECT_EQ (value.getNumListeners(), before);
    // A control that had stayed registered would be called here after its deletion.
    value = 1; // nobody left to tell
}
} // namespace
