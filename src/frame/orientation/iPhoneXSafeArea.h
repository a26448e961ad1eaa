#pragma once

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace spotdiff {

// Fits the viewport of the camera on its own object to the safe area (ScreenManager's
// viewport) each time it is shown, then looks again a few times shortly afterwards, since a
// platform may settle the safe area a moment after start-up or a rotation: a repeated call
// named "CheckForSafeArea", first 0.1 s after showing, then every 0.2 s of game time, that
// re-fits the viewport whenever the safe area moved.
//
// The checks are counted over the component's whole life and stop once six have been made,
// so the first showing looks six times and every later showing once. The repetition goes on
// while the object is hidden (delayed calls outlive hiding); a showing restarts it rather than
// stacking a second one.
//
// Without a camera on its object the component says so once and changes nothing.
class iPhoneXSafeArea : public engine::Behaviour {
  public:
    static constexpr double kFirstCheckDelay = 0.1;
    static constexpr double kCheckInterval = 0.2;
    static constexpr int kChecks = 6;

    engine::Ref<engine::Camera> thisCamera;
    // The safe area the viewport was last fitted to.
    engine::Rect safeArea{};
    // Checks made since the component was created.
    int count = 0;

    // The camera's viewport becomes ScreenManager::GetSafeAreaCameraRect.
    void ApplySafeArea();
    // One repeated check.
    void CheckForSafeArea();

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace spotdiff
