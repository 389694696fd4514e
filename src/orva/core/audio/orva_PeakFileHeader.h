#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <bit>
#include <cstdint>

namespace orva
{
/** The 96-byte header of a ".opk" peak file, held exactly as the file holds it:
    little-endian, whatever the machine.

    Offsets: 4 version (u16), 6 sample rate (u16, low 16 bits), 8 cue slots (u16),
    12 grains (s32), 16 the whole sample rate (u32), 20 the length in samples (u64),
    32 the length in whole seconds (u32, low 16 bits), 40 always 1, 44 BPM (f32),
    48 .. 72 cues 0 to 3 (f64 ms), 80 loop start, 88 loop end (f64 ms); -1 = unset.
    The fields at 16 and 20 are 0 in files that predate them; they carry what the 16-bit
    fields cannot (rates above 65535 Hz) and let a load tell whether the file is still
    the track's.
*/
class PeakFileHeader
{
public:
    static constexpr int size = 96;

    static constexpr int versionOffset = 4;
    static constexpr int shortSampleRateOffset = 6;
    static constexpr int cueSlotsOffset = 8;
    static constexpr int grainsOffset = 12;
    static constexpr int sampleRateOffset = 16;
    static constexpr int lengthInSamplesOffset = 20;
    static constexpr int lengthInSecondsOffset = 32;
    static constexpr int constantOneOffset = 40;
    static constexpr int bpmOffset = 44;
    static constexpr int cuesOffset = 48;
    static constexpr int loopStartOffset = 80;
    static constexpr int loopEndOffset = 88;

    PeakFileHeader() { bytes.fill (0); }

    std::uint8_t* data() noexcept { return bytes.data(); }
    const std::uint8_t* data() const noexcept { return bytes.data(); }

    std::uint16_t getU16 (int offset) const noexcept { return juce::ByteOrder::littleEndianShort (bytes.data() + offset); }
    std::uint32_t getU32 (int offset) const noexcept { return juce::ByteOrder::littleEndianInt (bytes.data() + offset); }
    std::uint64_t getU64 (int offset) const noexcept { return juce::ByteOrder::littleEndianInt64 (bytes.data() + offset); }
    std::int32_t getS32 (int offset) const noexcept { return static_cast<std::int32_t> (getU32 (offset)); }
    float getF32 (int offset) const noexcept { return std::bit_cast<float> (getU32 (offset)); }
    double getF64 (int offset) const noexcept { return std::bit_cast<double> (getU64 (offset)); }

    void setU16 (int offset, std::uint16_t v) noexcept { put (offset, v, 2); }
    void setU32 (int offset, std::uint32_t v) noexcept { put (offset, v, 4); }
    void setU64 (int offset, std::uint64_t v) noexcept { put (offset, v, 8); }
    void setS32 (int offset, std::int32_t v) noexcept { setU32 (offset, static_cast<std::uint32_t> (v)); }
    void setF32 (int offset, float v) noexcept { setU32 (offset, std::bit_cast<std::uint32_t> (v)); }
    void setF64 (int offset, double v) noexcept { setU64 (offset, std::bit_cast<std::uint64_t> (v)); }

private:
    void put (int offset, std::uint64_t v, int numBytes) noexcept
    {
        for (int i = 0; i < numBytes; ++i)
            bytes[static_cast<size_t> (offset + i)] = static_cast<std::uint8_t> (v >> (8 * i));
    }

    std::array<std::uint8_t, size> bytes;
};
} // namespace orva
