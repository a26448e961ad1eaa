#include "play/Hint_Help.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"

namespace spotdiff {

void Hint_Help::WriteProperties(nlohmann::json& out) const {
    out["IsBackAllow"] = IsBackAllow;
}

void Hint_Help::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "Hint_Help");
    reader.Bool("IsBackAllow", IsBackAllow);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
