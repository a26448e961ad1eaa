#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"

namespace spotdiff {

// Holder of the full-screen "ResolutionAlert" overlay, shown while the window has a size the
// game does not support, and of the screen-size notice. While the overlay is up the game's own
// static banner is hidden (AdvertsPort::PauseBanner) and its own video adverts hold their video
// (they read GamePauseEnable through Existing()).
//
// Nothing in the game shows the overlay or raises the notice yet; a watcher of the window size
// would call CheckForPauseGame and ResumeGame and raise OnScreenSizeChanged.
//
// Main loop only.
class ScreenTest : public engine::Behaviour, public CurrentInstance<ScreenTest> {
  public:
    // The window size changed. No arguments.
    static inline engine::Notice<> OnScreenSizeChanged;

    // The overlay is shown.
    bool GamePauseEnable = false;
    // The overlay while it is shown.
    engine::Ref<engine::GameObject> GamePause;

    // Existing(): the last created holder; reads as null once it is destroyed.

    // Loads the overlay under the window stack's interface root (StackManager's
    // LoadResolutionPauseScreen) and hides the static banner; nothing while it is shown. When
    // the overlay cannot be loaded (no stack, or no such packaged window) the flag stays
    // clear, so video adverts are not held for an overlay nobody sees, and a later call tries
    // again.
    void CheckForPauseGame();
    // Destroys the overlay and shows the static banner again; nothing while none is shown.
    void ResumeGame();

  protected:
    void Awake() override;
};

}  // namespace spotdiff
