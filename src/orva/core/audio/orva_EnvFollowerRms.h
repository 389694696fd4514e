#pragma once

#include <cmath>

namespace orva
{
/** A one-pole follower of the rectified signal with separate attack and release
    times. Set a time or the rate by writing its field and then calling the matching
    do_set_ operation, which recomputes both coefficients. */
template <typename Sample>
class EnvFollowerRms
{
public:
    EnvFollowerRms() = default;
    virtual ~EnvFollowerRms() = default;

    virtual void do_set_sample_freq() { update_val(); }
    virtual void do_set_attack_time() { update_val(); }
    virtual void do_set_release_time() { update_val(); }

    /** One sample in, the new envelope out. The decayed value is rounded to the sample
        type before the input's share is added. */
    Sample process (Sample x) noexcept
    {
        const double r = std::fabs (static_cast<double> (x));
        const double k = r > static_cast<double> (value) ? attackCoefficient : releaseCoefficient;
        const Sample decayed = static_cast<Sample> (static_cast<double> (value) * k);
        value = static_cast<Sample> (static_cast<double> (decayed) + (1.0 - k) * r);
        return value;
    }

    double sampleFrequency = 44100.0; // Hz
    double attackTime = 0.01;         // seconds
    double releaseTime = 0.01;        // seconds
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    Sample value {};

private:
    void update_val()
    {
        attackCoefficient = std::exp (-1.0 / (sampleFrequency * attackTime));
        releaseCoefficient = std::exp (-1.0 / (releaseTime * sampleFrequency));
    }
};
} // namespace orva
