#include "orva/engine/settings/orva_MidiMappingSet.h"

namespace orva
{
MidiMappingSet::MidiMappingSet (juce::ApplicationCommandManager* manager) : commandManager (manager) {}

MidiMappingSet::~MidiMappingSet() = default;
} // namespace orva
