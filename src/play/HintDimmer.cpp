/*
 * Fades the dimmer image behind a hint in or out. The layout picks one of two images, and a
 * missing dimmer or image ends the routine with nothing changed.
 */
#include "play/HintDimmer.h"

#include "engine/CanvasGroup.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"

namespace spotdiff {

namespace {

void SetAlpha(engine::Image* image, float alpha) {
    engine::Color color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace

engine::Routine HintDimmer::BlackBgFadeAnimation(const LevelScreenObjects& objects,
                                                 const LevelState& level, bool isFade) {
    // Picked once per run, so a rotation during the wait leaves this run on the dimmer it started
    // with.
    const engine::Ref<engine::GameObject> dimmer =
        level.isPortrait ? objects.bonusBlackBg : objects.bonusBlackBg_L;
    if (!dimmer)
        co_return;
    const engine::Ref<engine::Image> image = dimmer->GetComponent<engine::Image>();
    if (!image)
        co_return;
    if (isFade) {
        dimmer->SetActive(true);
        if (auto* group = dimmer->GetComponent<engine::CanvasGroup>())
            group->SetAlpha(1.0f);
        SetAlpha(image.Get(), 0.0f);
    }
    engine::Tweens::DoFade(image.Get(), isFade ? kAlpha : 0.0f, kFade);
    co_await engine::WaitForSeconds(kFade);
    // Both references are tested again because the screen can lose its objects during the 0.3 s
    // wait.
    if (!isFade && dimmer && image) {
        SetAlpha(image.Get(), kAlpha);
        dimmer->SetActive(false);
    }
}

}  // namespace spotdiff
