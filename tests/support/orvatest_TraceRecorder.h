#pragma once
// Trace events of one level recorded while the recorder lives, each with the thread that
// traced it. Made and dropped while no other thread traces: sinks change without a lock.

#include "trace/trace_Trace.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace orvatest
{
class TraceRecorder : public trace::Trace
{
public:
    /** Records the events of this level whose message starts with the prefix. */
    explicit TraceRecorder (int levelToRecord, const juce::String& messagePrefix = {})
        : level (levelToRecord), prefix (messagePrefix)
    {
        trace::addTrace (this);
    }

    ~TraceRecorder() override { trace::removeTrace (this); }

    void append (const Event& event) override
    {
        if (event.level != level || ! event.message.startsWith (prefix))
            return;

        const auto* thread = juce::Thread::getCurrentThread();
        const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        const std::lock_guard<std::mutex> guard (mutex);
        texts.add (event.message);
        threads.add (messages != nullptr && messages->isThisTheMessageThread() ? "message thread"
                     : thread != nullptr                                     ? thread->getThreadName()
                                                                             : "another thread");
    }

    juce::StringArray getMessages() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return texts;
    }

    /** "message thread", a named thread's name, or "another thread", per message. */
    juce::StringArray getThreads() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return threads;
    }

private:
    const int level;
    const juce::String prefix;
    mutable std::mutex mutex;
    juce::StringArray texts, threads;
};
} // namespace orvatest
