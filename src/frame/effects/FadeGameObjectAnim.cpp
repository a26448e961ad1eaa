/*
 * Fades an image by tweening a factor and writing the authored alpha times that factor into its
 * colour. Opening and closing both go through CrossFade, which replaces the running tween, and
 * each tween step lands in ApplyDrawnAlpha. TargetImage finds the image on first use and sets up
 * the two alpha fields the others rely on.
 */
#include "frame/effects/FadeGameObjectAnim.h"

#include <iostream>

#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace spotdiff {

namespace {

constexpr float kFadeInTo = 1.0f;
constexpr double kFadeInSeconds = 0.3;
constexpr float kFadeOutTo = 0.3f;
constexpr double kFadeOutSeconds = 0.2;

}  // namespace

void FadeGameObjectAnim::DoFadeInAnim() {
    if (TargetImage() == nullptr) {
        engine::LogWarning("FadeGameObjectAnim")
            << "FadeGameObjectAnim on \"" << Name() << "\" has no image; the fade-in is skipped";
        return;
    }
    // The old fade must stop before the jump to 0, and the jump must precede CrossFade, which
    // starts from the stored factor; the new fade then runs from 0 to 1.
    fade_.Kill();
    ApplyDrawnAlpha(0.0f);
    CrossFade(kFadeInTo, kFadeInSeconds);
}

void FadeGameObjectAnim::DoFadeOutAnim(float delay) {
    (void)delay;  // the close fade always starts at once
    // A close that interrupts an opening at 0.5 fades from 0.5 to 0.3, still over the full 0.2 s.
    if (!CrossFade(kFadeOutTo, kFadeOutSeconds)) {
        engine::LogWarning("FadeGameObjectAnim")
            << "FadeGameObjectAnim on \"" << Name() << "\" has no image; the fade-out is skipped";
    }
}

void FadeGameObjectAnim::PlayOpen(float delay) {
    (void)delay;
    DoFadeInAnim();
}

void FadeGameObjectAnim::PlayClose(engine::GameObject* objToDestroy) {
    (void)objToDestroy;  // the backdrop never ends the window
    DoFadeOutAnim(0.0f);
}

bool FadeGameObjectAnim::CrossFade(float to, double duration) {
    // This check also has a needed side effect: taking a new image resets drawnAlpha_ to 1 before
    // it is read as the starting value below.
    if (TargetImage() == nullptr)
        return false;
    fade_.Kill();
    fade_ = engine::Tweens::DoValue(this, drawnAlpha_, to, duration, [this](float value) {
                ApplyDrawnAlpha(value);
            }).SetEase(engine::Ease::Linear);
    return true;
}

bool FadeGameObjectAnim::ApplyDrawnAlpha(float drawnAlpha) {
    engine::Image* image = TargetImage();
    if (image == nullptr)
        return false;
    drawnAlpha_ = drawnAlpha;
    engine::Color color = image->GetColor();
    // An authored alpha of 0.8 with a factor of 0.3 gives 0.24.
    color.a = authoredAlpha_ * drawnAlpha;
    image->SetColor(color);
    return true;
}

engine::Image* FadeGameObjectAnim::TargetImage() {
    if (engine::Image* image = image_.Get())
        return image;
    engine::Image* image = gameObject()->GetComponent<engine::Image>();
    if (image == nullptr || image->gameObject()->IsDestroying())
        return nullptr;
    // A new image (the first one, or a replacement) is taken at its authored alpha.
    image_ = image;
    // Read before a fade writes to this image; a faded alpha taken as the authored one would make
    // later fades too faint.
    authoredAlpha_ = image->GetColor().a;
    drawnAlpha_ = 1.0f;
    return image;
}

}  // namespace spotdiff
