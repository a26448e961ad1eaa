/*
 * Runs a window's content growth and shrink as two tweens and fades the backdrop beside it along
 * with them. Both tweens scale the same object, so each start kills both handles before creating
 * its own. Destroying the window hangs on the shrink's completion, so killing the shrink also
 * keeps the window.
 */
#include "frame/effects/ScaleGameObjectAnim.h"

#include <string_view>

#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "frame/effects/FadeGameObjectAnim.h"

namespace spotdiff {

namespace {

constexpr std::string_view kBackdropName = "BlackBg";
constexpr float kOpenScale = 1.0f;
constexpr double kGrowSeconds = 0.3;
constexpr float kClosedScale = 0.3f;
constexpr double kShrinkSeconds = 0.1;

}  // namespace

void ScaleGameObjectAnim::Awake() {
    currentTransform = gameObject();
    gameObject()->rect().SetLocalScale({0.0f, 0.0f, 0.0f});
}

void ScaleGameObjectAnim::DoScaleUpAnim(float delay) {
    if (FadeGameObjectAnim* backdrop = SiblingBackdrop())
        backdrop->DoFadeInAnim();
    shrink_.Kill();
    grow_.Kill();
    // The tween starts from the current scale, 0 after Awake or about 0.3 after a finished shrink.
    // OutBack overshoots 1 briefly before settling.
    grow_ = engine::Tweens::DoScale(Target(), kOpenScale, kGrowSeconds)
                .SetDelay(delay)
                .SetEase(engine::Ease::OutBack);
}

void ScaleGameObjectAnim::DoScaleDownAnim(engine::GameObject* objToDestroy, float delay) {
    if (FadeGameObjectAnim* backdrop = SiblingBackdrop())
        backdrop->DoFadeOutAnim(delay);
    grow_.Kill();
    shrink_.Kill();
    // The completion runs after this call has returned, so it captures a reference instead of the
    // raw pointer, which could be stale by then.
    const engine::Ref<engine::GameObject> doomed(objToDestroy);
    shrink_ = engine::Tweens::DoScale(Target(), kClosedScale, kShrinkSeconds)
                  .SetDelay(delay)
                  .SetEase(engine::Ease::InSine)
                  .SetLink(doomed ? doomed->Life() : nullptr)
                  .OnComplete([doomed] { engine::Object::Destroy(doomed); });
}

void ScaleGameObjectAnim::PlayOpen(float delay) {
    DoScaleUpAnim(delay);
}

void ScaleGameObjectAnim::PlayClose(engine::GameObject* objToDestroy) {
    // With no delay, the window is destroyed as soon as the 0.1 s shrink completes.
    DoScaleDownAnim(objToDestroy, 0.0f);
}

engine::GameObject* ScaleGameObjectAnim::Target() const {
    if (engine::GameObject* recorded = currentTransform.Get())
        return recorded;
    return gameObject();
}

// Searched anew for each effect, so a backdrop added or replaced later is found. A null result
// means the content animates alone.
FadeGameObjectAnim* ScaleGameObjectAnim::SiblingBackdrop() const {
    const engine::GameObject* parent = gameObject()->Parent();
    if (parent == nullptr)
        return nullptr;
    for (engine::GameObject* sibling : parent->Children()) {
        if (sibling == gameObject() || sibling->Name() != kBackdropName || sibling->IsDestroying())
            continue;
        // The first live sibling with the name decides; if it lacks the fade component, later ones
        // are not tried.
        return sibling->GetComponent<FadeGameObjectAnim>();
    }
    return nullptr;
}

}  // namespace spotdiff
