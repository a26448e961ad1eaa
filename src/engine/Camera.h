#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The camera an object draws the scene through: only its normalised viewport, the part of
// the screen it draws into, as fractions of the full screen (x, y, width, height, origin at
// the lower left). A new camera covers the whole screen (0, 0, 1, 1).
//
// A viewport is kept inside the screen: a corner outside 0..1 is moved onto the nearest edge
// (as a platform camera does), and a rectangle with a non-finite value is refused with a
// message, leaving the viewport as it was.
//
// JSON: "viewport" ([x, y, width, height]).
class Camera : public Component {
  public:
    Rect Viewport() const { return viewport_; }
    // False, with a message and nothing changed, for a non-finite value.
    bool SetViewport(Rect viewport);

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  private:
    Rect viewport_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
