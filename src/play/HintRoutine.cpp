/*
 * Uses one hint: picks an unfound difference, sends a pointer to it, charges the balance and dims
 * the pictures for a moment. Show clears the previous hint, asks Target for a patch and stops
 * there when none is left. Otherwise it updates the free-hint timer, creates the pointer and
 * starts the charge as a coroutine on the host. The pointer and the pointed name live in the
 * shared hinting state, where the hint button reads the name to refuse a press.
 */
#include "play/HintRoutine.h"

#include <algorithm>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "play/FindRoutine.h"
#include "play/FreeHintTimer.h"
#include "play/HintDimmer.h"
#include "play/HintNotices.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/NightTorch.h"
#include "play/SpeedSlots.h"
#include "profile/GameModes.h"
#include "profile/HintType.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// A picture is zoomed: every holder sits in a container and one container is scaled.
bool AnyPictureZoomed(const LevelParts& s) {
    // One holder that is missing or has no parent makes the answer false, even when an earlier
    // container was scaled.
    bool zoomed = false;
    for (const engine::GameObject* holder : s.objects.HoldersInTapOrder()) {
        if (holder == nullptr || holder->Parent() == nullptr)
            return false;
        zoomed = zoomed || holder->Parent()->rect().LocalScale().x != 1.0f;
    }
    return zoomed;
}

}  // namespace

engine::GameObject* HintRoutine::Target() const {
    const LevelParts& s = parts_;
    engine::GameObject* holder =
        s.level.isPortrait ? s.objects.parent_1.Get() : s.objects.parent_1L.Get();
    if (holder == nullptr)
        return nullptr;
    if (LevelMode::CurrentMode() == GameModes::SpeedMode) {
        const int slot = s.speed.speedModeCurrentAttempt;
        // The slot can lie outside the list: with 5 names, slot 5 gives no target instead of a
        // read past the end.
        if (slot < 0 || slot >= static_cast<int>(s.speed.speedModeDifferencesList.size()))
            return nullptr;
        const std::string& name = s.speed.speedModeDifferencesList[static_cast<std::size_t>(slot)];
        engine::GameObject* patch = holder->FindChild(name);
        if (patch == nullptr || FindRoutine::IsFoundOn(holder, name))
            return nullptr;
        return patch;
    }
    // The smaller number bounds the child indexes: with a total of 5 and 7 children, indexes 0 to
    // 4 are looked at. With fewer children than the total, GetChild stays in range.
    const int count =
        std::min<int>(s.content.totalDifference, static_cast<int>(holder->ChildCount()));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* patch = holder->GetChild(static_cast<std::size_t>(i));
        const std::string& name = patch->Name();
        // Children named with "Correct_" are passed over, yet each still uses up one of the
        // counted indexes.
        if (name.find("Correct_") == std::string::npos && !FindRoutine::IsFoundOn(holder, name))
            return patch;
    }
    return nullptr;
}

void HintRoutine::Show() {
    const LevelParts& s = parts_;
    if (AnyPictureZoomed(s))
        HintNotices::OnHintUseStatus().Raise();
    s.screen.PauseTimer();
    s.screen.ResumeTimer(LevelMode::CurrentMode() == GameModes::SpeedMode ? 3.5f : 3.0f, false);
    // The old pointer and its name go before the target is chosen, so a hint that finds nothing
    // leaves neither behind and the button accepts a press again.
    if (s.hinting.hintAnimationObj)
        engine::Object::Destroy(s.hinting.hintAnimationObj.Get());
    s.hinting.hintAnimationObj.Reset();
    s.hinting.currentShowhintDifferenceName.clear();

    engine::GameObject* target = Target();
    if (target == nullptr) {
        engine::LogInfo("Gameplay") << "hint: no difference left to point at; nothing charged";
        return;
    }
    if (LevelMode::CurrentMode() == GameModes::NightMode) {
        // The torch lights the hinted difference; the countdown's pause holds it there until
        // the resume sends it back onto its round.
        const engine::Vector2 at = target->rect().AnchoredPosition();
        NightTorch::PlaceTorch(s, {at.x, at.y, 0.0f});
    }
    const UserProfile* profile = UserProfile::Instance();
    // Runs before the charge coroutine is started, so the balance passed is the one before this
    // hint is taken off: a player on the last hint passes 1.
    FreeHintTimer::OnHintCharged(s, profile != nullptr ? profile->GetTotalHint() : 0);

    SetShown(s.hinting.hintIdleAnim, true);
    if (const engine::GameObject* tmpl = s.objects.hintAnimationTemplate.Get()) {
        engine::GameObject* pointer = engine::Object::Instantiate(*tmpl, tmpl->Parent());
        pointer->SetActive(false);
        s.hinting.hintAnimationObj = pointer;
        // The copy stays hidden until its move starts. The callback holds a reference, not the
        // bare pointer, because the copy can be destroyed before then.
        const engine::Ref<engine::GameObject> shown = pointer;
        engine::Tweens::DoMove(pointer, target->rect().Position(), kPointerMove).OnStart([shown] {
            if (shown)
                shown->SetActive(true);
        });
    }
    s.host.StartCoroutine("DestroyHintAnimation", s.screen.DestroyHintAnimation(target));
}

engine::Routine HintRoutine::Charge(engine::GameObject* target) {
    const LevelParts& s = parts_;
    // The hint is taken and `target` is read before the first wait, so a patch destroyed during
    // the dimming is not touched afterwards.
    if (UserProfile* profile = UserProfile::Instance())
        profile->UpdateTotalHint(-1, HintType::spentHints);
    HintNotices::OnHintStatusUpdate().Raise();
    if (target != nullptr)
        s.hinting.currentShowhintDifferenceName = target->Name();
    const bool night = LevelMode::CurrentMode() == GameModes::NightMode;
    if (!night)
        s.host.StartCoroutine(HintDimmer::BlackBgFadeAnimation(s.objects, s.level, true));
    co_await engine::WaitForSeconds(kDimmed);
    if (!night)
        s.host.StartCoroutine(HintDimmer::BlackBgFadeAnimation(s.objects, s.level, false));
    co_await engine::WaitForSeconds(kUndim);
    // Each fade picks its dimmer by the layout at its own start. If the screen turns from portrait
    // to landscape in between, the fade-out works on the landscape dimmer and the portrait one
    // would stay shown, so both are hidden here.
    SetShown(s.objects.bonusBlackBg, false);
    SetShown(s.objects.bonusBlackBg_L, false);
}

}  // namespace spotdiff
