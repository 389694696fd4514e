#include "orva/ui/media/orva_MediaTableComponent.h"

#include "orva/engine/media/orva_MediaTableModel.h"

namespace orva
{
MediaTableComponent::MediaTableComponent (const juce::String& name, MediaTableModel* model)
    : juce::TableListBox (name, model), mediaModel (model)
{
    setMultipleSelectionEnabled (true);

    if (mediaModel != nullptr)
        mediaModel->setContentComponent (this);
}

MediaTableComponent::~MediaTableComponent()
{
    // The collection model outlives its tables: it must not refresh a deleted one.
    if (mediaModel != nullptr && mediaModel->getTable() == this)
        mediaModel->setContentComponent (nullptr);
}
} // namespace orva
