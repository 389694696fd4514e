#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

namespace orva
{
/** The decoding-format registry: one list of formats for the decks and one for previews.

    A process-wide object created on first use under its own lock; once deleted it is not
    created again and getInstance yields null.
*/
class MediaFormatManager
{
public:
    /** The registry, created on the first call; null after deleteInstance. */
    static MediaFormatManager* getInstance();

    /** Deletes the registry under the singleton lock and clears the instance. */
    static void deleteInstance();

    virtual ~MediaFormatManager();

    juce::AudioFormatManager& getDeckFormats() noexcept { return *deckFormats; }
    juce::AudioFormatManager& getPreviewFormats() noexcept { return *previewFormats; }

    /** Message thread: a reader of the preview list's formats for the file, owned by the
        caller; null when none of them can read it. */
    juce::AudioFormatReader* createPreviewFor (const juce::File& file);

private:
    MediaFormatManager();

    std::unique_ptr<juce::AudioFormatManager> deckFormats;
    std::unique_ptr<juce::AudioFormatManager> previewFormats;

    JUCE_DECLARE_NON_COPYABLE (MediaFormatManager)
};
} // namespace orva
