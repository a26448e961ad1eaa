#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "platform/DeviceOrientation.h"

namespace engine {
class RectTransform;
}

namespace spotdiff {

// A popup's anchored position per orientation: with doUpdatePosition, portrait takes
// PortraitPostion and landscape left LandscapePosition (other values change nothing).
// Applied when the popup is shown, for the orientation controller's current orientation, and
// on each orientation notice while it is shown.
class UIPopup_Position : public engine::Behaviour {
  public:
    UIPopup_Position();

    bool doUpdatePosition = false;
    engine::Vector2 LandscapePosition{};
    engine::Vector2 PortraitPostion{};
    // The rectangle of its own object, taken when it is first shown; lives with the component.
    engine::RectTransform* meRectTransform = nullptr;

    void OnOrientationChanged(platform::ScreenOrientation orientation);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
