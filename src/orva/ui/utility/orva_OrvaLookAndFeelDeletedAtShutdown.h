#pragma once

#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
/** A private look and feel for a widget that needs colours or pictures of its own: its
    maker never deletes it; the framework does at its shutdown, after every component is
    gone, so no widget outlives its look and feel. */
class OrvaLookAndFeelDeletedAtShutdown : public OrvaLookAndFeel, public juce::DeletedAtShutdown
{
public:
    OrvaLookAndFeelDeletedAtShutdown() = default;
    ~OrvaLookAndFeelDeletedAtShutdown() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE (OrvaLookAndFeelDeletedAtShutdown)
};
} // namespace orva
