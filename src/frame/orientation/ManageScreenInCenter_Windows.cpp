/*
 * Carries two anchors and a size through saving and loading, and schedules a step after each
 * enable whose body is empty, so the stored values move nothing here.
 */
#include "frame/orientation/ManageScreenInCenter_Windows.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"

namespace spotdiff {

void ManageScreenInCenter_Windows::OnEnable() {
    Invoke("ScreenInCenter", kDelay, [this] { ScreenInCenter(); });
}

void ManageScreenInCenter_Windows::ScreenInCenter() {}

void ManageScreenInCenter_Windows::WriteProperties(nlohmann::json& out) const {
    out["anchorMaxValue"] = engine::PropertyReader::Vector2ToJson(anchorMaxValue);
    out["anchorMinValue"] = engine::PropertyReader::Vector2ToJson(anchorMinValue);
    out["sizeDeltaValue"] = engine::PropertyReader::Vector2ToJson(sizeDeltaValue);
}

// The keys must stay the same as in WriteProperties; a value saved under one name is not found
// under another.
void ManageScreenInCenter_Windows::ReadProperties(const nlohmann::json& in,
                                                  engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "ManageScreenInCenter_Windows");
    reader.Vector2Value("anchorMaxValue", anchorMaxValue);
    reader.Vector2Value("anchorMinValue", anchorMinValue);
    reader.Vector2Value("sizeDeltaValue", sizeDeltaValue);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
