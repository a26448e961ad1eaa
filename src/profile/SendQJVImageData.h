#pragma once

#include <string>

namespace spotdiff {

// One duel round record: the level and the difference variants both players play in that
// round, sent by the player who sets the round up and read by the other.
struct SendQJVImageData {
    // The level number as decimal text.
    std::string bgImageName;
    // The variant choice: difference id, "_", variant letter ("e", "m" or "h"), joined by ",".
    std::string diffImageName;
    // Kept for the message; the level screen does not read it.
    std::string LevelName;
};

}  // namespace spotdiff
