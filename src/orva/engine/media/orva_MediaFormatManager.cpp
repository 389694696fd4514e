#include "orva/engine/media/orva_MediaFormatManager.h"

#include "signal/oip_UMCAudioFormat.h"

namespace orva
{
namespace
{
juce::CriticalSection singletonLock;
MediaFormatManager* singletonInstance = nullptr;
bool singletonCreated = false;
} // namespace

MediaFormatManager* MediaFormatManager::getInstance()
{
    const juce::ScopedLock lock (singletonLock);
    if (! singletonCreated)
    {
        singletonCreated = true;
        singletonInstance = new MediaFormatManager();
    }
    return singletonInstance;
}

void MediaFormatManager::deleteInstance()
{
    const juce::ScopedLock lock (singletonLock);
    delete singletonInstance;
    singletonInstance = nullptr;
}

MediaFormatManager::MediaFormatManager()
    : deckFormats (std::make_unique<juce::AudioFormatManager>()),
      previewFormats (std::make_unique<juce::AudioFormatManager>())
{
    // The framework's own formats in both lists; AAC/M4A through a forward-only format
    // for the decks and a repositioning one for the previewer.
    deckFormats->registerBasicFormats();
    deckFormats->registerFormat (new oip::UMCAudioFormat(), false);
    previewFormats->registerBasicFormats();
    previewFormats->registerFormat (new oip::SeekableUMCAudioFormat(), false);
}

juce::AudioFormatReader* MediaFormatManager::createPreviewFor (const juce::File& file)
{
    return previewFormats->createReaderFor (file);
}

MediaFormatManager::~MediaFormatManager()
{
    const juce::ScopedLock lock (singletonLock);
    if (singletonInstance == this)
        singletonInstance = nullptr;
    previewFormats.reset();
    deckFormats.reset();
}
} // namespace orva
