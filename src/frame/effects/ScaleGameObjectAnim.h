#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Tween.h"
#include "frame/windows/WindowEffect.h"

namespace spotdiff {

class FadeGameObjectAnim;

// The content effect of a window: the content grows into place when the window opens and
// shrinks when it closes, and each also drives the fade of the backdrop beside it (the
// sibling "BlackBg" carrying FadeGameObjectAnim), so the pair always plays together.
//
// The content is drawn at scale zero from the moment the component is first active, so it
// never flashes at full size before its first growth; a window shown again grows from the
// scale it was left at.
//
// Growth and shrink belong to the content object, and the shrink also to the window it is
// to destroy: when either is destroyed first, the shrink is dropped and its completion never
// runs. Each new effect stops the other one still pending, so a window re-opened while its
// shrink runs is not destroyed under the player.
class ScaleGameObjectAnim : public engine::Behaviour, public WindowEffect {
  public:
    // The object's own transform, recorded when the component first becomes active.
    engine::Ref<engine::GameObject> currentTransform;

    // Grows the content to scale one over 0.3 s after `delay` seconds, out-back easing; the
    // sibling backdrop's fade-in starts at once.
    void DoScaleUpAnim(float delay);
    // Shrinks the content to scale 0.3 on all axes over 0.1 s after `delay` seconds, in-sine
    // easing, then destroys `objToDestroy` (none: nothing is destroyed); the sibling
    // backdrop's fade-out starts at once.
    void DoScaleDownAnim(engine::GameObject* objToDestroy, float delay);

    Part EffectPart() const override { return Part::Content; }
    void PlayOpen(float delay) override;
    void PlayClose(engine::GameObject* objToDestroy) override;

  protected:
    void Awake() override;

  private:
    // The object the effects scale: the recorded transform, else this object (an effect
    // asked for before the first activation).
    engine::GameObject* Target() const;
    FadeGameObjectAnim* SiblingBackdrop() const;

    engine::Tween grow_;
    engine::Tween shrink_;
};

}  // namespace spotdiff
