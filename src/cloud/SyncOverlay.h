#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Owner;
}

namespace spotdiff {

// The blocking overlay shown while cloud data is on its way: it closes the input gate (holding
// the orientation) and marks the gate loading until hidden, optionally hiding itself after a
// delay. The delayed touch release and the auto-hide run by name on `owner` (the cloud sync
// controller), so they are dropped with it.
//
// The overlay object may be missing, in which case only the input gate is closed and opened.
// Main loop only.
class SyncOverlay {
  public:
    // Names of the delayed call and the routine the overlay starts on its owner.
    static constexpr std::string_view kEnableTouch = "EnableTouch";
    static constexpr std::string_view kDisableCommonSycWithDelay = "DisableCommonSycWithDelay";
    // The sorting layer and order the overlay takes when shown above every other canvas.
    static constexpr std::string_view kOverlayLayer = "UI layer";
    static constexpr int kOverlayOrder = 5;

    // `overlay` is the controller's, read at each showing and hiding.
    SyncOverlay(engine::Owner& owner, const engine::Ref<engine::GameObject>& overlay);

    // Shows the overlay: stops a pending auto-hide, starts a new one after `delay` seconds
    // when `autoHide`, marks the gate loading, closes it (holding the orientation) and brings
    // the overlay in front of its siblings; `onTopLayer` also moves its canvas to the top
    // sorting layer.
    void Show(bool autoHide, float delay, bool onTopLayer);
    // Hides the overlay: stops a pending auto-hide, opens the gate (releasing the
    // orientation), clears the loading mark, and 1 s later runs the touch release by name.
    void Hide();
    // The auto-hide: waits `delay` seconds of game time, then hides the overlay.
    engine::Routine HideAfter(float delay);
    // The late touch release after the overlay went down: clears a loading mark left behind
    // unless the overlay is up again. It never opens the gate itself, so an input block begun
    // in that second keeps its hold.
    void ReleaseTouch();

  private:
    engine::Owner& owner_;
    const engine::Ref<engine::GameObject>& overlay_;
    // Shown and not hidden since, whether or not an overlay object exists.
    bool up_ = false;
};

}  // namespace spotdiff
