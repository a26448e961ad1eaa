#pragma once

#include <functional>

#include "engine/Behaviour.h"

namespace spotdiff {

// The event background of the home screen, kept square at the main canvas's height: 0.7 s
// after each showing (when the canvas has been laid out), "ManageScaleOfTransform" runs by
// name and sets the element's size delta to h x h, h being the height of the main canvas's
// rectangle (UserProfile's MainCanvas). Without a profile controller or a main canvas nothing
// changes.
class ScaleMainMenuEventBg : public engine::Behaviour {
  public:
    // Installed by the start-up wiring (game/GameWiring): the main drawing root the profile
    // controller names; null (or empty) when there is none.
    struct Links {
        std::function<const engine::GameObject*()> mainCanvas;
    };
    static inline Links links;

    static constexpr double kDelay = 0.7;

    void ManageScaleOfTransform();

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
