#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The Explorer pane's content: the framework's file browser in its tree form, from the
    user's home folder, listing every folder and the files the collection takes (audio
    files and M3U/PLS playlists). A click on a row makes that row's full path the tree's
    drag description, so the drag the click starts carries it. Message thread only. */
class ExplorerComponent : public juce::Component, public juce::FileBrowserListener
{
public:
    static constexpr const char* filterDescription = "Audio Files";

    ExplorerComponent();
    ~ExplorerComponent() override;

    juce::FileBrowserComponent* getFileBrowser() const noexcept { return browser.get(); }
    juce::FileTreeComponent* getFileTreeComponent() const;
    const juce::WildcardFileFilter& getFileFilter() const noexcept { return *filter; }

    void resized() override;

    void selectionChanged() override {}
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

private:
    // The browser keeps a pointer to the filter: it goes first.
    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;

    JUCE_DECLARE_NON_COPYABLE (ExplorerComponent)
};
} // namespace orva
