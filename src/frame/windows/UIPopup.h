#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "platform/DeviceOrientation.h"

namespace spotdiff {

// A popup's scale per orientation, and a stretch that lets a scaled popup still cover the
// screen. Applied when the popup is shown, for the orientation controller's current
// orientation, and on each orientation notice while it is shown:
// - with doUpdateScale, portrait takes PortraitScale and landscape left LandscapeScale (other
//   values leave the scale alone);
// - then, with doEnableStretch, a scale other than 1, 1, 1 pushes the rectangle's corners out
//   from their anchors by (scale y x screen height, scale x x screen width) in full-screen
//   pixels, the upper corner outwards and the lower one by the same amount the other way; a
//   scale of 1, 1, 1 puts both corners back on their anchors. Each axis's offset takes the
//   other axis's screen side, so a popup turned to landscape still reaches past every edge.
class UIPopup : public engine::Behaviour {
  public:
    UIPopup();

    bool doUpdateScale = false;
    engine::Vector3 LandscapeScale{1.0f, 1.0f, 1.0f};
    engine::Vector3 PortraitScale{1.0f, 1.0f, 1.0f};
    bool doEnableStretch = false;

    void OnOrientationChanged(platform::ScreenOrientation orientation);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
