#pragma once

#include <memory>
#include <string_view>

#include "engine/Routine.h"
#include "play/VariantChoice.h"

namespace spotdiff {

struct LevelImageData;
struct LevelParts;

// Loading a level's content onto the level screen and placing its patches: the level's layer
// document and pictures come from the source the build selects (the content loader of the
// chapter layer through LevelContentPort, the packaged level folders, or in a level-author
// build the selected test level through TestLevelLoader), the variant choice
// picks the patches, and each placed patch becomes a child of the four picture holders.
// Malformed content places what it can and is reported; `totalDifference` ends as the number
// of patches placed.
//
// Owned by its screen, whose facade (Gameplay::FillImageData and the others) calls it.
class LevelContent {
  public:
    LevelContent(const LevelParts& parts, VariantChoice& choice);

    // See Gameplay::FillImageData and Gameplay::FillImageData_Multiplayer.
    engine::Routine FillImageData();
    engine::Routine FillImageData_Multiplayer(int roundNo);
    // See Gameplay::PlaceLevelContent.
    void PlaceLevelContent(const VariantChoice::PictureList& chosen, std::string_view levelName);

  private:
    // The content loader's level: built in below its limit, else from the content folders.
    void LoadFromContentLoader(const LevelImageData& level);
    // The packaged-resource source: the mode's folder under "ImageData/" plus the selected
    // folder name.
    void LoadFromPackagedResources();

    const LevelParts& parts_;
    VariantChoice& choice_;
};

}  // namespace spotdiff
