#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace spotdiff {

// The pictures and elements of the game's own video player, set with the window; holds them
// only (the video player reads them).
class SetDefaultPropertiesForVideo : public engine::Behaviour {
  public:
    std::shared_ptr<engine::Sprite> sp_CancelButton;
    std::shared_ptr<engine::Sprite> sp_PlayButton;
    std::shared_ptr<engine::Sprite> sp_BarFill;
    engine::Ref<engine::Image> ui_CancelButton;
    engine::Ref<engine::Image> ui_PlayButton;
    engine::Ref<engine::Image> ui_BarFill;
};

}  // namespace spotdiff
