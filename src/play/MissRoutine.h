#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace spotdiff {

struct LevelParts;

// Misses and hearts.
struct MissState {
    // Endless tries: the hearts are replaced by `infiniteHeart` (author build).
    bool isInfiniteAttempt = false;

    // Misses counted so far, 0 to 3; the index of the next heart to break.
    int wrongAttemptCount = 0;

    // The third miss is under way (from its tap until its heart has broken).
    bool isWrongAttemp = false;
};

// Misses and hearts of the level screen. A miss puts the layout's wrong mark at the tapped
// point and flies its trail to the next heart ("imgHeartRed_" + the miss count under
// `heartParent`): input blocks for 1.5 s, the trail flies 0.5 s and breaks the heart on
// arrival, hides 0.7 s after the miss, and 0.8 s later the heart disappears and the miss is
// counted. The third miss opens the attempt rescue ("RescueAttemptABTestPopup") in the
// regular, night, speed and bonus modes and loses the level in the robot mode and duels.
// Classic level 1 never counts a miss, and neither does a speed-mode tap just after a find;
// endless tries (author build) pulse the single heart instead.
//
// The heart refill after the rescue grants `rescue_extra_attempt` hearts, read within 1..3
// (the row has three hearts; a value outside would refill nothing or stop the countdown for
// good). Main loop only.
class MissRoutine {
  public:
    static constexpr int kHearts = 3;
    static constexpr const char* kRescueWindow = "RescueAttemptABTestPopup";

    explicit MissRoutine(const LevelParts& screen) : parts_(screen) {}
    MissRoutine(const MissRoutine&) = delete;
    MissRoutine& operator=(const MissRoutine&) = delete;

    engine::Routine Run(engine::Vector3 position);
    engine::Routine AttemptAddAnimation();

    // The number of hearts a refill grants for the remote value: within 1..kHearts.
    static int ClampedExtraAttempts(int remoteValue);

  private:
    // The outcome of a third miss (and of a miss after the hearts ran out).
    void ThirdMissOutcome(bool touchTie);
    void OpenRescue();
    // Hides the wrong mark and, in the classic regular mode, starts the tries tutorial.
    void EndMiss(engine::GameObject* mark);
    // Classic level 1 is being played (no miss counts there).
    static bool IsClassicLevelOne();
    // The classic regular mode's tries tutorial is still owed ("AttemptDone" unset).
    static bool AttemptHelpOwed();

    const LevelParts& parts_;
};

}  // namespace spotdiff
