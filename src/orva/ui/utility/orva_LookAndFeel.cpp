#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
OrvaLookAndFeel::OrvaLookAndFeel() = default;
OrvaLookAndFeel::~OrvaLookAndFeel() = default;
} // namespace orva
