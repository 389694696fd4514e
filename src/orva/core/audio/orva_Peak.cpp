#include "orva/core/audio/orva_Peak.h"

#include "orva/core/media/orva_PeakFileLocation.h"
#include "signal/oip_OipIIRFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orva
{
namespace
{
int wholeRate (double sampleRate) noexcept
{
    return sampleRate >= 1.0 && sampleRate < 2147483647.0 ? static_cast<int> (sampleRate) : 0;
}

std::uint32_t wholeSeconds (juce::int64 lengthInSamples, double sampleRate) noexcept
{
    if (! (sampleRate > 0.0) || lengthInSamples <= 0)
        return 0;
    return static_cast<std::uint32_t> (static_cast<juce::int64> (static_cast<double> (lengthInSamples) / sampleRate) & 0xffff);
}

/** Replaces every value v of one channel of the envelope by rescale (v, largest value);
    nothing happens to an absent channel, an empty envelope or an all-zero channel. */
template <typename Rescale>
void rescaleChannel (SampleBuffer<unsigned char>& peaks, int numGrains, int channel, Rescale rescale)
{
    if (channel < 0 || channel >= peaks.getNumChannels() || numGrains <= 0)
        return;

    unsigned char* values = peaks.getWritePointer (channel);
    const int n = static_cast<int> (peaks.getNumSamples());
    const unsigned char m = *std::max_element (values, values + n);

    if (m == 0)
        return;

    for (int i = 0; i < n; ++i)
        values[i] = rescale (values[i], m);
}
} // namespace

Peak::Peak (juce::int64 lengthInSamples, double sampleRate, double grainMs)
    : peakBuffer (std::make_unique<SampleBuffer<unsigned char>>()),
      header (std::make_unique<PeakFileHeader>()),
      grain (grainMs),
      analysisRate (wholeRate (sampleRate)),
      trackLength (std::max<juce::int64> (0, lengthInSamples))
{
    header->setU16 (PeakFileHeader::shortSampleRateOffset, static_cast<std::uint16_t> (analysisRate & 0xffff));
    header->setU32 (PeakFileHeader::sampleRateOffset, static_cast<std::uint32_t> (analysisRate));
    header->setU64 (PeakFileHeader::lengthInSamplesOffset, static_cast<std::uint64_t> (trackLength));
    header->setU32 (PeakFileHeader::lengthInSecondsOffset, wholeSeconds (trackLength, sampleRate));
    header->setF32 (PeakFileHeader::bpmOffset, 0.0f);

    for (int i = 0; i < maxCuePoints; ++i)
        setCuePos (i, -1.0, false);
    setLoop (-1.0, -1.0);

    const juce::int64 g = getGrainInSamples();
    numGrains = static_cast<int> (std::min<juce::int64> (trackLength / g + (trackLength % g != 0 ? 1 : 0), 0x7fffffff));
    peakBuffer->setSize (2, numGrains);

    lowPassLeft = std::make_unique<oip::OipIIRFilter>();
    lowPassRight = std::make_unique<oip::OipIIRFilter>();
    highPassLeft = std::make_unique<oip::OipIIRFilter>();
    highPassRight = std::make_unique<oip::OipIIRFilter>();
}

Peak::~Peak() = default;

int Peak::getGrainInSamples() const noexcept
{
    // A rate below 100 Hz would give a grain of 0 samples and a division by zero.
    const double samples = std::nearbyint (analysisRate * grain / 1000.0);
    return samples >= 1.0 ? (samples < 2147483647.0 ? static_cast<int> (samples) : 2147483647) : 1;
}

int Peak::getComputedPeakSize() const noexcept
{
    if (loaded.load (std::memory_order_acquire))
        return numGrains;
    if (needsInit.load (std::memory_order_acquire))
        return 0;
    return interpolator.getCount();
}

void Peak::clear()
{
    // The block is reallocated only when it is too small, and then comes zeroed; a
    // reused block is zeroed here.
    if (peakBuffer->getNumSamples() != numGrains || peakBuffer->getNumChannels() != 2)
        peakBuffer->setSize (2, numGrains);

    for (int c = 0; c < peakBuffer->getNumChannels(); ++c)
        std::memset (peakBuffer->getWritePointer (c), 0, static_cast<size_t> (peakBuffer->getNumSamples()));

    loaded = false;
    needsInit = true;
}

void Peak::configureAnalysis()
{
    // The filters are made unconfigured and designed here, as cascades of second-order
    // sections; the right channel's take the left's coefficients.
    lowPassLeft->makeLowPass (analysisRate, 500.0, 6, true);
    highPassLeft->makeHighPass (analysisRate, 100.0, 6, true);
    lowPassRight->copyCoefficientsFrom (*lowPassLeft);
    highPassRight->copyCoefficientsFrom (*highPassLeft);

    // A design keeps the delay line; an analysis restarted after clear() begins afresh.
    for (auto* filter : { lowPassLeft.get(), highPassLeft.get(), lowPassRight.get(), highPassRight.get() })
        filter->reset();

    interpolator.init (numGrains, analysisRate, peakBuffer.get(), getGrainInSamples());
    // After the count is zeroed, so a reader never sees the previous analysis's count.
    needsInit.store (false, std::memory_order_release);
}

int Peak::processBlock (juce::AudioSourceChannelInfo block)
{
    if (block.buffer == nullptr || block.numSamples <= 0)
        return 0;

    if (needsInit.load())
        configureAnalysis();

    auto& buffer = *block.buffer;
    const int numChannels = buffer.getNumChannels();

    if (numChannels > 0)
    {
        float* left = buffer.getWritePointer (0, block.startSample);
        lowPassLeft->processSamples (left, block.numSamples);
        highPassLeft->processSamples (left, block.numSamples);
    }

    if (numChannels > 1)
    {
        float* right = buffer.getWritePointer (1, block.startSample);
        lowPassRight->processSamples (right, block.numSamples);
        highPassRight->processSamples (right, block.numSamples);
    }

    return interpolator.processBlock (block);
}

void Peak::normalizeLn (double power, int channel)
{
    const double ln2 = std::log (2.0);

    rescaleChannel (*peakBuffer, numGrains, channel, [&] (unsigned char v, unsigned char m) {
        const double shaped = std::pow (std::log (v / static_cast<double> (m) + 1.0) / ln2, power);
        return InterpolatePoint::toByte (std::nearbyint (255.0 * shaped));
    });
}

void Peak::normalizeAndThreshold (float threshold, int channel)
{
    const float limit = std::trunc (threshold * 255.0f);

    rescaleChannel (*peakBuffer, numGrains, channel, [&] (unsigned char v, unsigned char m) -> unsigned char {
        const float scaled = std::nearbyint (v * 255.0f / m);
        return scaled > limit ? 255 : InterpolatePoint::toByte (scaled);
    });
}

void Peak::setBpm (float bpm) noexcept { header->setF32 (PeakFileHeader::bpmOffset, bpm); }
float Peak::getBpm() const noexcept { return header->getF32 (PeakFileHeader::bpmOffset); }

void Peak::setCuePos (int index, double ms, bool set) noexcept
{
    if (index >= 0 && index < maxCuePoints)
        header->setF64 (PeakFileHeader::cuesOffset + 8 * index, set ? ms : -1.0);
}

double Peak::getCuePos (int index) const noexcept
{
    if (index < 0 || index >= maxCuePoints)
        return -1.0;
    return header->getF64 (PeakFileHeader::cuesOffset + 8 * index);
}

void Peak::setLoop (double start, double end) noexcept
{
    header->setF64 (PeakFileHeader::loopStartOffset, start);
    header->setF64 (PeakFileHeader::loopEndOffset, end);
}

void Peak::getLoop (double& start, double& end) const noexcept
{
    start = header->getF64 (PeakFileHeader::loopStartOffset);
    end = header->getF64 (PeakFileHeader::loopEndOffset);
}

bool Peak::savePeaks (const juce::File& file)
{
    auto& h = *header;
    h.setU32 (0, 0);
    h.setU16 (PeakFileHeader::versionOffset, fileVersion);
    h.setU16 (PeakFileHeader::cueSlotsOffset, maxCuePoints);
    h.setU16 (10, 0);
    h.setS32 (PeakFileHeader::grainsOffset, static_cast<std::int32_t> (peakBuffer->getNumSamples()));
    h.setU32 (PeakFileHeader::sampleRateOffset, static_cast<std::uint32_t> (analysisRate));
    h.setU64 (PeakFileHeader::lengthInSamplesOffset, static_cast<std::uint64_t> (trackLength));
    h.setU32 (28, 0);
    h.setU32 (36, 0);
    h.setU32 (PeakFileHeader::constantOneOffset, 1);

    // A file without grains would be refused on load.
    if (peakBuffer->getNumSamples() <= 0 || ! file.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto n = static_cast<size_t> (peakBuffer->getNumSamples());

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        if (! out.write (h.data(), PeakFileHeader::size)
            || ! out.write (peakBuffer->getReadPointer (0), n)
            || ! out.write (peakBuffer->getReadPointer (1), n))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The stream does not report a short write (a full disk) when it flushes its buffer:
    // only the written size shows it.
    if (temporary.getFile().getSize() != static_cast<juce::int64> (PeakFileHeader::size + 2 * n))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool Peak::isFileOfThisTrack (const PeakFileHeader& candidate) const noexcept
{
    // Files that predate the whole-rate and sample-length fields hold 0 there; for them
    // the 16-bit rate and the whole seconds are compared.
    const auto storedRate = candidate.getU32 (PeakFileHeader::sampleRateOffset);
    const bool rateMatches = storedRate != 0
                                 ? storedRate == static_cast<std::uint32_t> (analysisRate)
                                 : candidate.getU16 (PeakFileHeader::shortSampleRateOffset) == (analysisRate & 0xffff);

    const auto storedLength = candidate.getU64 (PeakFileHeader::lengthInSamplesOffset);
    const bool lengthMatches = storedLength != 0
                                   ? storedLength == static_cast<std::uint64_t> (trackLength)
                                   : candidate.getU32 (PeakFileHeader::lengthInSecondsOffset)
                                         == header->getU32 (PeakFileHeader::lengthInSecondsOffset);

    return rateMatches && lengthMatches;
}

bool Peak::loadPeaks (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // Read into a scratch header first, so a refused file leaves the marks untouched.
    PeakFileHeader candidate;
    if (in.read (candidate.data(), PeakFileHeader::size) != PeakFileHeader::size)
        return false;

    const int n = candidate.getS32 (PeakFileHeader::grainsOffset);
    if (n <= 0 || ! isFileOfThisTrack (candidate))
        return false;

    const bool hasOnsets = candidate.getU16 (PeakFileHeader::versionOffset) == fileVersion;
    const juce::int64 arrayBytes = static_cast<juce::int64> (n) * (hasOnsets ? 2 : 1);

    if (in.getTotalLength() < PeakFileHeader::size + arrayBytes)
        return false;

    std::vector<unsigned char> arrays (static_cast<size_t> (arrayBytes));
    if (in.read (arrays.data(), static_cast<size_t> (arrayBytes)) != static_cast<juce::int64> (arrayBytes))
        return false;

    *header = candidate;
    numGrains = n;
    clear();
    std::copy_n (arrays.begin(), n, peakBuffer->getWritePointer (0));
    if (hasOnsets)
        std::copy_n (arrays.begin() + n, n, peakBuffer->getWritePointer (1));

    // The grain is the file's whole-second length spread over its grains; a track
    // shorter than a second keeps the grain it had, rather than a grain of 0 ms.
    const auto seconds = header->getU32 (PeakFileHeader::lengthInSecondsOffset);
    if (seconds > 0)
        grain = seconds * 1000.0 / n;

    loaded = true;
    return true;
}

juce::String Peak::createPeakFileName (const juce::String& fileName)
{
    return PeakFileLocation::fileNameFor (fileName);
}

juce::String Peak::getPeakDirectory()
{
    return PeakFileLocation::currentPeakFolder().getFullPathName();
}
} // namespace orva
