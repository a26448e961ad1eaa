#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "platform/DeviceOrientation.h"

namespace spotdiff {

// On the main canvas: fits the canvas scaler (on its own object) to the orientation and the
// screen's shape, and hands each orientation to the level screen's layout switch.
//
// - Shown: joins the orientation notice, handles the current orientation, then measures the
//   screen's aspect ratio (long side over short side) and sets the scaler's match to width
//   (0) on a tall screen (ratio above 1.8), else to height (1). That last step has the final
//   word until the next notice, also in landscape.
// - An orientation is handled only while the window stack has a top window. Landscape left:
//   reference 1136 x 640, match height. Anything else: reference 640 x 1136, match width on a
//   tall screen (by the ratio measured last) else height. Either way the value goes on to the
//   level screen while one exists (LevelScreenPort::OrientationChanged, after the refit).
//
// Without a scaler the canvas is left alone and the level screen is still told.
class OrientationChangedTrigger : public engine::Behaviour,
                                  public CurrentInstance<OrientationChangedTrigger> {
  public:
    OrientationChangedTrigger();

    static constexpr float kTallAspect = 1.8f;

    // Existing(): the first trigger to come up, while it lives.

    // Kept for the scene data; nothing sets it.
    bool isExtraTallResolutionDetected = false;
    // Long side over short side of the full screen, measured each time the trigger is shown.
    float screenAspectRatio = 0.0f;

    void OnOrientationChanged(platform::ScreenOrientation orientation);

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace spotdiff
