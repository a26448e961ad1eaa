/*
 * Moves a popup to one of two stored anchored positions. Showing it and the orientation notice
 * both end in OnOrientationChanged, which acts only when the layout data switched doUpdatePosition
 * on.
 */
#include "frame/orientation/UIPopup_Position.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/RectTransform.h"
#include "frame/orientation/OrientationDetector.h"

using platform::ScreenOrientation;

namespace spotdiff {

UIPopup_Position::UIPopup_Position() {
    ListenWhileEnabled(
        OrientationDetector::OnOrientationChanged,
        [this](ScreenOrientation orientation) { OnOrientationChanged(orientation); });
}

void UIPopup_Position::OnEnable() {
    // Must come before the call below: OnOrientationChanged returns early on a null pointer, so
    // the first showing would otherwise place nothing.
    meRectTransform = &rect();
    if (const OrientationDetector* detector = OrientationDetector::Instance())
        OnOrientationChanged(detector->currentOrientation);
}

void UIPopup_Position::OnOrientationChanged(ScreenOrientation orientation) {
    // The null test covers a call made before the popup was first shown, since the method is
    // public.
    if (!doUpdatePosition || meRectTransform == nullptr)
        return;
    if (orientation == ScreenOrientation::Portrait)
        meRectTransform->SetAnchoredPosition(PortraitPostion);
    else if (orientation == ScreenOrientation::LandscapeLeft)
        meRectTransform->SetAnchoredPosition(LandscapePosition);
}

void UIPopup_Position::WriteProperties(nlohmann::json& out) const {
    out["doUpdatePosition"] = doUpdatePosition;
    out["LandscapePosition"] = engine::PropertyReader::Vector2ToJson(LandscapePosition);
    // ReadProperties looks for exactly this spelling, so a change on one side alone loses the
    // stored position.
    out["PortraitPostion"] = engine::PropertyReader::Vector2ToJson(PortraitPostion);
}

void UIPopup_Position::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "UIPopup_Position");
    reader.Bool("doUpdatePosition", doUpdatePosition);
    reader.Vector2Value("LandscapePosition", LandscapePosition);
    reader.Vector2Value("PortraitPostion", PortraitPostion);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
