#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class AutoPlaylist;
class AutoPlaylistSkin;
class ComponentBox;

/** The transport strip over the playlist that drives the automatic playlist: on/off,
    previous, play or stop, next, repeat, shuffle and the crossfade duration. */
class AutoPlaylistComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::Slider::Listener
{
public:
    /** The automatic playlist is not owned; the skin only makes the widgets. */
    AutoPlaylistComponent (AutoPlaylist* model, AutoPlaylistSkin& skin);
    ~AutoPlaylistComponent() override;

    AutoPlaylist* getModel() const noexcept { return model; }
    /** The row play starts from; -1 (no selection) gives 0. */
    void setSelectedRow (int row) { selectedRow = row < 0 ? 0 : row; }
    int getSelectedRow() const noexcept { return selectedRow; }
    void play (int row);
    void mediaPlayedChangedPosition (int row);
    /** Makes the toggles follow the automatic playlist's activity and state. */
    void updateButtonToggleState();
    void updateShuffleButton (bool on);
    bool isShuffleActive() const;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

private:
    AutoPlaylist* model;
    std::unique_ptr<ComponentBox> box;
    juce::Button* onOffButton = nullptr;
    juce::Button* previousButton = nullptr;
    juce::Button* playPauseButton = nullptr;
    juce::Button* nextButton = nullptr;
    juce::Button* repeatButton = nullptr;
    juce::Button* shuffleButton = nullptr;
    juce::Label* mixTimeLabel = nullptr;
    juce::Slider* mixTimeSlider = nullptr;
    int selectedRow = 0;

    JUCE_DECLARE_NON_COPYABLE (AutoPlaylistComponent)
};
} // namespace orva
