#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// An icon of the more-games screen that shrinks on screens squarer than 1.4 : 1 (wide side
// over tall side of the full screen, so every portrait screen counts), where the landscape
// pages would otherwise crowd it.
//
// 0.2 s after each showing, "OnScreenSizeChangedOtherPlategorm" runs by name: on such a screen
// the icon's scale becomes the factor below (0.85 in practice), and when that changes its x
// scale the more-games screen re-snaps its landscape pages (AdvertsPort::IconScaleChanged, with
// a debug entry in the log).
// On wider screens nothing happens.
class IconSizeHandler : public engine::Behaviour {
  public:
    static constexpr double kDelay = 0.2;

    void OnScreenSizeChangedOtherPlategorm();
    // The same without the 1.4 condition and with the factor held at 0.8 or more; no caller.
    void OnScreenSizeChanged();

  protected:
    void OnEnable() override;

  private:
    // |1 - |(1.77 - r) / 1.77||, r being the full screen's width over its height; none (with a
    // message) for a screen without area.
    static bool ShapeFactor(float& ratio, float& factor);
    void ApplyScale(float scale);
};

}  // namespace spotdiff
