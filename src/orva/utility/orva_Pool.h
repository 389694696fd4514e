#pragma once

#include "orva/utility/orva_RealTimeCriticalSection.h"
#include "orva/utility/orva_VectorSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace orva
{
/** Makes the audio buffers of a Pool: each of the given channel and sample count. */
class AudioSampleBufferFactory
{
public:
    AudioSampleBufferFactory (int numChannelsToUse, int numSamplesToUse)
        : numChannels (numChannelsToUse), numSamples (numSamplesToUse)
    {
        jassert (numChannels >= 0 && numSamples >= 0);
    }

    std::unique_ptr<juce::AudioSampleBuffer> createObject() const
    {
        return std::make_unique<juce::AudioSampleBuffer> (numChannels, numSamples);
    }

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }

private:
    int numChannels;
    int numSamples;
};

/** Reusable objects made by a factory and handed back instead of deleted.

    The pool owns every object it made, in use or free. `acquire` takes the free
    object with the highest address, or makes a new one outside the lock when none is
    free; a released object keeps its contents. The lock is held only around set
    operations, so a thread that must not wait long can share the pool with one that
    is making an object.
*/
template <typename Object, typename Factory, typename Lock = RealTimeCriticalSection>
class Pool
{
public:
    using ScopedLock = typename Lock::ScopedLockType;

    explicit Pool (Factory objectFactory) : factory (std::move (objectFactory)) {}

    /** Deletes every object, those still in use included. */
    ~Pool()
    {
        const ScopedLock sl (lock);

        for (auto* object : inUse)
            delete object;

        for (auto* object : freeObjects)
            delete object;

        inUse.clear();
        freeObjects.clear();
    }

    /** A free object, or a new one from the factory when none is free. */
    Object* acquire()
    {
        {
            const ScopedLock sl (lock);

            if (! freeObjects.empty())
            {
                auto* object = freeObjects[freeObjects.size() - 1];
                inUse.insert (object); // first, so a failure leaves the object free
                freeObjects.erase (freeObjects.end() - 1);
                return object;
            }
        }

        // Made outside the lock: the factory allocates and may take long.
        auto made = factory.createObject();

        const ScopedLock sl (lock);
        inUse.insert (made.get());
        return made.release();
    }

    /** Gives an object back for reuse. An object the pool did not hand out, or has
        already taken back, is left alone: the pool neither keeps nor deletes it. */
    void release (Object* object)
    {
        const ScopedLock sl (lock);

        if (inUse.removeIfContained (object))
            freeObjects.insert (object);
    }

    int getNumObjects() const
    {
        const ScopedLock sl (lock);
        return inUse.size() + freeObjects.size();
    }

    int getNumFreeObjects() const
    {
        const ScopedLock sl (lock);
        return freeObjects.size();
    }

    const Factory& getFactory() const noexcept { return factory; }

private:
    Factory factory;
    VectorSet<Object*> inUse;
    VectorSet<Object*> freeObjects;
    Lock lock;

    JUCE_DECLARE_NON_COPYABLE (Pool)
};
} // namespace orva
