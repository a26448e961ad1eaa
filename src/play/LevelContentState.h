#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "play/DifferenceCategory.h"
#include "play/QJVData.h"

namespace engine {
class Picture;
}  // namespace engine

namespace spotdiff {

// The level's content as the loading routines fill it (FillImageData or its duel twin) and the
// working state of the variant choice.
struct LevelContentState {
    // Every picture of the level in load order: background and all variants.
    std::vector<std::shared_ptr<engine::Picture>> displayTextureList;

    // The level's layer document; empty when the level has none.
    std::string jsonFileData;

    // The layer document as read; nullopt while none was read or it could not be.
    std::optional<QJVData::RootObject> layerDocument;

    // On entry to the loading routine the wanted number of differences; on its exit the
    // number of patches placed (a chosen picture that no layer places is not counted, so the
    // level can always be won).
    int totalDifference = 7;

    // The name of every placed patch, in choice order. A duel's later rounds append to it.
    std::vector<std::string> normalDifferenceNameList;

    // Working state of the variant choice: the id texts of the patch pictures of each variant
    // in load order (an id may stand in several lists), and one entry per difference id in
    // ascending id order.
    std::vector<std::string> easyCategoryList;
    std::vector<std::string> mediumCategoryList;
    std::vector<std::string> hardCategoryList;
    std::vector<DifferenceCategory> totalDifferenceCategoryList;
};

}  // namespace spotdiff
