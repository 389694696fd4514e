#include "orva/ui/utility/orva_AppearanceManager.h"

namespace orva
{
// Propagation stays off for the manager's whole life: an own colour or font stays
// exactly the one set, and no widget colour id changes with it.
void AppearanceManager::updateLookAndFeelColour (OrvaLookAndFeel&, int, const juce::Colour&, bool) const {}

void AppearanceManager::updateLookAndFeelFont (OrvaLookAndFeel&, int, const juce::Font&, bool) const {}

void AppearanceManager::updateLookAndFeel (OrvaLookAndFeel&) const {}
} // namespace orva
