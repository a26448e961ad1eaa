#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Picture.h"

namespace spotdiff {

// One level's content as a content loader hands it over; the caller owns the record and the
// pictures.
struct LevelDifferenceData {
    // The whole layer document; empty when the level has none.
    std::string jsonFileData;
    // Background and every patch variant, in load order, each named (lower case).
    std::vector<std::shared_ptr<engine::Picture>> differenceTextureList;
};

}  // namespace spotdiff
