#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// The event background of the home screen, kept square at the main canvas's height: 0.7 s
// after each showing (when the canvas has been laid out), "ManageScaleOfTransform" runs by
// name and sets the element's size delta to h x h, h being the height of the main canvas's
// rectangle (UserProfile's MainCanvas, through PlayerRecordPort::MainCanvas). Without a profile
// controller or a main canvas nothing changes.
class ScaleMainMenuEventBg : public engine::Behaviour {
  public:
    static constexpr double kDelay = 0.7;

    void ManageScaleOfTransform();

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
