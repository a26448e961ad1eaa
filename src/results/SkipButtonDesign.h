#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace spotdiff {

// The remotely tried designs of the skip button in its video and free forms
// (`abtest_rescue_skiplevel_options_ux` on the rescue windows,
// `abtest_levelfailed_skiplevel_options_ux` on the failed window):
// - 2: the button's picture becomes the blue face;
// - 3: it becomes the green face and the shown form's caption turns light green;
// - any value but 0 also greys the "txtWatchAD" caption (a child of the button or of its
//   "VideoText"), where the button has one.
// The faces are the hidden images "blueSprite" and "greenSprite" under the window's "Sprites"
// object; a missing face or caption leaves that part as laid out. 0 and unknown values change
// no picture.
class SkipButtonDesign {
  public:
    static constexpr engine::Color kGreenCaption{0.9098039f, 0.9686275f, 0.8235294f, 1.0f};
    static constexpr engine::Color kWatchAdCaption{0.5019608f, 0.4980392f, 0.4980392f, 1.0f};

    // `window` holds "Sprites"; `button` is the skip button, `caption` the shown form's caption.
    static void Apply(int variant, const engine::GameObject& window, engine::GameObject& button,
                      engine::GameObject* caption);
};

}  // namespace spotdiff
