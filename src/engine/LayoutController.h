#pragma once

#include "engine/Math.h"

namespace engine {

class Behaviour;

// A component that sets rects in the layout pass (see LayoutPass): a layout group places its
// children, a size fitter sizes its own object.
class LayoutController {
  public:
    virtual ~LayoutController() = default;

    // Sets the rects this controller drives.
    virtual void ApplyLayout() = 0;
    // The size the controller's content asks for (padding included); false when it does not
    // measure content.
    virtual bool MeasureContent(Vector2& size) const {
        (void)size;
        return false;
    }
    // Controllers of one object apply in ascending rank: fitters (0) size the object before
    // groups (1) place its children in it.
    virtual int LayoutRank() const = 0;
};

}  // namespace engine
