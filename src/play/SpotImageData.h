#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace spotdiff {

// The look of a found-difference marker. Declared for the content format; nothing fills or
// reads it yet.
struct SpotImageData {
    std::string spotId;
    std::shared_ptr<engine::Sprite> shadowSprite;
    std::shared_ptr<engine::Sprite> outerSprite;
    std::shared_ptr<engine::Sprite> innerSprite;
};

}  // namespace spotdiff
