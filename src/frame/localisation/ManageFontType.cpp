/*
 * Saves and loads one string, originalFont, under the same key both ways, so a font name that was
 * remembered survives writing and reading back.
 */
#include "frame/localisation/ManageFontType.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"

namespace spotdiff {

void ManageFontType::WriteProperties(nlohmann::json& out) const {
    out["originalFont"] = originalFont;
}

void ManageFontType::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "ManageFontType");
    reader.String("originalFont", originalFont);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
