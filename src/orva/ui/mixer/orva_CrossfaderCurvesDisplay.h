#pragma once

#include "orva/ui/mixer/orva_FaderCurveDisplay.h"

#include <memory>

namespace orva
{
/** The crossfader diagram: both side curves with their areas, the overlap beyond their
    crossing in the blend of the two colours, side A on top. Nothing is drawn before
    the first resize; every change after it recomposes the picture. */
class CrossfaderCurvesDisplay : public juce::Component
{
public:
    CrossfaderCurvesDisplay();
    ~CrossfaderCurvesDisplay() override;

    /** Values outside 0..1 are ignored one by one. */
    void setLimitsA (float startX, float startY, float endX, float endY);
    void setLimitsB (float startX, float startY, float endX, float endY);
    void setCornerA (float x, float y);
    void setCornerB (float x, float y);
    /** No effect: the middle point is always the computed crossing. */
    void setMiddleA (float x, float y);
    void setMiddleB (float x, float y);

    /** Where the two curves meet, (0, 0) unless side B rises with its corner on its start
        or end level. */
    juce::Point<float> computeCrossing() const;

    FaderCurveDisplay& getSideA() noexcept { return *sideA; }
    FaderCurveDisplay& getSideB() noexcept { return *sideB; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void init();
    void setLimits (FaderCurveDisplay& side, float startX, float startY, float endX, float endY);
    void updateDrawable();

    std::unique_ptr<FaderCurveDisplay> sideA, sideB;
    bool grid = false;
    juce::DrawableComposite picture;
    bool ready = false;
};

/** What the mixer panel addresses: forwards to its diagram. */
class CrossfaderCurvesComponent : public juce::Component
{
public:
    CrossfaderCurvesComponent();

    static constexpr double crossCurveMinValue = -1.0;
    static constexpr double crossCurveMaxValue = 1.0;
    static constexpr double crossCurveDefaultValue = 0.0;
    static constexpr double crossCurveIncrement = 0.001;

    void setLimitsA (float startX, float startY, float endX, float endY) { display.setLimitsA (startX, startY, endX, endY); }
    void setLimitsB (float startX, float startY, float endX, float endY) { display.setLimitsB (startX, startY, endX, endY); }
    void setCornerA (float x, float y) { display.setCornerA (x, y); }
    void setCornerB (float x, float y) { display.setCornerB (x, y); }
    void setMiddleA (float x, float y) { display.setMiddleA (x, y); }
    void setMiddleB (float x, float y) { display.setMiddleB (x, y); }

    CrossfaderCurvesDisplay& getDisplay() noexcept { return display; }
    void resized() override { display.setBounds (getLocalBounds()); }

private:
    CrossfaderCurvesDisplay display;
};
} // namespace orva
