#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// On a canvas other than the main one: on its first frame, a tall screen (long side over short
// side above 1.8) makes the canvas scaler on its own object match the width. Other screens
// keep the scaler as designed. Measured once; later rotations and resizes change nothing.
class ExtraTallDeviceController : public engine::Behaviour {
  public:
    static constexpr float kTallAspect = 1.8f;

    // Long side over short side of the full screen, measured on the first frame.
    float screenAspectRatio = 1.775f;

  protected:
    void Start() override;
};

}  // namespace spotdiff
