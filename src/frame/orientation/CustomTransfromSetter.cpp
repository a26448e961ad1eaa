/*
 * Writes portrait or landscape rotation and scale to the object's own transform. Showing the
 * object and receiving an orientation notice both end in ApplyTransform, which asks the detector
 * for the orientation itself, so the two routes cannot disagree.
 */
#include "frame/orientation/CustomTransfromSetter.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/RectTransform.h"
#include "frame/orientation/OrientationDetector.h"

using engine::Vector3;
using platform::ScreenOrientation;

namespace spotdiff {

CustomTransfromSetter::CustomTransfromSetter() {
    ListenWhileEnabled(OrientationDetector::OnOrientationChanged,
                       [this](ScreenOrientation) { ApplyTransform(); });
}

void CustomTransfromSetter::OnEnable() {
    currentTransform = &rect();
    ApplyTransform();
}

void CustomTransfromSetter::ApplyTransform() {
    // Covers a call made before the object was first shown, when no transform has been taken yet.
    if (currentTransform == nullptr)
        return;
    const OrientationDetector* detector = OrientationDetector::Instance();
    // Without a detector the element is laid out as portrait.
    const ScreenOrientation current =
        detector != nullptr ? detector->currentOrientation : ScreenOrientation::Portrait;
    const bool landscape =
        current == ScreenOrientation::LandscapeLeft || current == ScreenOrientation::LandscapeRight;
    // A switch that is off leaves that part of the transform untouched instead of resetting it.
    // With only doUpdateScale on, LandscapeRight applies Scale_L and keeps the rotation.
    if (doUpdateRotation)
        currentTransform->SetLocalEulerAngles(landscape ? Rotation_L : Rotation_P);
    if (doUpdateScale)
        currentTransform->SetLocalScale(landscape ? Scale_L : Scale_P);
    if (Name() == "BottomContainer") {
        // Looked up on each call, and a missing child is simply skipped.
        if (engine::GameObject* row = gameObject()->FindChild("HorizontalContainer"))
            row->SetActive(!landscape);
    }
}

void CustomTransfromSetter::WriteProperties(nlohmann::json& out) const {
    out["doUpdateRotation"] = doUpdateRotation;
    out["doUpdateScale"] = doUpdateScale;
    out["Rotation_P"] = engine::PropertyReader::Vector3ToJson(Rotation_P);
    out["Scale_P"] = engine::PropertyReader::Vector3ToJson(Scale_P);
    out["Rotation_L"] = engine::PropertyReader::Vector3ToJson(Rotation_L);
    out["Scale_L"] = engine::PropertyReader::Vector3ToJson(Scale_L);
}

void CustomTransfromSetter::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "CustomTransfromSetter");
    reader.Bool("doUpdateRotation", doUpdateRotation);
    reader.Bool("doUpdateScale", doUpdateScale);
    reader.Vector3Value("Rotation_P", Rotation_P);
    reader.Vector3Value("Scale_P", Scale_P);
    reader.Vector3Value("Rotation_L", Rotation_L);
    reader.Vector3Value("Scale_L", Scale_L);
    // Comes after all the reads, so that the keys handled above are already known to the reader.
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
