#pragma once

namespace orva
{
/** A clock that counts audio time from the samples processed and says when a block
    reaches or passes the next multiple of its update rate, so that periodic work (the
    meters' pushes) follows the audio, not the wall clock.

    Audio thread; start and stop are called while no block runs.
*/
class AudioTimer
{
public:
    explicit AudioTimer (double updateRateMs) noexcept;

    void setUpdateRate (double milliseconds) noexcept { updateRate = milliseconds; }
    double getUpdateRate() const noexcept { return updateRate; }

    /** Runs the clock at the given sample rate. */
    void start (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    /** Stops the clock; the elapsed time is kept. */
    void stop() noexcept { sampleRate = 0.0; }
    bool isRunning() const noexcept { return sampleRate != 0.0; }

    /** Advances the clock by n samples. True when the elapsed time reached or passed the
        next multiple of the update rate; false, and nothing advances, while stopped.
        Audio thread. */
    bool updateInThisBlock (int numSamples) noexcept;

    double getElapsedTime() const noexcept { return elapsedTime; }

private:
    double sampleRate = 0.0;
    double updateRate;
    double originTime = 0.0;
    double elapsedTime = 0.0;
};
} // namespace orva
