#pragma once

#include "crashdump/orva_DebuggingDestructor.h"
#include "orva/ui/media/orva_InfosManagerComponent.h"
#include "orva/ui/media/orva_SimplePane.h"

namespace orva
{
inline const wchar_t* infosPaneClassName() { return L"InfosPane"; }

/** The media rack's "Info" pane: what the browser focuses, with the "Reload Tag" button
    in the header while there is something to re-read. */
class InfosPane : public SimplePane,
                  public juce::ComponentListener,
                  private DebuggingDestructor<&infosPaneClassName>
{
public:
    InfosPane();
    ~InfosPane() override;

    InfosManagerComponent& getInfosManager() const noexcept { return *manager; }

    int getCommandId() const override { return 0; }
    juce::Component* getSpecialComponent() const override;
    /** The header gives the button room while it shows, and takes it back. */
    void componentVisibilityChanged (juce::Component& component) override;

private:
    InfosManagerComponent* const manager;

    JUCE_DECLARE_NON_COPYABLE (InfosPane)
};
} // namespace orva
