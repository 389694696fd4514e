#include "orva/engine/media/orva_MediaFormatManager.h"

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
