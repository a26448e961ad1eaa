#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

namespace spotdiff {

// A leftover holder; nothing reads `img` and its first frame does nothing.
class demo : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> img;
};

}  // namespace spotdiff
