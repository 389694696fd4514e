#pragma once

namespace orva
{
/** Smooths a stream of values: reset to a value, then predict from each new one. */
class Predictor
{
public:
    virtual ~Predictor() = default;

    virtual void reset (double value) = 0;
    virtual double predict (double value) = 0;
};

/** Passes small steps almost unchanged and pulls large jumps back towards the previous
    value, by at most maxBlend (10 %). */
class SimplePredictor : public Predictor
{
public:
    SimplePredictor() = default;
    SimplePredictor (double maxBlendToUse, double sensitivityToUse)
        : maxBlend (maxBlendToUse), sensitivity (sensitivityToUse)
    {
    }

    void reset (double value) override;
    double predict (double value) override;

    double getLastValue() const noexcept { return lastValue; }

private:
    double maxBlend = 0.1;
    double sensitivity = 0.2;
    double lastValue = 0.0;
};
} // namespace orva
