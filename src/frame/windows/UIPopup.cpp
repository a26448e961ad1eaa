/*
 * Fits a popup to the screen's orientation, both on enable and on each later notice, and saves or
 * loads the four settings behind that. Both routes end in OnOrientationChanged, which sets the
 * scale first and then sizes the rectangle from the scale it reads back.
 */
#include "frame/windows/UIPopup.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/orientation/ScreenManager.h"

using engine::Vector3;
using platform::ScreenOrientation;

namespace spotdiff {

UIPopup::UIPopup() {
    ListenWhileEnabled(
        OrientationDetector::OnOrientationChanged,
        [this](ScreenOrientation orientation) { OnOrientationChanged(orientation); });
}

void UIPopup::OnEnable() {
    // Notices are heard only while the popup is enabled, so a turn made while it was hidden is
    // picked up here. With no detector this first pass is skipped.
    if (const OrientationDetector* detector = OrientationDetector::Instance())
        OnOrientationChanged(detector->currentOrientation);
}

void UIPopup::OnOrientationChanged(ScreenOrientation orientation) {
    if (doUpdateScale) {
        if (orientation == ScreenOrientation::Portrait)
            rect().SetLocalScale(PortraitScale);
        else if (orientation == ScreenOrientation::LandscapeLeft)
            rect().SetLocalScale(LandscapeScale);
    }
    if (!doEnableStretch)
        return;
    // Read back from the rectangle, so a scale set elsewhere also drives the stretch when
    // doUpdateScale is off.
    const Vector3 scale = rect().LocalScale();
    if (scale == Vector3{1.0f, 1.0f, 1.0f}) {
        rect().SetOffsetMax({0.0f, 0.0f});
        rect().SetOffsetMin({0.0f, 0.0f});
        return;
    }
    const float width = static_cast<float>(ScreenManager::GetScreenWidth(false));
    const float height = static_cast<float>(ScreenManager::GetScreenHeight(false));
    // With scale 1.5, 1.5, 1 on a 1080 x 1920 screen, reach is (2880, 1620) and the lower corner
    // gets (-2880, -1620).
    const engine::Vector2 reach{scale.y * height, scale.x * width};
    rect().SetOffsetMax(reach);
    rect().SetOffsetMin(-reach);
}

void UIPopup::WriteProperties(nlohmann::json& out) const {
    out["doUpdateScale"] = doUpdateScale;
    out["LandscapeScale"] = engine::PropertyReader::Vector3ToJson(LandscapeScale);
    out["PortraitScale"] = engine::PropertyReader::Vector3ToJson(PortraitScale);
    out["doEnableStretch"] = doEnableStretch;
}

void UIPopup::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    // The keys must match those in WriteProperties, or saved values would not load back.
    engine::PropertyReader reader(in, ctx, "UIPopup");
    reader.Bool("doUpdateScale", doUpdateScale);
    reader.Vector3Value("LandscapeScale", LandscapeScale);
    reader.Vector3Value("PortraitScale", PortraitScale);
    reader.Bool("doEnableStretch", doEnableStretch);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
