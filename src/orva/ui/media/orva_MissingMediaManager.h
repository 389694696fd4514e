#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
class MissingMediaSnooperModel;

/** The table of the missing-media manager; it owns its model. */
class MissingMediaSnooper : public juce::TableListBox
{
public:
    MissingMediaSnooper();
    ~MissingMediaSnooper() override;

    MissingMediaSnooperModel* getSnooperModel() const noexcept { return snooperModel.get(); }

    void paint (juce::Graphics& g) override;
    void backgroundClicked (const juce::MouseEvent&) override { deselectAllRows(); }

private:
    std::unique_ptr<MissingMediaSnooperModel> snooperModel;

    JUCE_DECLARE_NON_COPYABLE (MissingMediaSnooper)
};

/** The missing-media manager: the table of every missing medium beside the buttons
    "Relocate Media", "Delete Media(s)" and "OK". */
class MissingMediaManager : public juce::Component,
                            public juce::Button::Listener
{
public:
    MissingMediaManager();
    ~MissingMediaManager() override;

    /** Builds the table, its model and the buttons; once, right after construction. */
    void initialize();

    /** Lets the user pick the medium's new file; true when one was chosen and applied. */
    bool relocateMedia (MediaReference medium);

    juce::TextButton* getOkButton() const noexcept { return okButton.get(); }
    juce::TextButton* getRelocateButton() const noexcept { return relocateButton.get(); }
    juce::TextButton* getDeleteButton() const noexcept { return deleteButton.get(); }
    MissingMediaSnooper* getTable() const noexcept { return table.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

private:
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<MissingMediaSnooper> table;
    std::unique_ptr<juce::TextButton> relocateButton;
    std::unique_ptr<juce::TextButton> deleteButton;

    JUCE_DECLARE_NON_COPYABLE (MissingMediaManager)
};

/** The "Missing Medias Manager" window around the manager; it runs modally until its
    "OK" or close button is pressed. */
class MissingMediaManagerWindow : public juce::DocumentWindow,
                                  public juce::Button::Listener
{
public:
    MissingMediaManagerWindow();
    ~MissingMediaManagerWindow() override;

    /** Makes the window, runs it modally and deletes it. */
    static void showModally();

    /** Runs the modal loop until "OK" or the close button. */
    int runWindow();

    MissingMediaManager* getManager() const noexcept { return manager; }

    void buttonClicked (juce::Button* button) override;
    void closeButtonPressed() override;

private:
    MissingMediaManager* manager = nullptr; // the content, owned by the window

    JUCE_DECLARE_NON_COPYABLE (MissingMediaManagerWindow)
};
} // namespace orva
