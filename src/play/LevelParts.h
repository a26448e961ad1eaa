#pragma once

#include "play/LevelScreenCalls.h"

namespace engine {
class Behaviour;
}

namespace spotdiff {

struct LevelScreenObjects;
struct LevelState;
struct LevelContentState;
struct CountdownState;
struct FindState;
struct MissState;
struct HintState;
struct VideoState;
struct NightModeState;
struct SpeedModeState;
struct DuelState;
struct TutorialState;

// What a mechanism of the level screen is bound to: the behaviour its routines and delayed
// calls run on, the screen's calls (LevelScreenCalls), the screen's objects and the state
// records of the level. The level screen makes one for itself and hands it to each mechanism;
// it lives as long as the screen, so a mechanism (or a routine running on the screen) may keep
// it by reference. Every record starts at its defaults for every level.
//
// Main loop only.
struct LevelParts {
    engine::Behaviour& host;
    LevelScreenCalls& screen;
    LevelScreenObjects& objects;
    LevelState& level;
    LevelContentState& content;
    CountdownState& clock;
    FindState& finding;
    MissState& missing;
    HintState& hinting;
    VideoState& video;
    NightModeState& night;
    SpeedModeState& speed;
    DuelState& duel;
    TutorialState& tutorial;
};

}  // namespace spotdiff
