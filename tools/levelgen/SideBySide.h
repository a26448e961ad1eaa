#pragma once

#include <filesystem>
#include <string>

#include "engine/Picture.h"
#include "levelgen/DifferenceMaker.h"
#include "levelgen/LevelGenerator.h"

namespace tools::levelgen {

// Result of reading a written level back for viewing.
struct SideBySideResult {
    engine::Picture picture;
    std::string error;  // empty on success
};

// A picture for a person checking a level: the background on the left and, on the right, the
// background with one variant of every difference laid over it at its layer's rect.
class SideBySide {
  public:
    static constexpr int kGap = 16;

    // From generated content in memory. A difference without the variant shows its easy one.
    static engine::Picture Compose(const LevelContent& content, Variant variant);
    // From a written bundle (<dir>/<bundle>/...), through its layer document, exactly as the
    // game would place the patches.
    static SideBySideResult FromBundle(const std::filesystem::path& dir, const std::string& bundle,
                                       Variant variant);
};

}  // namespace tools::levelgen
