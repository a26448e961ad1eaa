#pragma once

#include "engine/Math.h"
#include "engine/Notice.h"

namespace engine {

// The touch-gesture recogniser's notices, raised by the event system while it routes a frame's
// input, in arrival order, after the events before them have been routed:
// - OnPinch: one pinch step with its signed magnitude (the decrease of the distance between
//   the fingers): negative spreads the fingers and enlarges, zero or positive shrinks;
// - OnTouchUp: a pointer was released, or a gesture that lifts none ended (Input::EndGesture),
//   at its screen position (pixels, origin bottom-left).
//
// Main loop only.
class TouchGestures {
  public:
    static inline Notice<float> OnPinch;
    static inline Notice<Vector2> OnTouchUp;
};

}  // namespace engine
