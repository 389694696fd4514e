#include "orva/ui/utility/orva_RefreshManager.h"

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_VectorSet.h"
#include "trace/trace_Trace.h"

#include <cmath>
#include <limits>

namespace orva
{
namespace
{
using FrameStart = UnaryNotification<RefreshManager, RefreshManagerCallback, double, &RefreshManagerCallback::frameStart>;
using FrameStop = UnaryNotification<RefreshManager, RefreshManagerCallback, double, &RefreshManagerCallback::frameStop>;

using IdOfClient = Mapping<Refreshable*, int>;
using ClientOfId = Mapping<int, Refreshable*>;

double readNumber (const PropertyValue& value)
{
    if (value.isDouble())
        return value.asDouble();
    if (value.isInt())
        return value.asInt();
    return std::numeric_limits<double>::quiet_NaN();
}

// A rate outside the editor's range divides by zero or gives a period that is negative
// or rounds to 0, which the framework runs every millisecond.
float clampAndTrace (double requested)
{
    const float rate = RefreshManager::clampFPS (requested);
    if (! (requested >= RefreshManager::minimumFPS && requested <= RefreshManager::maximumFPS))
        trace::traceWarning ("Refresh Rate " + juce::String (requested) + " is outside "
                                 + juce::String (RefreshManager::minimumFPS) + " to "
                                 + juce::String (RefreshManager::maximumFPS) + "; using " + juce::String (rate),
                             TRACE_LOCATION);
    return rate;
}
} // namespace

struct RefreshManager::Impl
{
    bool inFrame = false;
    float maxCpuLoad = 0.8f;
    float targetFrameRate = defaultFPS;
    double firstFrameStart = 0.0; // 0: no frame yet
    double currentFrameStart = 0.0;
    double lastFrameEnd = 0.0;
    double elapsed = 0.0;
    double frameCount = 0.0;
    VectorSet<Refreshable*> clients;
    VectorSet<Refreshable*> pendingAdditions; // constructed during a frame
    VectorSet<Refreshable*> pendingRemovals;  // destroyed during a frame; dangling until it ends
    int nextTimerId = 0;                      // ids are never reused
    VectorSet<ClientOfId> idToClient;
    VectorSet<IdOfClient> clientToId;
};

JUCE_IMPLEMENT_SINGLETON (RefreshManager)

RefreshManager::RefreshManager() : impl (std::make_unique<Impl>())
{
    restartFrameTimer();
}

RefreshManager::~RefreshManager()
{
    stopAllTimers();
    clearSingletonInstance();
}

int RefreshManager::getFramePeriod (float framesPerSecond) noexcept
{
    // nearbyint follows the default rounding mode, round to nearest with ties to even.
    return static_cast<int> (std::nearbyint (1000.0f / framesPerSecond));
}

float RefreshManager::clampFPS (double framesPerSecond) noexcept
{
    if (std::isnan (framesPerSecond))
        return defaultFPS;
    return static_cast<float> (juce::jlimit<double> (minimumFPS, maximumFPS, framesPerSecond));
}

void RefreshManager::add (Refreshable* client)
{
    auto& d = *impl;
    if (d.inFrame)
    {
        d.pendingAdditions.insertIfNotContained (client);
        return;
    }

    if (! d.clients.insertIfNotContained (client))
        return;

    const int id = d.nextTimerId++;
    d.idToClient.insert ({ id, client });
    d.clientToId.insert ({ client, id });
}

void RefreshManager::remove (Refreshable* client)
{
    auto& d = *impl;
    if (d.inFrame)
    {
        // Constructed and destroyed within this frame: never registered.
        if (! d.pendingAdditions.removeIfContained (client) && d.clients.contains (client))
            d.pendingRemovals.insertIfNotContained (client);
        return;
    }

    const int index = d.clientToId.indexOf ({ client, 0 });
    if (index < 0)
        return;

    const int id = d.clientToId[index].value;
    stopAutoRefreshTimer (id);
    d.clients.removeIfContained (client);
    d.clientToId.erase (d.clientToId.begin() + index);
    d.idToClient.removeIfContained ({ id, nullptr });
}

bool RefreshManager::isPendingRemoval (const Refreshable* client) const
{
    const auto& removals = impl->pendingRemovals;
    return ! removals.empty() && removals.contains (const_cast<Refreshable*> (client));
}

void RefreshManager::refresh (Refreshable* client)
{
    // The thread is tested before the frame flag, which only the message thread may read.
    if (juce::MessageManager::existsAndIsCurrentThread() && impl->inFrame && ! client->refreshing)
    {
        // Redrawn at once; its dirty flag and last refresh time are left as they are.
        client->refreshing = true;
        client->refreshNow (getCurrentFrameTime());
        if (! isPendingRemoval (client))
            client->refreshing = false;
        return;
    }

    client->dirty.store (true, std::memory_order_release);
}

void RefreshManager::refreshNow()
{
    auto& d = *impl;
    d.inFrame = true;

    const double now = juce::Time::getMillisecondCounterHiRes();
    if (d.firstFrameStart == 0.0)
        d.firstFrameStart = now;
    d.currentFrameStart = now;

    notify (FrameStart (d.currentFrameStart - d.firstFrameStart));

    const double t = d.currentFrameStart - d.firstFrameStart;
    const int count = d.clients.size();
    for (int i = 0; i < count; ++i)
        refreshNow (d.clients[i], t);

    const double end = juce::Time::getMillisecondCounterHiRes();
    d.lastFrameEnd = end;
    d.elapsed = end - d.firstFrameStart;
    d.frameCount += 1.0;
    d.inFrame = false;

    notify (FrameStop (d.lastFrameEnd - d.firstFrameStart));

    for (auto* client : d.pendingRemovals)
        remove (client);
    d.pendingRemovals.clear();

    for (auto* client : d.pendingAdditions)
        add (client);
    d.pendingAdditions.clear();
}

void RefreshManager::refreshNow (Refreshable* client, double frameTime)
{
    // A pending removal is already destroyed: it is tested before anything of it is read.
    if (isPendingRemoval (client) || ! client->dirty.load (std::memory_order_relaxed)
        || ! (frameTime > client->lastRefreshTime))
        return;

    // Taken before the redraw, so that a request arriving during it (from another thread,
    // or from the client itself) stays for the next frame.
    if (! client->dirty.exchange (false, std::memory_order_acquire))
        return;

    client->refreshing = true;
    client->refreshNow (frameTime);
    if (isPendingRemoval (client)) // it deleted itself
        return;

    client->refreshing = false;
    client->lastRefreshTime = frameTime;
    if (client->animated)
        client->dirty.store (true, std::memory_order_relaxed);
}

void RefreshManager::setAutoRefresh (Refreshable* client, int milliseconds)
{
    const auto& d = *impl;
    const int index = d.clientToId.indexOf ({ client, 0 });
    // A client constructed in the running frame has no id yet (and a pending removal at
    // its address may still hold one).
    if (index < 0 || d.pendingAdditions.contains (client))
        return;

    const int id = d.clientToId[index].value;
    if (milliseconds > 0)
        startAutoRefreshTimer (id, milliseconds);
    else
        stopAutoRefreshTimer (id);
}

void RefreshManager::startAutoRefreshTimer (int timerId, int milliseconds)
{
    juce::MultiTimer::startTimer (timerId, milliseconds);
}

void RefreshManager::stopAutoRefreshTimer (int timerId)
{
    if (juce::MultiTimer::isTimerRunning (timerId))
        juce::MultiTimer::stopTimer (timerId);
}

void RefreshManager::stopAllAutoRefreshTimers()
{
    for (const auto& pair : impl->clientToId)
        stopAutoRefreshTimer (pair.value);
}

void RefreshManager::stopAllTimers()
{
    stopAllAutoRefreshTimers();
    stopFrameTimer();
}

void RefreshManager::timerCallback()
{
    refreshNow();
}

void RefreshManager::timerCallback (int timerId)
{
    const auto& d = *impl;
    const int index = d.idToClient.indexOf ({ timerId, nullptr });
    if (index < 0)
        return;

    auto* client = d.idToClient[index].value;
    if (! isPendingRemoval (client))
        client->dirty.store (true, std::memory_order_relaxed);
}

void RefreshManager::setTargetFPS (float framesPerSecond)
{
    applyTargetFPS (clampAndTrace (framesPerSecond));
}

void RefreshManager::applyTargetFPS (float framesPerSecond)
{
    if (framesPerSecond == impl->targetFrameRate)
        return;

    impl->targetFrameRate = framesPerSecond;
    restartFrameTimer();
    sendChangeMessage();
}

float RefreshManager::getTargetFPS() const noexcept
{
    return impl->targetFrameRate;
}

void RefreshManager::restartFrameTimer()
{
    juce::Timer::startTimer (getFramePeriod (impl->targetFrameRate));
}

void RefreshManager::stopFrameTimer()
{
    juce::Timer::stopTimer();
}

void RefreshManager::setMaxCpuLoad (float load)
{
    if (load == impl->maxCpuLoad)
        return;

    impl->maxCpuLoad = load;
    sendChangeMessage();
}

float RefreshManager::getMaxCpuLoad() const noexcept
{
    return impl->maxCpuLoad;
}

float RefreshManager::getCurrentFPS() const noexcept
{
    const auto& d = *impl;
    return d.elapsed > 0.0 ? static_cast<float> (d.frameCount / (d.elapsed / 1000.0)) : 0.0f;
}

double RefreshManager::getCurrentFrameTime() const noexcept
{
    return impl->currentFrameStart - impl->firstFrameStart;
}

double RefreshManager::getLastFrameTime() const noexcept
{
    return getCurrentFrameTime();
}

void RefreshManager::settingChanged (const SettingsManager* manager, int settingId)
{
    if (manager == nullptr || settingId != KestruneSettingsProvider::refreshRate)
        return;

    // The file may hold anything: a value that is not a number gives the default rate.
    applyTargetFPS (clampAndTrace (readNumber (manager->getValueOf (settingId))));
}
} // namespace orva
