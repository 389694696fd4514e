/*
 * Makes the one recorder on first demand and deletes it at shutdown; the lock serialises both, and
 * getInstance first tries an atomic load without it.
 */
#include "orva/engine/player/orva_Recorder.h"

namespace orva
{
namespace
{
std::atomic<Recorder*> instance { nullptr };
juce::CriticalSection instanceLock;
} // namespace

Recorder* Recorder::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock sl (instanceLock);

    // Checked again because another thread may have made the recorder while this one waited for
    // the lock.
    if (instance.load() == nullptr)
        instance = new Recorder();

    return instance.load();
}

void Recorder::deleteInstance()
{
    const juce::ScopedLock sl (instanceLock);
    delete instance.exchange (nullptr);
}
} // namespace orva
