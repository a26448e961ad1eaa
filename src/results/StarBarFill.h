#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// The star bar of the plain level-complete windows: when the window opens, the bar (an image
// of this object, filled) grows from empty to the fill the level's end handed over
// (`UserProfile::currStarFillPercentage`, 0 to 1) in 1 s after 0.4 s. The full level-complete
// windows, which keep the bar's total across levels, replace the plain ones.
class StarBarFill : public engine::Behaviour {
  public:
    static constexpr double kDelay = 0.4;
    static constexpr double kDuration = 1.0;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
