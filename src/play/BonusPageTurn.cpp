/*
 * Turns a bonus level's panel from its first page of circles to its second, as a routine that
 * spreads the work over many frames. It switches the page indicators of both layouts, shrinks the
 * first page's objects one index at a time, then grows the second page's circles in the same
 * rhythm. The panel is held by a Ref and tested again after each wait, because the level screen
 * can go away while the routine sleeps.
 */
#include "play/BonusPageTurn.h"

#include <string>

#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "play/LevelContentState.h"
#include "play/LevelScreenObjects.h"
#include "play/TopPanelLayout.h"

using engine::GameObject;

namespace spotdiff {

namespace {

void ShowChild(GameObject* parent, const char* path, bool shown) {
    if (GameObject* child = parent->FindChild(path))
        child->SetActive(shown);
}

void ShowSecondPage(const engine::Ref<GameObject>& indicator) {
    if (!indicator)
        return;
    ShowChild(indicator.Get(), "bonusPaggingBg/enable", false);
    ShowChild(indicator.Get(), "bonusPaggingBg/disable", true);
    ShowChild(indicator.Get(), "bonusPaggingBg/enable_1", true);
    ShowChild(indicator.Get(), "bonusPaggingBg/disable_1", false);
}

std::string Indexed(const char* name, int i) {
    return name + std::to_string(i);
}

}  // namespace

engine::Routine BonusPageTurn::AnimationForBonusMode(GameObject* trans) {
    const engine::Ref<GameObject> panel = trans;
    const int n = content_.totalDifference;
    // The bound is inclusive, so a panel that exactly fills the first page ends here. With 8
    // circles and a page of 5, the second page is indices 5 to 7.
    if (!panel || n <= TopPanelLayout::kBonusPage) {
        engine::LogInfo("Gameplay") << "bonus panel of " << n << " circles: no second page";
        co_return;
    }
    // The second page starts after the first page's five, also when content gave fewer than
    // ten circles (then the first page keeps its five and the second holds the rest).
    const int firstOfSecond = TopPanelLayout::kBonusPage;
    ShowSecondPage(objects_.bonusModePaggingObj_P);
    ShowSecondPage(objects_.bonusModePaggingObj_L);
    // Scaled to zero while still waiting their turn, so a circle does not flash at full size when
    // it is activated below.
    for (int i = firstOfSecond; i < n; ++i)
        for (const char* name : {"imgDifferenceCircle_", "imgCoinCircle_"})
            if (GameObject* circle = panel->FindChild(Indexed(name, i)))
                circle->rect().SetLocalScale({0.0f, 0.0f, 1.0f});

    for (int i = 0; i < firstOfSecond; ++i) {
        for (const char* name : {"imgDifferenceCircle_", "imgCoinCircle_", "imgChekGameplay_"}) {
            const engine::Ref<GameObject> object = panel->FindChild(Indexed(name, i));
            if (!object)
                continue;
            // The callback holds its own Ref, since the object may be gone by the end of the
            // tween. Scale returns to 1 only after hiding, which leaves the object ready to be
            // shown again.
            engine::Tweens::DoScale(object.Get(), 0.0f, kTween)
                .SetEase(engine::Ease::InBack)
                .OnComplete([object] {
                    if (!object)
                        return;
                    object->SetActive(false);
                    object->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
                });
        }
        // The gap is shorter than the tween, so neighbouring indices overlap: the shrinks start at
        // 0, 0.1, 0.2 s and each runs for 0.3 s.
        co_await engine::WaitForSeconds(kGap);
        if (!panel)
            co_return;
    }

    for (int i = firstOfSecond; i < n; ++i) {
        GameObject* check = panel->FindChild(Indexed("imgChekGameplay_", i));
        // Read at this circle's own turn rather than up front, so a difference found while the
        // pages were turning also keeps its coin hidden.
        const bool found = check != nullptr && check->ActiveSelf();
        GameObject* circle = panel->FindChild(Indexed("imgDifferenceCircle_", i));
        GameObject* coin = panel->FindChild(Indexed("imgCoinCircle_", i));
        if (circle != nullptr)
            circle->SetActive(true);
        if (coin != nullptr && !found)
            coin->SetActive(true);
        for (GameObject* grown : {circle, coin})
            if (grown != nullptr)
                engine::Tweens::DoScale(grown, 1.0f, kTween).SetEase(engine::Ease::OutBack);
        co_await engine::WaitForSeconds(kGap);
        if (!panel)
            co_return;
    }
}

}  // namespace spotdiff
