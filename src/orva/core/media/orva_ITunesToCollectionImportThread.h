#pragma once

#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"
#include "orva/utility/orva_Vector.h"

namespace orva
{
/** Copies iTunes tracks ("iTunesMedia://" locators) into the collection, one per step;
    the status shows the collection medium's whole "Location". */
class ITunesToCollectionImportThread : public OrvaThreadWithProgressWindow
{
public:
    explicit ITunesToCollectionImportThread (const juce::StringArray& locators);
    ~ITunesToCollectionImportThread() override;

    void run() override;

    /** One collection id per locator handled; read after `runThread` returned. */
    const Vector<int>& getImportedIds() const noexcept { return importedIds; }

private:
    const juce::StringArray locators;
    Vector<int> importedIds;

    JUCE_DECLARE_NON_COPYABLE (ITunesToCollectionImportThread)
};
} // namespace orva
