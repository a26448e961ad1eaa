/*
 * Gives a UI canvas its sorting settings and its scale. Sorting layers are looked up by name in a
 * fixed table, and the position there is the layer's order. Scale comes from an enabled
 * CanvasScaler and is asked for at each call, so nothing here has to be refreshed when it changes.
 */
#include "engine/Canvas.h"

#include <nlohmann/json.hpp>

#include "engine/CanvasScaler.h"
#include "engine/ObjectWorld.h"
#include "engine/PropertyReader.h"

namespace engine {

const std::vector<std::string>& Canvas::SortingLayers() {
    // The index is the order, so "Default" is 0 and "UI layer" is 1; inserting a name earlier
    // shifts the ones after it.
    static const std::vector<std::string> layers{"Default", "UI layer"};
    return layers;
}

std::optional<int> Canvas::SortingLayerOrder(std::string_view name) {
    const auto& layers = SortingLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool Canvas::SetSortingLayerName(std::string_view name) {
    if (!SortingLayerOrder(name))
        return false;
    sortingLayerName_ = std::string(name);
    GameObject::MarkTreeChanged();
    return true;
}

int Canvas::SortingLayerOrder() const {
    return SortingLayerOrder(sortingLayerName_).value_or(0);
}

// The canvas must already be on an object, as the parent is read without a null check. Disabled
// canvases above count too.
bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = gameObject()->Parent(); o != nullptr; o = o->Parent()) {
        if (o->HasComponent<Canvas>())
            return false;
    }
    return true;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = this;
    // The loop does not stop at the first canvas it meets: each one higher up replaces the last,
    // leaving the topmost. A scaler on a nested canvas therefore has no effect on this result.
    for (const GameObject* o = gameObject()->Parent(); o != nullptr; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>())
            root = c;
    }
    const CanvasScaler* scaler = root->gameObject()->GetComponent<CanvasScaler>();
    return scaler != nullptr && scaler->Enabled() ? scaler->CurrentScale() : 1.0f;
}

bool Canvas::ProvidesRootRect(Rect& screenArea, float& scale) const {
    // Only a canvas on an object without a parent supplies the rect; otherwise both outputs are
    // left untouched.
    if (gameObject() == nullptr || gameObject()->Parent() != nullptr)
        return false;
    const ScreenSize& screen = World().Screen();
    screenArea = {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>();
    scale = scaler != nullptr && scaler->Enabled() ? scaler->CurrentScale() : 1.0f;
    return true;
}

void Canvas::WriteProperties(nlohmann::json& out) const {
    out["overrideSorting"] = overrideSorting_;
    out["sortingOrder"] = sortingOrder_;
    out["sortingLayerName"] = sortingLayerName_;
}

void Canvas::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Canvas");
    reader.Bool("overrideSorting", overrideSorting_);
    reader.Int("sortingOrder", sortingOrder_, -32768, 32767);
    std::string layer;
    // The layer is set only if the key was read as a string. An unknown name keeps the current
    // layer, and the error lists the valid ones.
    if (reader.String("sortingLayerName", layer) && !SetSortingLayerName(layer)) {
        std::string known;
        for (const auto& name : SortingLayers())
            known += (known.empty() ? "\"" : ", \"") + name + "\"";
        reader.Error("sortingLayerName", "unknown layer \"" + layer + "\" (known: " + known + ")");
    }
    reader.ReportUnknownKeys();
}

}  // namespace engine
