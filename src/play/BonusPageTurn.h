#pragma once

#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

struct LevelContentState;
struct LevelScreenObjects;

// The page turn of a bonus level's check-mark panel, which holds its circles as two pages on
// the same spots, the first of TopPanelLayout::kBonusPage and the second of the rest: after the
// fifth find both page indicators switch to the second page, the first page's circles, coin circles
// and check marks shrink away one after another (each hidden and back at scale 1 when its shrink
// ends), and then the second page's circles grow in one after another, each coin circle only where
// that difference's check mark is not shown.
//
// A panel of kBonusPage circles or fewer has no second page and does not turn.
//
// Main loop only.
class BonusPageTurn {
  public:
    static constexpr double kGap = 0.1;
    static constexpr double kTween = 0.3;

    BonusPageTurn(const LevelScreenObjects& objects, const LevelContentState& content)
        : objects_(objects), content_(content) {}
    BonusPageTurn(const BonusPageTurn&) = delete;
    BonusPageTurn& operator=(const BonusPageTurn&) = delete;

    // The turn of `trans` (the check-mark panel) for the screen's `totalDifference`.
    engine::Routine AnimationForBonusMode(engine::GameObject* trans);

  private:
    const LevelScreenObjects& objects_;
    const LevelContentState& content_;
};

}  // namespace spotdiff
