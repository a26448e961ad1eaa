/*
 * Joins the world's layout pass while enabled and, when ApplyLayout is called, resizes its rect to
 * the measured content, width before height. An unconstrained axis keeps its size. The setters and
 * ReadProperties only store the modes, so a change shows at the next ApplyLayout.
 */
#include "engine/ContentSizeFitter.h"

#include <nlohmann/json.hpp>

#include "engine/LayoutPass.h"
#include "engine/LoadContext.h"
#include "engine/RectTransform.h"

namespace engine {

// Used for both writing and reading, so a renamed entry would no longer match layouts already
// saved.
const std::array<EnumName<ContentSizeFitter::FitMode>, 3> ContentSizeFitter::kFitModeNames{{
    {"unconstrained", FitMode::Unconstrained},
    {"minSize", FitMode::MinSize},
    {"preferredSize", FitMode::PreferredSize},
}};

ContentSizeFitter::ContentSizeFitter() = default;
ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::OnEnable() {
    pass_ = LayoutPass::Join(World(), *this, *this);
}

void ContentSizeFitter::OnDisable() {
    // Null when no pass was joined. Leaving comes before the reset, since this may be the last
    // reference to the pass.
    if (pass_)
        pass_->Leave(*this);
    pass_.reset();
}

void ContentSizeFitter::ApplyLayout() {
    if (FitsWidth()) {
        rect().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                         LayoutPass::PreferredSize(*gameObject()).x);
    }
    // Measured again: a wrapped text's height depends on the width just set.
    if (FitsHeight()) {
        rect().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                         LayoutPass::PreferredSize(*gameObject()).y);
    }
}

void ContentSizeFitter::WriteProperties(nlohmann::json& out) const {
    out["horizontalFit"] = NameOfEnum<FitMode>(kFitModeNames, horizontal_);
    out["verticalFit"] = NameOfEnum<FitMode>(kFitModeNames, vertical_);
}

void ContentSizeFitter::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "ContentSizeFitter");
    reader.Enum<FitMode>("horizontalFit", horizontal_, kFitModeNames);
    reader.Enum<FitMode>("verticalFit", vertical_, kFitModeNames);
    reader.ReportUnknownKeys();
}

}  // namespace engine
