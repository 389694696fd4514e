#pragma once

#include <array>

namespace orva
{
/** The mixer panel. For now only the channel pairs its strips hand to the DJ mixer's
    input selectors: indices into the session's 10-channel buffer. */
class MixerComponent
{
public:
    using ChannelPair = std::array<int, 2>;

    static constexpr ChannelPair playerA { 2, 3 };
    static constexpr ChannelPair lineA { 4, 5 };
    static constexpr ChannelPair playerB { 6, 7 };
    static constexpr ChannelPair lineB { 8, 9 };
};
} // namespace orva
