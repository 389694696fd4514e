#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class MediaTableModel;

/** The table list box bound to one media table model: the model refreshes, repaints
    and deselects it, and reads its selection and header. The browser adds the columns. */
class MediaTableComponent : public juce::TableListBox
{
public:
    MediaTableComponent (const juce::String& name, MediaTableModel* model);
    ~MediaTableComponent() override;

    MediaTableModel* getMediaTableModel() const noexcept { return mediaModel; }

private:
    MediaTableModel* const mediaModel;

    JUCE_DECLARE_NON_COPYABLE (MediaTableComponent)
};
} // namespace orva
