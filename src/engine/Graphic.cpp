/*
 * Handles the colour and hit flag shared by drawn elements: combining colour with tint, saving,
 * loading and copying, with the tree marked as changed whenever loading or copying may alter the
 * hit flag.
 */
#include "engine/Graphic.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"

namespace engine {

// A product per channel, so 0.5 tinted by 0.5 draws as 0.25.
Color Graphic::DrawColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

void Graphic::WriteGraphic(nlohmann::json& out) const {
    out["color"] = PropertyReader::ColorToJson(color_);
    out["raycastTarget"] = raycastTarget_;
}

void Graphic::ReadGraphic(PropertyReader& reader) {
    reader.ColorValue("color", color_);
    reader.Bool("raycastTarget", raycastTarget_);
    // The reader writes raycastTarget_ directly, bypassing the setter that would mark the change.
    GameObject::MarkTreeChanged();
}

// The tint is left out, so the copy keeps its own.
void Graphic::CopyGraphic(const Graphic& original) {
    color_ = original.color_;
    raycastTarget_ = original.raycastTarget_;
    GameObject::MarkTreeChanged();
}

void Graphic::CopyFrom(const Component& original, LoadContext& ctx) {
    // A derived type without its own copy has keys this copy does not know.
    if (typeid(*this) != typeid(Graphic)) {
        Component::CopyFrom(original, ctx);
        return;
    }
    CopyGraphic(static_cast<const Graphic&>(original));
}

void Graphic::WriteProperties(nlohmann::json& out) const {
    WriteGraphic(out);
}

void Graphic::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Graphic");
    ReadGraphic(reader);
    // Comes last, after ReadGraphic has asked for its keys.
    reader.ReportUnknownKeys();
}

}  // namespace engine
