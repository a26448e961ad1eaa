#pragma once

#include "engine/Behaviour.h"
#include "frame/orientation/AnchorPreset.h"
#include "platform/DeviceOrientation.h"

namespace spotdiff {

// Gives an element one anchor preset (anchors and pivot) in portrait and another in
// landscape. Applied when the element is shown, for the orientation controller's current
// orientation, and again on each orientation notice while it is shown. Only portrait and
// landscape left, the two orientations the controller announces, change anything.
//
// Every object carries a rectangle here, so the component never lacks one.
class UIPivotHandler : public engine::Behaviour {
  public:
    UIPivotHandler();

    AnchorPreset landscapePivot = AnchorPreset::TopLeft;
    AnchorPreset portraitPivot = AnchorPreset::TopLeft;

    void OnOrientationChanged(platform::ScreenOrientation orientation);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
