#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class PropertyReader;

// Base of the drawn UI elements (images, texts). Used alone it draws nothing but can still
// take hits, which makes an invisible tap receiver.
//
// Takes hits (EventSystem hit tests) while raycastTarget is set and the component is active
// and enabled. raycastTarget defaults to true for every graphic, texts included, as in the
// usual UI engines; decorative marks switch it off.
//
// JSON: "color" ([r, g, b, a] from 0 to 1, or "#RRGGBBAA"), "raycastTarget" (bool).
class Graphic : public Behaviour {
  public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) {
        if (raycastTarget_ != on)
            GameObject::MarkTreeChanged();
        raycastTarget_ = on;
    }
    bool TakesHits() const { return raycastTarget_ && IsActiveAndEnabled(); }

    // Set by a selectable's colour transition (or a toggle's checkmark) and multiplied with
    // the colour when drawn; white by default. Not serialised: it follows the state.
    Color TintColor() const { return tint_; }
    void SetTintColor(Color tint) { tint_ = tint; }
    // Colour times tint, channel by channel; canvas group alpha is applied by the renderer.
    Color DrawColor() const;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;
    void CopyFrom(const Component& original, LoadContext& ctx) override;

  protected:
    // The graphic keys, for subclasses that read their own keys with the same reader.
    void WriteGraphic(nlohmann::json& out) const;
    void ReadGraphic(PropertyReader& reader);
    // The graphic keys' values of `original` (what WriteGraphic writes).
    void CopyGraphic(const Graphic& original);

  private:
    Color color_{1, 1, 1, 1};
    Color tint_{1, 1, 1, 1};
    bool raycastTarget_ = true;
};

}  // namespace engine
