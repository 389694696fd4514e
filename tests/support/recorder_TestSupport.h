#pragma once
// The recording control in tests: what it tells its listeners, what it traces, tones
// pushed through its tap at a pace its thread keeps up with, and files read back.

#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"
#include "trace/trace_Trace.h"

#include "support/EncodedAudioFixtures.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace recordertest
{
using playertest::pump;
using playertest::pumpUntil;

/** A state as text: recording, A, B, mix, waiting, each 0 or 1. */
inline juce::String text (const orva::RecorderState& s)
{
    juce::String result;

    for (const bool field : { s.recording, s.recordA, s.recordB, s.recordMix, s.waiting })
        result << (field ? "1" : "0");

    return result;
}

/** Every notification of the recorder, in order, with the thread check. */
class StateLog : public orva::RecorderListener
{
public:
    void recorderNotification (const orva::Recorder* recorder, orva::RecorderState state) override
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++callsOffTheMessageThread;

        senders.push_back (recorder);
        states.push_back (state);
        errors.add (recorder != nullptr ? recorder->getLastError() : juce::String());
    }

    /** The states told so far, with runs of equal ones kept once. */
    juce::StringArray distinct() const
    {
        juce::StringArray result;

        for (const auto& s : states)
            if (result.isEmpty() || result[result.size() - 1] != text (s))
                result.add (text (s));

        return result;
    }

    juce::String last() const { return states.empty() ? juce::String() : text (states.back()); }

    void clear()
    {
        states.clear();
        senders.clear();
        errors.clear();
    }

    std::vector<orva::RecorderState> states;
    std::vector<const orva::Recorder*> senders;
    juce::StringArray errors;
    int callsOffTheMessageThread = 0;
};

/** Error events traced while it lives. */
class ErrorTrace : public trace::Trace
{
public:
    ErrorTrace() { trace::addTrace (this); }
    ~ErrorTrace() override { trace::removeTrace (this); }

    void append (const Event& event) override
    {
        if (event.level < trace::errorLevel)
            return;

        const std::lock_guard<std::mutex> guard (mutex);
        messages.add (event.message);
    }

    juce::StringArray get() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return messages;
    }

private:
    mutable std::mutex mutex;
    juce::StringArray messages;
};

/** The known signal of tapped channel c at sample n: a sine of 330 x (c + 1) Hz at 0.4,
    silence on the device inputs (6, 7). */
inline float toneSample (int channel, juce::int64 n, double rate = 44100.0)
{
    if (channel >= 6)
        return 0.0f;

    return 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * (channel + 1) * (double) n / rate);
}

/** Pushes samples [from, from + count) of the known tones through the tap in device
    blocks, waiting whenever the recorder's buffer is half full so that nothing
    overflows. */
inline void pushTones (rec::RecorderCallback& tap, juce::int64 from, int count, int block = 512)
{
    juce::AudioSampleBuffer buffer (8, block);
    auto* thread = tap.getRecorder();

    for (int done = 0; done < count; done += block)
    {
        const auto n = std::min (block, count - done);

        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, toneSample (c, from + done + i));

        tap.audioDeviceIOCallback (buffer.getArrayOfReadPointers(), 8, buffer.getArrayOfWritePointers(), 8, n);

        while (thread != nullptr && thread->isThreadRunning() && thread->getFilling() > 0.5f)
            juce::Thread::sleep (2);
    }
}

/** A recorded file read back whole, with the reader's description. */
struct ReadBack
{
    bool opened = false;
    int channels = 0;
    int bits = 0;
    double rate = 0.0;
    juce::int64 length = 0;
    juce::AudioBuffer<float> audio;
};

inline ReadBack readBack (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ReadBack result;

    if (reader == nullptr)
        return result;

    result.opened = true;
    result.channels = (int) reader->numChannels;
    result.bits = (int) reader->bitsPerSample;
    result.rate = reader->sampleRate;
    result.length = reader->lengthInSamples;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return result;
}

/** The first sample of either channel above the level, or -1. */
inline int firstSoundAt (const juce::AudioBuffer<float>& audio, float level = 1.0e-3f)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            if (std::abs (audio.getSample (c, i)) > level)
                return i;

    return -1;
}

/** What ffprobe says of the first audio stream: channels, sample width (0 when the
    format stores none) and length in samples at the rate given. */
struct Probe
{
    int channels = -1;
    int bits = -1;
    juce::int64 length = -1;
};

inline Probe ffprobe (const juce::File& file, int rate = 44100)
{
    Probe probe;
    juce::String output;

    if (fixtures::runTool ({ "ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                             "stream=channels,bits_per_sample,bits_per_raw_sample", "-of", "default=noprint_wrappers=1",
                             file.getFullPathName() },
                           &output)
        != 0)
        return probe;

    probe.bits = 0;

    for (auto line : juce::StringArray::fromLines (output))
    {
        const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();

        if (key == "channels")
            probe.channels = value.getIntValue();
        else if ((key == "bits_per_sample" || key == "bits_per_raw_sample") && value != "N/A")
            probe.bits = std::max (probe.bits, value.getIntValue());
    }

    probe.length = fixtures::ffprobeAudioLength (file, rate);
    return probe;
}
} // namespace recordertest
