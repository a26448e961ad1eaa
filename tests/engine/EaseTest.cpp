#include "engine/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Reference values worked out by hand from the closed forms, not from this implementation.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, MatchesReferenceValues) {
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},
        // Back: 2.70158 t^3 - 1.70158 t^2, dipping below the start.
        {Ease::InBack, 0.5f, -0.08769750f},
        {Ease::OutBack, 0.5f, 1.08769750f},
        {Ease::InOutBack, 0.25f, -0.09968184f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f);
    }
}

TEST(Ease, EveryCurveIsExactAtTheEndsAndClampsOutside) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::infinity()), 1.0f);
    }
}

// In, Out and InOut of one family, for the symmetry checks.
struct Family {
    Ease in;
    Ease out;
    Ease inOut;
    // The first half of InOut is In squeezed into half the time and half the range. Back and
    // elastic InOut forms use their own overshoot and period instead.
    bool inOutHalvesIn = true;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    return families;
}

TEST(Ease, OutMirrorsInAndInOutIsPointSymmetric) {
    // Out(t) = 1 - In(1 - t), and InOut turns about (0.5, 0.5). A wrong sign or constant in
    // one of the three forms breaks one of these.
    for (const auto& f : Families()) {
        SCOPED_TRACE(std::string(EaseName(f.in)));
        EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-6f);
        for (int i = 1; i < 20; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 2e-5f) << t;
            EXPECT_NEAR(Evaluate(f.inOut, t), 1.0f - Evaluate(f.inOut, 1.0f - t), 2e-5f) << t;
            if (f.inOutHalvesIn && t < 0.5f) {
                EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2.0f * t) / 2.0f, 2e-5f) << t;
            }
        }
    }
}

TEST(Ease, CurvesAreContinuous) {
    // Steps of 1/2000 never jump by more than the steepest curves can move (circ has a
    // vertical tangent at its ends, about 0.032 over the last step).
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        float previous = Evaluate(ease, 0.0f);
        float worst = 0.0f;
        for (int i = 1; i <= 2000; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / 2000.0f);
            worst = std::max(worst, std::abs(value - previous));
            previous = value;
        }
        EXPECT_LT(worst, 0.04f);
    }
}

TEST(Ease, PiecewiseCurvesJoinAtTheirSeams) {
    // The InOut halves meet at 0.5 and bounce arcs at 1/2.75, 2/2.75 and 2.5/2.75; a wrong
    // offset constant shows up as a step there.
    const float seams[] = {0.5f, 1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f, 0.25f, 0.75f};
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        for (float seam : seams) {
            const float below = Evaluate(ease, seam - 1e-6f);
            const float above = Evaluate(ease, seam + 1e-6f);
            // InOutCirc has a vertical tangent at its seam and moves 0.002 over 2e-6; every
            // other curve moves far less than 1e-3 there.
            EXPECT_NEAR(below, above, ease == Ease::InOutCirc ? 3e-3f : 1e-3f) << seam;
        }
    }
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
    const std::vector<std::pair<Ease, bool>> overshoots = {
        {Ease::InBack, true},     {Ease::OutBack, true},    {Ease::InOutBack, true},
        {Ease::InElastic, true},  {Ease::OutElastic, true}, {Ease::InOutElastic, true},
        {Ease::InBounce, false},  {Ease::OutBounce, false}, {Ease::InOutBounce, false},
        {Ease::Linear, false},    {Ease::InOutSine, false}, {Ease::OutQuint, false},
        {Ease::InOutExpo, false}, {Ease::InOutCirc, false}, {Ease::InCubic, false},
    };
    for (const auto& [ease, leaves] : overshoots) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        float lowest = 0.0f;
        float highest = 1.0f;
        for (int i = 0; i <= 1000; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / 1000.0f);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_EQ(lowest < 0.0f || highest > 1.0f, leaves);
    }
}

TEST(Ease, PowerSineExpoAndCircCurvesNeverTurnBack) {
    for (Ease ease : kAllEases) {
        const std::string name(EaseName(ease));
        if (name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos ||
            name.find("Bounce") != std::string::npos)
            continue;
        SCOPED_TRACE(name);
        float previous = 0.0f;
        for (int i = 1; i <= 500; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / 500.0f);
            ASSERT_GE(value, previous) << i;
            previous = value;
        }
    }
}

TEST(Ease, AnUnknownValueMovesLinearly) {
    const auto bogus = static_cast<Ease>(200);
    EXPECT_FLOAT_EQ(Evaluate(bogus, 0.3f), 0.3f);
    EXPECT_EQ(EaseName(bogus), "Unknown");
}

}  // namespace
}  // namespace engine
