#include <gtest/gtest.h>

#include "orva/core/audio/waxels/orva_FragmentedRange.h"

#include <random>
#include <set>
#include <vector>

using namespace orva;
using Range = FragmentedRange<long long>;

namespace
{
/** The plain model: the set of samples still unread inside [min, max). */
struct Model
{
    void setBounds (long long newMin, long long newMax)
    {
        std::set<long long> kept;
        const bool overlaps = newMin < max && newMax > min && newMin < newMax;
        for (long long s = newMin; s < newMax; ++s)
        {
            const bool wasInside = s >= min && s < max;
            if (! overlaps || ! wasInside || unread.count (s) > 0)
                kept.insert (s);
        }
        unread.swap (kept);
        min = newMin;
        max = newMax;
    }
    void reset (long long newMin, long long newMax)
    {
        unread.clear();
        for (long long s = newMin; s < newMax; ++s)
            unread.insert (s);
        min = newMin;
        max = newMax;
    }
    bool isInsideOneFragment (long long a, long long b) const
    {
        if (unread.count (a) == 0 && ! (a == b && unread.count (a - 1) > 0))
            return false;
        for (long long s = a; s < b; ++s)
            if (unread.count (s) == 0)
                return false;
        return true;
    }
    std::set<long long> unread;
    long long min = 0, max = 0;
};

std::set<long long> samplesOf (const Range& range)
{
    std::set<long long> samples;
    const auto& b = range.getBounds();
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        for (long long s = b[i]; s < b[i + 1]; ++s)
            samples.insert (s);
    return samples;
}
} // namespace

TEST (FragmentedRange, MovingTheBoundsKeepsWhatIsKnown)
{
    Range range;
    range.reset (0, 100);
    range.remove (0, 100);
    EXPECT_TRUE (range.isEmpty());
    range.setBounds (-50, 150);
    EXPECT_EQ (range.getBounds(), (Range::Bounds { -50, 0, 100, 150 }));

    range.setBounds (500, 600);
    EXPECT_EQ (range.getBounds(), (Range::Bounds { 500, 600 })) << "no overlap: one fragment";

    range.remove (520, 540);
    EXPECT_EQ (range.getBounds(), (Range::Bounds { 500, 520, 540, 600 })) << "a piece in the middle splits";
    range.remove (540, 600);
    EXPECT_EQ (range.getBounds(), (Range::Bounds { 500, 520 }));
    range.remove (500, 520);
    EXPECT_TRUE (range.isEmpty()) << "a whole fragment goes";
    EXPECT_TRUE (Range::sanityCheck (range));

    range.reset (7, 7);
    EXPECT_TRUE (range.isEmpty()) << "an empty range counts as read";
    EXPECT_EQ (toString (Range()), "( 0 [  [ 0 (");
}

TEST (FragmentedRange, AgreesWithAPlainModelUnderRandomOperations)
{
    std::mt19937 random (47);
    auto uniform = [&] (long long lo, long long hi) { return std::uniform_int_distribution<long long> (lo, hi) (random); };

    for (int round = 0; round < 40; ++round)
    {
        Range range;
        Model model;
        range.reset (0, 200);
        model.reset (0, 200);

        for (int step = 0; step < 60; ++step)
        {
            const auto op = uniform (0, 9);
            if (op == 0)
            {
                const auto a = uniform (-100, 300);
                const auto b = a + uniform (1, 300);
                range.reset (a, b);
                model.reset (a, b);
            }
            else if (op <= 3)
            {
                const auto a = model.min + uniform (-150, 150);
                const auto b = std::max (a + 1, model.max + uniform (-150, 150));
                range.setBounds (a, b);
                model.setBounds (a, b);
            }
            else
            {
                // A removal drawn inside one fragment, as the reader only removes after checking.
                const auto& bounds = range.getBounds();
                if (bounds.empty())
                    continue;
                const auto k = static_cast<size_t> (uniform (0, static_cast<long long> (bounds.size() / 2) - 1)) * 2;
                const auto a = uniform (bounds[k], bounds[k + 1] - 1);
                const auto b = uniform (a + 1, bounds[k + 1]);
                ASSERT_TRUE (range.isInsideOneFragment (a, b));
                range.remove (a, b);
                for (auto s = a; s < b; ++s)
                    model.unread.erase (s);
            }

            ASSERT_TRUE (Range::sanityCheck (range)) << toString (range);
            ASSERT_EQ (samplesOf (range), model.unread) << "round " << round << " step " << step << " " << toString (range);
            EXPECT_EQ (range.getMinimum(), model.min);
            EXPECT_EQ (range.getMaximum(), model.max);

            for (int probe = 0; probe < 10; ++probe)
            {
                const auto a = model.min + uniform (-20, model.max - model.min + 20);
                const auto b = a + uniform (1, 120);
                ASSERT_EQ (range.isInsideOneFragment (a, b), model.isInsideOneFragment (a, b))
                    << a << ", " << b << " in " << toString (range);
            }
        }
    }
}
