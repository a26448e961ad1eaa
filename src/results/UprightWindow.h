#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace spotdiff {

// The step before a result, rescue, boost or skip window opens a shop over a level: the shop
// is laid out for portrait only, so the interface canvas takes the portrait reference of
// 640 x 1136 and the screen is locked to portrait (without a hard lock) before it opens.
// Where the opener asks, the level screen's orientation lock (Gameplay::isOrientationLock) is
// set first, when there is a level screen: the closing shop then clears it and frees the
// orientation again.
//
// Main loop only.
class UprightWindow {
  public:
    enum class LevelLock { Leave, Set };

    // Opens `name` after the step; null when it does not open (nothing to open it, or no such
    // window), the step taken all the same.
    static engine::GameObject* Open(const std::string& name, LevelLock levelLock);
};

}  // namespace spotdiff
