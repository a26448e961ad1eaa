/*
 * Switches an element's anchor preset with the screen orientation. Showing the element and the
 * orientation notice both end in OnOrientationChanged, which applies one of two presets that the
 * layout data stores by name.
 */
#include "frame/orientation/UIPivotHandler.h"

#include <nlohmann/json.hpp>

#include "frame/orientation/OrientationDetector.h"

using platform::ScreenOrientation;

namespace spotdiff {

UIPivotHandler::UIPivotHandler() {
    ListenWhileEnabled(
        OrientationDetector::OnOrientationChanged,
        [this](ScreenOrientation orientation) { OnOrientationChanged(orientation); });
}

// The notice is heard only while enabled, so a turn made while hidden is caught up here. Without a
// detector the anchors stay as they are until a notice comes.
void UIPivotHandler::OnEnable() {
    if (const OrientationDetector* detector = OrientationDetector::Instance())
        OnOrientationChanged(detector->currentOrientation);
}

void UIPivotHandler::OnOrientationChanged(ScreenOrientation orientation) {
    if (orientation == ScreenOrientation::Portrait)
        ApplyAnchorPreset(rect(), portraitPivot);
    else if (orientation == ScreenOrientation::LandscapeLeft)
        ApplyAnchorPreset(rect(), landscapePivot);
}

void UIPivotHandler::WriteProperties(nlohmann::json& out) const {
    // Reading uses the same name table, so a changed entry there stops data already stored from
    // matching.
    out["landscapePivot"] = engine::NameOfEnum<AnchorPreset>(kAnchorPresetNames, landscapePivot);
    out["portraitPivot"] = engine::NameOfEnum<AnchorPreset>(kAnchorPresetNames, portraitPivot);
}

void UIPivotHandler::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "UIPivotHandler");
    reader.Enum<AnchorPreset>("landscapePivot", landscapePivot, kAnchorPresetNames);
    reader.Enum<AnchorPreset>("portraitPivot", portraitPivot, kAnchorPresetNames);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
