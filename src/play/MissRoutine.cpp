/*
 * Plays out a wrong tap: the mark at the tap, the loss of a heart, and what follows when the
 * hearts run out. Run is the main path; it hands the last heart's loss to ThirdMissOutcome, which
 * either fails a robot or duel level or opens the rescue window through OpenRescue.
 * AttemptAddAnimation is the way back, refilling hearts and letting the level go on. They share
 * wrongAttemptCount, which is both the number of misses and the index of the next heart to break,
 * and timeDifference, which decides how a rescue treats the clock.
 */
#include "play/MissRoutine.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Countdown.h"
#include "play/DuelPort.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/ResultWindowsPort.h"
#include "play/SpeedSlots.h"
#include "profile/GameModes.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using engine::GameObject;
using engine::Vector3;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

void Show(GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

void SetImageEnabled(GameObject* object, bool enabled) {
    if (auto* image = object != nullptr ? object->GetComponent<engine::Image>() : nullptr)
        image->SetEnabled(enabled);
}

const RemoteConfig* Remote() {
    return RemoteConfig::Existing();
}

// The layout's wrong mark moved to the tap, on the pictures' plane; null when the layout
// has none.
engine::Ref<GameObject> PlaceWrongMark(const LevelParts& s, Vector3 position) {
    const engine::Ref<GameObject> mark =
        s.level.isPortrait ? s.objects.wrongAttemptObj : s.objects.wrongAttemptObj_L;
    if (!mark)
        return mark;
    mark->rect().SetPosition(position);
    const Vector3 anchored = mark->rect().AnchoredPosition3D();
    mark->rect().SetAnchoredPosition3D({anchored.x, anchored.y, 0.0f});
    return mark;
}

// The miss's trail flies to the heart in 0.5 s, which then breaks with its sound.
void FlyToHeart(const LevelParts& s, const engine::Ref<GameObject>& trail,
                const engine::Ref<GameObject>& heart) {
    // The trail is switched on and set to its start before the tween, which then takes it to where
    // the heart stands at this moment.
    trail->SetActive(true);
    trail->rect().SetAnchoredPosition3D({0.0f, 0.0f, -800.0f});
    const LevelParts* screen = &s;
    engine::Tweens::DoMove(trail.Get(), heart->rect().Position(), 0.5).OnComplete([heart, screen] {
        // The heart may be gone when the tween ends 0.5 s later, so it is held as a Ref and tested
        // again.
        if (!heart)
            return;
        // Only the image is switched off. Deactivating the whole heart would also hide its child
        // "heart_break", which has to show now.
        SetImageEnabled(heart.Get(), false);
        Show(heart->FindChild("heart_break"), true);
        ExtentionMenthods::audio_playOneShot(screen->host.gameObject(),
                                             screen->objects.lifeBreakSound);
    });
}

}  // namespace

// Keeps a remote value within the hearts that exist: 0 becomes 1, and anything above kHearts
// becomes kHearts.
int MissRoutine::ClampedExtraAttempts(int remoteValue) {
    return std::clamp(remoteValue, 1, kHearts);
}

// Works as a routine because the animations take time, so objects used after a wait are held as
// Refs or looked up again. Classic level 1 and a set ManageAttemptCallSpeedModeLessSec end it
// before anything is shown; after that, unlimited attempts, a heart still left and no heart left
// each take their own branch.
engine::Routine MissRoutine::Run(Vector3 position) {
    const LevelParts& s = parts_;
    const GameModes mode = LevelMode::CurrentMode();
    // The flag counts in the speed mode alone. Left set from there, it would make the next test
    // swallow misses in other modes.
    if (mode != GameModes::SpeedMode)
        s.speed.ManageAttemptCallSpeedModeLessSec = false;
    if (IsClassicLevelOne() || s.speed.ManageAttemptCallSpeedModeLessSec)
        co_return;

    const engine::Ref<GameObject> mark = PlaceWrongMark(s, position);
    if (!mark) {
        engine::LogWarning("Gameplay") << "miss: no wrong mark in this layout";
        co_return;
    }
    const engine::Ref<GameObject> trail = mark->FindChild("correct_trail");

    // Unlimited attempts cost no heart and leave wrongAttemptCount alone; the heart's animator
    // merely runs for the 1 s the mark is shown.
    if (s.missing.isInfiniteAttempt) {
        ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.wrongAttemptSound);
        Show(trail.Get(), false);
        mark->SetActive(true);
        engine::Animator* pulse = s.objects.infiniteHeart
                                      ? s.objects.infiniteHeart->GetComponent<engine::Animator>()
                                      : nullptr;
        if (pulse != nullptr)
            pulse->SetEnabled(true);
        co_await engine::WaitForSeconds(1.0);
        if (s.objects.infiniteHeart)
            if (auto* again = s.objects.infiniteHeart->GetComponent<engine::Animator>())
                again->SetEnabled(false);
        EndMiss(mark.Get());
        co_return;
    }

    if (s.missing.wrongAttemptCount < kHearts) {
        // The last heart is about to go. isWrongAttemp stays set while its animation plays, and
        // the speed mode stops its countdown now instead of 1.5 s later with the outcome.
        if (s.missing.wrongAttemptCount == kHearts - 1) {
            s.missing.isWrongAttemp = true;
            if (mode == GameModes::SpeedMode)
                s.screen.PauseTimer();
        }
        ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.wrongAttemptSound);
        if (trail)
            trail->rect().SetPosition(mark->rect().Position());
        mark->SetActive(true);
        // The count before this miss names the heart: the first miss breaks "imgHeartRed_0", the
        // second "imgHeartRed_1".
        const engine::Ref<GameObject> heart =
            s.objects.heartParent
                ? s.objects.heartParent->FindChild("imgHeartRed_" +
                                                   std::to_string(s.missing.wrongAttemptCount))
                : nullptr;
        if (!heart) {
            engine::LogWarning("Gameplay") << "miss: no heart " << s.missing.wrongAttemptCount;
            EndMiss(mark.Get());
            co_return;
        }
        // Covers the two waits below, 0.7 s and 0.8 s. The count rises only after them, so another
        // miss taken in between would pick the same heart.
        InputController::DisableInputForDelay(1.5f);
        if (trail)
            FlyToHeart(s, trail, heart);
        // The trail needs 0.5 s to arrive, so it is hidden 0.2 s after the heart breaks.
        co_await engine::WaitForSeconds(0.7);
        Show(trail.Get(), false);
        co_await engine::WaitForSeconds(0.8);
        if (heart) {
            // Restores the heart's image and hides the break before the heart itself is hidden, so
            // that AttemptAddAnimation can bring it back whole just by activating it.
            SetImageEnabled(heart.Get(), true);
            Show(heart->FindChild("heart_break"), false);
            heart->SetActive(false);
        }
        s.missing.isWrongAttemp = false;
        s.missing.wrongAttemptCount += 1;
        // The level may have been won or lost during the 1.5 s of waiting; the outcome is then
        // already settled and no rescue opens over it.
        if (s.missing.wrongAttemptCount == kHearts && !s.level.isLevelCompleted &&
            !s.level.isLevelFailed)
            ThirdMissOutcome(true);
    } else if (LevelMode::IsRobotOrDuel()) {
        // A further miss with no hearts left fails the level again but leaves isRobotModeMatchTied
        // as it stands.
        ThirdMissOutcome(false);
    } else {
        s.screen.PauseTimer();
        ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.timerEndResuceSound);
        // With exactly 0 s left the countdown is paused and the sound plays, but no attempt rescue
        // is offered.
        if (s.clock.timeDifference != 0.0f)
            OpenRescue();
    }
    EndMiss(mark.Get());
}

// Robot mode and duels have no rescue: the level is lost at once. Elsewhere the countdown is
// paused before the window opens, so no time runs out behind it. touchTie tells whether the loss
// also clears the profile's tie flag.
void MissRoutine::ThirdMissOutcome(bool touchTie) {
    const LevelParts& s = parts_;
    if (LevelMode::IsRobotOrDuel()) {
        if (touchTie)
            if (UserProfile* profile = UserProfile::Instance())
                profile->isRobotModeMatchTied = false;
        s.screen.SpawnLevelFailed(true);
        // The message is for a real opponent; a duel against an AI player sends none.
        if (LevelMode::IsDuel() && !Constants::isAIPlayer())
            Port<DuelPort>().SendRescueAttemptCompleted(true);
        return;
    }
    s.screen.PauseTimer();
    ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.timerEndResuceSound);
    OpenRescue();
}

// Expects the countdown to be paused by the caller and does not resume it. The little-time message
// needs strictly less than the threshold: at 10, 9.5 s left sends it and 10 s does not. Without a
// remote config the threshold is 0.
void MissRoutine::OpenRescue() {
    const LevelParts& s = parts_;
    StackManager* stack = StackManager::Instance();
    GameObject* window =
        stack != nullptr ? stack->SpawnUIScreen(kRescueWindow, false, true) : nullptr;
    if (window == nullptr) {
        engine::LogWarning("Gameplay") << "the attempt rescue window did not open";
        return;
    }
    const RemoteConfig* remote = Remote();
    const float threshold =
        remote != nullptr ? static_cast<float>(remote->isAttempt_rescue_TimerLessthen) : 0.0f;
    if (s.clock.timeDifference < threshold)
        Port<ResultWindowsPort>().TellRescueLittleTimeLeft(*window);
}

// A missing profile or selected level answers false, and the miss is then played as usual.
bool MissRoutine::IsClassicLevelOne() {
    const UserProfile* profile = UserProfile::Instance();
    const std::shared_ptr<LevelImageData> level = LevelMode::SelectedLevel();
    return level != nullptr && level->levelNo == 1 && profile != nullptr &&
           profile->_GameType() == GameType::NormalMode;
}

// A key never written reads as 0 and so counts as owed; without a running engine nothing is owed.
bool MissRoutine::AttemptHelpOwed() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr && current->Settings().GetInt("AttemptDone", 0) == 0;
}

// Runs at the end of each miss that showed a mark. The mark goes back to its parent's origin
// before it is hidden; the rest opens the attempt explanation, for the classic regular game alone.
void MissRoutine::EndMiss(GameObject* mark) {
    const LevelParts& s = parts_;
    if (mark != nullptr) {
        mark->rect().SetLocalPosition({0.0f, 0.0f, 0.0f});
        mark->SetActive(false);
    }
    const UserProfile* profile = UserProfile::Instance();
    const bool classicRegular = profile != nullptr &&
                                profile->_GameType() == GameType::NormalMode &&
                                profile->_GameMode() == GameModes::RegularMode;
    StackManager* stack = StackManager::Instance();
    // The level screen itself must be on top, so the explanation does not open while a window such
    // as the rescue covers it.
    if (!classicRegular || stack == nullptr || stack->PeekScreen() != s.host.gameObject())
        return;
    if (!AttemptHelpOwed())
        return;
    for (GameObject* holder : s.objects.HoldersInTapOrder()) {
        if (holder == nullptr || holder->Parent() == nullptr)
            continue;
        // Undoes zoom and shift of each picture, so the explanation opens over pictures at their
        // normal size and place.
        holder->Parent()->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        holder->Parent()->rect().SetAnchoredPosition({0.0f, 0.0f});
    }
    s.screen.FunctionForAttemptHelp(false);
}

// Shows the reward for 2 s, refills the hearts one by one and then lets the clock go on. A missing
// container, label or heart is skipped, so the routine still reaches the clock step at its end.
engine::Routine MissRoutine::AttemptAddAnimation() {
    const LevelParts& s = parts_;
    const RemoteConfig* remote = Remote();
    const int granted = ClampedExtraAttempts(remote != nullptr ? remote->rescue_extra_attempt : 0);
    if (remote != nullptr && remote->rescue_extra_attempt != granted)
        engine::LogWarning("Gameplay")
            << "rescue_extra_attempt " << remote->rescue_extra_attempt << " is outside 1.."
            << kHearts << "; " << granted << " hearts refilled";
    InputController::DisableInputForDelay(2.5f);
    const engine::Ref<GameObject> attempts =
        s.objects.rewardContainer ? s.objects.rewardContainer->FindChild("attempts") : nullptr;
    Show(s.objects.rewardContainer.Get(), true);
    if (attempts) {
        attempts->SetActive(true);
        if (auto* animator = attempts->GetComponent<engine::Animator>())
            animator->SetTrigger("life");
        if (GameObject* label = attempts->FindChild("imgRescueBg1_sliced/attempts_text"))
            LocalizationExtention::setFormattedTextWithID(
                label->GetComponent<engine::Text>(), "txt3Attempts",
                TextFormation("###", std::to_string(granted)));
    }
    co_await engine::WaitForSeconds(2.0);
    Show(attempts.Get(), false);
    Show(s.objects.rewardContainer.Get(), false);
    s.missing.wrongAttemptCount = 0;
    // Runs from the highest granted index down: with 2 granted, "imgHeartRed_1" returns first and
    // "imgHeartRed_0" 0.1 s later.
    for (int i = granted - 1; i >= 0; --i) {
        GameObject* heart =
            s.objects.heartParent
                ? s.objects.heartParent->FindChild("imgHeartRed_" + std::to_string(i))
                : nullptr;
        if (heart != nullptr) {
            // Scaled to nothing before it is activated, so the heart grows from zero and never
            // flashes at full size. Each growth takes 0.3 s against steps of 0.1 s, so
            // neighbouring hearts overlap.
            heart->rect().SetLocalScale({0.0f, 0.0f, 0.0f});
            heart->SetActive(true);
            engine::Tweens::DoScale(heart, 1.0f, 0.3).SetEase(engine::Ease::OutBack);
        }
        co_await engine::WaitForSeconds(0.1);
    }
    const float threshold =
        remote != nullptr ? static_cast<float>(remote->isAttempt_rescue_TimerLessthen) : 0.0f;
    // The same threshold as in OpenRescue: at 10, 9.5 s left brings extra seconds with the hearts,
    // while 10 s or more only resumes the countdown. The night mode has its own amount, and
    // without a remote config the amount is 0.
    if (s.clock.timeDifference < threshold) {
        const bool night = LevelMode::CurrentMode() == GameModes::NightMode;
        s.screen.AddTimerOnLastAttempAndTimerLess(remote == nullptr ? 0.0f
                                                  : night ? remote->nightmode_rescue_extra_timer
                                                          : remote->rescue_extra_timer_attempt);
    } else {
        s.screen.ResumeTimer(0.0f, false);
    }
}

}  // namespace spotdiff
