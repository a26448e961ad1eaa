#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

// A leftover holder; nothing reads `img` and its first frame does nothing.
class demo : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> img;
};
