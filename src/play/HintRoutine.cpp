#include "play/HintRoutine.h"

#include <algorithm>
#include <string>

#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "play/FreeHintTimer.h"
#include "play/Gameplay.h"
#include "play/HintDimmer.h"
#include "play/NightTorch.h"
#include "profile/HintType.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// A picture is zoomed: every holder sits in a container and one container is scaled.
bool AnyPictureZoomed(const Gameplay& s) {
    bool zoomed = false;
    for (const engine::GameObject* holder : s.HoldersInTapOrder()) {
        if (holder == nullptr || holder->Parent() == nullptr)
            return false;
        zoomed = zoomed || holder->Parent()->rect().LocalScale().x != 1.0f;
    }
    return zoomed;
}

}  // namespace

engine::GameObject* HintRoutine::Target() const {
    const Gameplay& s = screen_;
    engine::GameObject* holder =
        s.Level().isPortrait ? s.Objects().parent_1.Get() : s.Objects().parent_1L.Get();
    if (holder == nullptr)
        return nullptr;
    if (Gameplay::CurrentMode() == GameModes::SpeedMode) {
        const int slot = s.SpeedMode().speedModeCurrentAttempt;
        if (slot < 0 || slot >= static_cast<int>(s.SpeedMode().speedModeDifferencesList.size()))
            return nullptr;
        const std::string& name =
            s.SpeedMode().speedModeDifferencesList[static_cast<std::size_t>(slot)];
        engine::GameObject* patch = holder->FindChild(name);
        if (patch == nullptr || Gameplay::IsFoundOn(holder, name))
            return nullptr;
        return patch;
    }
    const int count =
        std::min<int>(s.Content().totalDifference, static_cast<int>(holder->ChildCount()));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* patch = holder->GetChild(static_cast<std::size_t>(i));
        const std::string& name = patch->Name();
        if (name.find("Correct_") == std::string::npos && !Gameplay::IsFoundOn(holder, name))
            return patch;
    }
    return nullptr;
}

void HintRoutine::Show() {
    Gameplay& s = screen_;
    if (AnyPictureZoomed(s))
        Gameplay::OnHintUseStatus().Raise();
    s.PauseTimer();
    s.ResumeTimer(Gameplay::CurrentMode() == GameModes::SpeedMode ? 3.5f : 3.0f, false);
    if (s.hintAnimationObj())
        engine::Object::Destroy(s.hintAnimationObj().Get());
    s.hintAnimationObj().Reset();
    s.currentShowhintDifferenceName().clear();

    engine::GameObject* target = Target();
    if (target == nullptr) {
        engine::LogInfo("Gameplay") << "hint: no difference left to point at; nothing charged";
        return;
    }
    if (Gameplay::CurrentMode() == GameModes::NightMode) {
        // The torch lights the hinted difference; the countdown's pause holds it there until
        // the resume sends it back onto its round.
        const engine::Vector2 at = target->rect().AnchoredPosition();
        NightTorch::PlaceTorch(s, {at.x, at.y, 0.0f});
    }
    const UserProfile* profile = UserProfile::Instance();
    FreeHintTimer::OnHintCharged(s, profile != nullptr ? profile->GetTotalHint() : 0);

    SetShown(s.hintIdleAnim(), true);
    if (const engine::GameObject* tmpl = s.hintAnimationTemplate().Get()) {
        engine::GameObject* pointer = engine::Object::Instantiate(*tmpl, tmpl->Parent());
        pointer->SetActive(false);
        s.hintAnimationObj() = pointer;
        const engine::Ref<engine::GameObject> shown = pointer;
        engine::Tweens::DoMove(pointer, target->rect().Position(), kPointerMove).OnStart([shown] {
            if (shown)
                shown->SetActive(true);
        });
    }
    s.StartCoroutine("DestroyHintAnimation", s.DestroyHintAnimation(target));
}

engine::Routine HintRoutine::Charge(engine::GameObject* target) {
    Gameplay& s = screen_;
    if (UserProfile* profile = UserProfile::Instance())
        profile->UpdateTotalHint(-1, HintType::spentHints);
    Gameplay::OnHintStatusUpdate().Raise();
    if (target != nullptr)
        s.currentShowhintDifferenceName() = target->Name();
    const bool night = Gameplay::CurrentMode() == GameModes::NightMode;
    if (!night)
        s.StartCoroutine(HintDimmer::BlackBgFadeAnimation(s.Objects(), s.Level(), true));
    co_await engine::WaitForSeconds(kDimmed);
    if (!night)
        s.StartCoroutine(HintDimmer::BlackBgFadeAnimation(s.Objects(), s.Level(), false));
    co_await engine::WaitForSeconds(kUndim);
    SetShown(s.bonusBlackBg(), false);
    SetShown(s.bonusBlackBg_L(), false);
}

}  // namespace spotdiff
