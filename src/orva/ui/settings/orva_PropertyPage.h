#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace orva
{
/** A page of label and control rows, one per visible setting of a category: labels a
    quarter of the width, rows at most maxRowHeight high, a margin above and below.
    Owns every label and control. */
class PropertyPage : public juce::Component
{
public:
    PropertyPage() = default;
    ~PropertyPage() override;

    /** Takes ownership of both; sets maxRowHeight to 50 and lays the page out again. */
    void addRow (juce::Label* label, juce::Component* editor);

    void resized() override;

    int getNumRows() const noexcept { return (int) editors.size(); }
    juce::Component* getEditor (int row) const { return editors[(size_t) row]; }
    juce::Label* getLabel (int row) const { return labels[(size_t) row]; }

private:
    std::vector<juce::Component*> editors;
    std::vector<juce::Label*> labels;
    int maxRowHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (PropertyPage)
};
} // namespace orva
