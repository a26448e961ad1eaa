#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// Easing curves of value animations: the standard set of Penner-style curves. "In" curves
// start slowly, "Out" curves end slowly, "InOut" curves do both and pass through 0.5 at the
// half.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Every curve, in declaration order (for tables and tests).
inline constexpr std::array<Ease, 31> kAllEases = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

// The overshoot of the back curves: the customary constant, which makes InBack dip about 10%
// below the start before it rises.
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for linear progress `t`. `t` is clamped to [0, 1] (not-a-number reads as 0),
// and every curve gives exactly 0 at 0 and exactly 1 at 1, so an animation lands on its end
// value. In between, back and elastic curves leave [0, 1] (overshoot); the others stay inside.
float Evaluate(Ease ease, float t);

// The enumerator's name ("OutQuad"), for messages and test names.
std::string_view EaseName(Ease ease);

}  // namespace engine
