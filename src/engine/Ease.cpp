/*
 * Turns linear progress into eased progress with one closed formula per curve, and names the
 * curves for messages. Evaluate first settles progress at or beyond the ends, so the formulas and
 * the helpers they call work on values strictly inside the run. The helpers build the power and
 * bounce families, where Out is In turned about the point (0.5, 0.5) and InOut fits a half-size
 * copy into each half of the run. Nothing is stored between calls.
 */
#include "engine/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;
// Back curves in InOut form use a larger overshoot so each half dips as far as the In form.
constexpr float kBackInOut = kBackOvershoot * 1.525f;
// One elastic period is a third of the run (in InOut form, 2/9 of it).
constexpr float kElasticStep = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutStep = 2.0f * kPi / 4.5f;

// Four parabolas share the steepness n, which is d squared (2.75 * 2.75 = 7.5625), so the first
// one reaches 1 at t = 1 / d. Expects t in [0, 1].
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        // Measures t from the middle of this arc. Its edges lie 0.5 / d away, where n * t * t is
        // 0.25, so the arc dips from 1 to 0.75 and returns to 1, meeting its neighbours without a
        // jump.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// t^p for small whole p without pow().
float Power(float t, int p) {
    // A p below 1 also yields t, because the loop does not run, so callers need p >= 1.
    float r = t;
    for (int i = 1; i < p; ++i)
        r *= t;
    return r;
}

float InPower(float t, int p) {
    return Power(t, p);
}

float OutPower(float t, int p) {
    // InPower flipped on both axes: t = 0.5 with p = 3 gives 1 - 0.125 = 0.875.
    return 1.0f - Power(1.0f - t, p);
}

float InOutPower(float t, int p) {
    // The factor 2^(p - 1) brings the first half to 0.5, where the second begins. For p = 3, t =
    // 0.25 gives 4 * 0.015625 = 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375. p must be at
    // least 2, since Power gets p - 1.
    if (t < 0.5f)
        return Power(2.0f, p - 1) * Power(t, p);
    return 1.0f - Power(-2.0f * t + 2.0f, p) / 2.0f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are answered here, not by the formulas: several of them (expo, elastic, the
    // trigonometric ones) are only approximately 0 or 1 at the ends in float arithmetic.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    // With t strictly between 0 and 1, the square roots below get no negative argument.
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
        case Ease::InBack:
            // Negative until t reaches overshoot / (overshoot + 1), about 0.63, where the cubic
            // term overtakes the square one.
            return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which mirrors InBack: the result passes 1 at about t = 0.37 and
            // settles back from above.
            const float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (t < 0.5f)
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            // v runs from -1 to 0 over the second half. At t = 0.5 the bracket is -1, so the
            // result is (-1 + 2) / 2 = 0.5.
            const float v = u - 2.0f;
            return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            // The offset 10.75 puts the sine at -1 for t = 1, so the growing swing ends on 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElasticStep);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticStep) + 1.0f;
        case Ease::InOutElastic: {
            // At t = 0.5 the sine is -1, so both branches give 0.5 and the halves join.
            const float s = std::sin((20.0f * t - 11.125f) * kElasticInOutStep);
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f
                            : (std::exp2(-20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half rescales its part of t to a full bounce; both meet at 0.5, since
            // OutBounce(0) is 0.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // An out-of-range enumerator (a cast from bad data) moves linearly rather than not at all.
    return t;
}

// The views point at string literals, so they stay valid for the whole program.
std::string_view EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "Unknown";
}

}  // namespace engine
