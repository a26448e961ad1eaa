#pragma once

#include <string>

namespace spotdiff {

// One entry of the level index: what the game knows of one level on this device. The index,
// the level chosen for play and the progress rows share entries, so an entry is held by shared
// pointer and changed in place.
struct LevelImageData {
    // The level number plus its mode tags ("_nm", "_sm", "_bm", "_rm", "_H"); also the name of
    // the level's content folder or bundle.
    std::string levelName;
    // From 1.
    int levelNo = 0;
    // (levelNo - 1) / levels per chapter + 1.
    int chapterNo = 0;
    bool isLevelCompleted = false;
    bool isNightModePlayed = false;
    bool isSpeedModePlayed = false;
    bool isRobotModePlayed = false;
    // Raised each time the level screen opens the level while it is not completed.
    int levelRetryCount = 0;
    // Patch names already paid in the level's bonus form, joined by ","; empty when none.
    std::string differencesDone;
    // The entry's progress row reached the cloud level table.
    bool IsUpdateInAWS = false;
    // The level's content is built in or on the device.
    bool isDataAvailable = false;
};

}  // namespace spotdiff
