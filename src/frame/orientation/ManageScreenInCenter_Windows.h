#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace spotdiff {

// A placer kept for the desktop-window layouts: 0.2 s after each showing it runs
// "ScreenInCenter" by name, which leaves the element as designed in this build. The stored
// anchors and size are scene data only.
class ManageScreenInCenter_Windows : public engine::Behaviour {
  public:
    static constexpr double kDelay = 0.2;

    engine::Vector2 anchorMaxValue{};
    engine::Vector2 anchorMinValue{};
    engine::Vector2 sizeDeltaValue{};

    void ScreenInCenter();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
