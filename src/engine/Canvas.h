#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

// The root of a drawn UI tree, or a nested canvas with its own sort order.
//
// Sorting: every element belongs to the canvas found nearest above it (itself included) that
// is a root canvas (no canvas above it) or overrides sorting; elements sort by that canvas's
// layer order, then its sorting order, then tree order (later above). Elements under no canvas
// sort as the "Default" layer, order 0. A disabled canvas draws nothing and takes no hits.
//
// Sorting layers are a fixed table, bottom to top: "Default", "UI layer". An unknown layer
// name is a load error (and refused by SetSortingLayerName).
//
// A canvas on a root object supplies the root rect: the whole screen, at the scale of an
// enabled CanvasScaler on the same object (1 without one), so its rect is the screen size
// divided by that scale. The scale follows the screen size at every read.
//
// JSON: "overrideSorting", "sortingOrder", "sortingLayerName".
class Canvas : public Behaviour {
  public:
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) {
        if (overrideSorting_ != on)
            GameObject::MarkTreeChanged();
        overrideSorting_ = on;
    }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        if (sortingOrder_ != order)
            GameObject::MarkTreeChanged();
        sortingOrder_ = order;
    }
    const std::string& SortingLayerName() const { return sortingLayerName_; }
    // False (nothing changed) for a name not in the table.
    bool SetSortingLayerName(std::string_view name);
    int SortingLayerOrder() const;

    // No canvas on an ancestor.
    bool IsRootCanvas() const;
    // Root canvases and overriding ones decide the order of the elements below them.
    bool DecidesSorting() const { return overrideSorting_ || IsRootCanvas(); }
    // Screen pixels per canvas unit of the root canvas above (or this one).
    float ScaleFactor() const;

    // The table, bottom to top.
    static const std::vector<std::string>& SortingLayers();
    static std::optional<int> SortingLayerOrder(std::string_view name);

    bool ProvidesRootRect(Rect& screenArea, float& scale) const override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  private:
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
};

}  // namespace engine
