#pragma once

#include <array>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/LayoutController.h"
#include "engine/PropertyReader.h"

namespace engine {

class LayoutPass;

// Sizes its own object to its content (LayoutPass::PreferredSize: a layout group's measure,
// or a text's) along the axes it fits, in the layout pass, keeping the anchors.
//
// minSize fits like preferredSize: headless there is no separate minimum measure.
//
// JSON: "horizontalFit", "verticalFit" ("unconstrained", "minSize", "preferredSize").
class ContentSizeFitter : public Behaviour, public LayoutController {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter();
    ~ContentSizeFitter() override;

    FitMode HorizontalFit() const { return horizontal_; }
    void SetHorizontalFit(FitMode mode) { horizontal_ = mode; }
    FitMode VerticalFit() const { return vertical_; }
    void SetVerticalFit(FitMode mode) { vertical_ = mode; }
    bool FitsWidth() const { return horizontal_ != FitMode::Unconstrained; }
    bool FitsHeight() const { return vertical_ != FitMode::Unconstrained; }

    void ApplyLayout() override;
    int LayoutRank() const override { return 0; }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    static const std::array<EnumName<FitMode>, 3> kFitModeNames;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
    std::shared_ptr<LayoutPass> pass_;
};

}  // namespace engine
