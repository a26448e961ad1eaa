#pragma once

#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace spotdiff {

struct LevelParts;

// The speed mode's slots and banked time.
struct SpeedModeState {
    // The current speed-mode slot, and the slot replayed last.
    int speedModeCurrentAttempt = 0;
    int speedModePreviousAttempt = 0;

    // Scale of the current speed-mode slot (1 in a speed duel).
    float SpeedModescaleValue = 1.5f;

    // Speed-mode slot states: five in a level, seven in a speed duel.
    std::vector<int> speedModeDataManageList = std::vector<int>(5, 0);

    // The speed order and the names of the player's own finds already counted in a duel.
    std::vector<std::string> speedModeDifferencesList;

    // Speed mode: a find was just made; misses are ignored until the next difference.
    bool ManageAttemptCallSpeedModeLessSec = false;

    // The speed mode's banked time, the star bar's time left there.
    float speedmodeTimeValue = 0.0f;
};

// The speed mode's slots: one difference shown at a time, in a drawn play order.
//
// The play order is a shuffle of the distinct names of the patches actually placed (a speed
// duel keeps their order, which its round record fixes), cut to the number of slots; so
// content with fewer names than slots gives fewer slots, and the draw always ends. Showing a
// slot hides the previous slot's patches on the four holders (unless that slot was found) and
// shows the current slot's. Main loop only.
class SpeedSlots {
  public:
    // The play order of `placed` for `slots` slots: distinct names, in `placed`'s order for a
    // duel, else shuffled by `rng`.
    static std::vector<std::string> DrawPlayOrder(const std::vector<std::string>& placed, int slots,
                                                  bool duel, engine::Random& rng);

    // Fills `speedModeDifferencesList` from `normalDifferenceNameList` for the slots of
    // `speedModeDataManageList` (the engine's random source, or a fixed one without an
    // engine); with fewer names than slots the slot list and `totalDifference` shrink to the
    // names (with a warning). Then shows the first difference.
    static void GenerateRandomDifference(const LevelParts& screen);

    // Hides the patches of slot `speedModePreviousAttempt` on all four holders unless its
    // found mark exists beside the first holder, then shows those of slot
    // `speedModeCurrentAttempt`; a slot outside the play order is skipped.
    static void ShowNextDifference(const LevelParts& screen);
};

}  // namespace spotdiff
