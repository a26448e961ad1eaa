#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Tween.h"
#include "frame/windows/WindowEffect.h"

namespace engine {
class Image;
}

namespace spotdiff {

// The backdrop effect of a window, on the window's dark backdrop image: a cross-fade of the
// image's drawn transparency in scaled game time, linear, as the UI toolkit's image
// cross-fade does.
//
// Drawn transparency is a factor on the alpha the image was authored with, not the alpha
// itself: a backdrop designed at 80 % black fades between nothing and 80 % black, never to
// opaque. The authored alpha is read from the image the first time a fade writes it.
//
// A new fade replaces the running one (the older one stops where it is and never writes
// again). Fades belong to this component: destroying it, or its object, drops them.
class FadeGameObjectAnim : public engine::Behaviour, public WindowEffect {
  public:
    // Drawn transparency to 0 at once, then to 1 over 0.3 s.
    void DoFadeInAnim();
    // Drawn transparency from where it is to 0.3 over 0.2 s; `delay` is not used (the fade
    // starts at once).
    void DoFadeOutAnim(float delay);

    // The current drawn transparency, 1 until a fade has run.
    float DrawnAlpha() const { return drawnAlpha_; }

    Part EffectPart() const override { return Part::Backdrop; }
    // The backdrop's opening fade starts at once whatever the delay.
    void PlayOpen(float delay) override;
    void PlayClose(engine::GameObject* objToDestroy) override;

  private:
    // Starts a fade of the drawn transparency to `to` over `duration`; false (reported)
    // when the object carries no image.
    bool CrossFade(float to, double duration);
    // Writes the drawn transparency into the image; false when the image is gone.
    bool ApplyDrawnAlpha(float drawnAlpha);
    engine::Image* TargetImage();

    engine::Tween fade_;
    engine::Ref<engine::Image> image_;
    float authoredAlpha_ = 1.0f;
    float drawnAlpha_ = 1.0f;
};

}  // namespace spotdiff
