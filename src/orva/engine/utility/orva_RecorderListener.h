#pragma once

namespace orva
{
class Recorder;

/** What the recording control tells its listeners, by value. */
struct RecorderState
{
    /** The recorder's sink is active and its thread is not paused. */
    bool recording = false;
    bool recordA = false;
    bool recordB = false;
    bool recordMix = false;
    /** Auto-start is on and no recorded deck has started playing yet. */
    bool waiting = false;

    bool operator== (const RecorderState& other) const noexcept
    {
        return recording == other.recording && recordA == other.recordA && recordB == other.recordB
               && recordMix == other.recordMix && waiting == other.waiting;
    }

    bool operator!= (const RecorderState& other) const noexcept { return ! operator== (other); }
};

/** The recorder panel, the recording settings page: told on the message thread whenever
    the recording control's state may have changed. */
class RecorderListener
{
public:
    virtual ~RecorderListener() = default;
    virtual void recorderNotification (const Recorder* recorder, RecorderState state) = 0;
};
} // namespace orva
