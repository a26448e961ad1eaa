/*
 * Holds a camera's viewport and keeps it within the unit square. Loading goes through SetViewport
 * too, so values from JSON meet the same checks as values set in code.
 */
#include "engine/Camera.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PropertyReader.h"

namespace engine {

namespace {

bool IsFinite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

}  // namespace

bool Camera::SetViewport(Rect viewport) {
    if (!IsFinite(viewport)) {
        LogWarning("Camera") << "viewport (" << viewport.x << ", " << viewport.y << ", "
                             << viewport.width << ", " << viewport.height
                             << ") is not finite; kept";
        return false;
    }
    // Corners are clamped, not the size, so the part off screen is cut away: x -0.25 with width
    // 0.5 becomes x 0 with width 0.25. A negative width or height ends as zero, because the far
    // corner is never put before the near one.
    const Vector2 min{Clamp01(viewport.x), Clamp01(viewport.y)};
    const Vector2 max{Clamp01(viewport.x + viewport.width), Clamp01(viewport.y + viewport.height)};
    viewport_ = Rect::MinMax(min, {std::max(min.x, max.x), std::max(min.y, max.y)});
    return true;
}

void Camera::WriteProperties(nlohmann::json& out) const {
    out["viewport"] = {viewport_.x, viewport_.y, viewport_.width, viewport_.height};
}

void Camera::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Camera");
    if (const nlohmann::json* v = reader.Raw("viewport")) {
        bool ok = v->is_array() && v->size() == 4;
        // Once ok is false no further element is read.
        for (std::size_t i = 0; ok && i < 4; ++i)
            ok = (*v)[i].is_number();
        if (ok) {
            ok = SetViewport({(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
                              (*v)[3].get<float>()});
        }
        if (!ok)
            reader.Error("viewport", "expected [x, y, width, height] of finite numbers");
    }
    reader.ReportUnknownKeys();
}

}  // namespace engine
