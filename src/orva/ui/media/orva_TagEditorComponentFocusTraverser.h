#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** Tab order of a tag editor's fields: row by row, left to right, as they sit on screen;
    hidden or disabled fields are left out. A choice box is one stop. */
class TagEditorComponentFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit TagEditorComponentFocusTraverser (juce::Component* editor);

    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

    /** The field after (or before) the one holding `current`, wrapping at the ends. */
    juce::Component* following (juce::Component* current, bool forward);

    const juce::Array<juce::Component*>& getFocusList() const noexcept { return list; }

    /** Moves the focus from the field holding `current` to the one after (or before) it;
        answers the field reached, or none. */
    static juce::Component* moveFocus (juce::Component* editor, juce::Component* current, bool forward);

    /** Tab and Shift+Tab within the editor (the window's key mappings also want Tab);
        true when the key was one of them. */
    static bool handleTabKey (juce::Component* editor, const juce::KeyPress& key);

    static void findAllFocusableComponents (juce::Component* parent, juce::Array<juce::Component*>& list);

private:
    /** The entry of the list that is `current` or holds it; -1 when none does. */
    int indexOf (juce::Component* current) const;

    juce::Component* editor;
    juce::Array<juce::Component*> list;
};
} // namespace orva
