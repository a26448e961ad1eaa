#include "frame/effects/rotaion_Z_axis.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "engine/RectTransform.h"

namespace spotdiff {

void rotaion_Z_axis::RotateFunction() {
    rect().Rotate({0.0f, 0.0f, inRotate});
}

void rotaion_Z_axis::OnEnable() {
    // Delayed calls outlive hiding, so the showing that starts one must not stack a second.
    CancelInvoke("RotateFunction");
    InvokeRepeating("RotateFunction", kFirstDelay, kInterval, [this] { RotateFunction(); });
}

void rotaion_Z_axis::OnDisable() {
    CancelInvoke("RotateFunction");
}

void rotaion_Z_axis::WriteProperties(nlohmann::json& out) const {
    out["inRotate"] = inRotate;
}

void rotaion_Z_axis::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "rotaion_Z_axis");
    reader.Float("inRotate", inRotate);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
