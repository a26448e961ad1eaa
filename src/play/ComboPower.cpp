/*
 * Offers the combo button during a level and carries out the combo it grants. DecideAvailability
 * starts a repeating check, the check shows or hides the button with the video supply, and a press
 * leads either to a rewarded video or to the free grant. Both are meant to end in the same
 * completion handler on the level screen, while DoGivenDifferenceDone makes the finds with pauses
 * between them. The steps share isComboPowerApplied, which shuts the button and the check for the
 * rest of the level, and isFreeAvailable, which picks the free path.
 */
#include "play/ComboPower.h"

#include <string>
#include <string_view>

#include "ads/AdMobController.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/StoredSettings.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/FindRoutine.h"
#include "play/HintRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/LevelTutorials.h"
#include "play/LevelVideos.h"
#include "profile/GameModes.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kCheck = "CheckInternetConnectionContinus";
constexpr const char* kHelpWindow = "ComboPowerHelp";

bool VideoAvailable() {
    const AdMobController* ads = AdMobController::Existing();
    return ads != nullptr && ads->IsAdAvailable();
}

void Show(engine::GameObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

void ShowNightOverlays(const LevelParts& s, bool shown) {
    for (const auto* overlay : {&s.objects.nightModeObj_1, &s.objects.nightModeObj_2,
                                &s.objects.nightModeObj_1L, &s.objects.nightModeObj_2L})
        Show(overlay->Get(), shown);
}

void SetIdle(engine::GameObject* button) {
    if (button == nullptr)
        return;
    if (engine::Animator* animator = button->GetComponent<engine::Animator>())
        animator->SetBool("idle", true);
}

}  // namespace

void ComboPower::DecideAvailability() {
    const LevelParts& s = parts_;
    Show(s.objects.combopowerObj.Get(), false);
    // Free only while both stored values are still 0. Either showing the free button or closing
    // the tutorial ends that for later levels.
    s.hinting.isFreeAvailable =
        StoredInt("CombopowerHelpDone") == 0 && StoredInt("ComboFreeAvailable") == 0;
    const RemoteConfig* config = RemoteConfig::Existing();
    const UserProfile* profile = UserProfile::Instance();
    if (config == nullptr || profile == nullptr || config->power_combo_Available != 1)
        return;
    // A profile without loaded data counts as level 0, so any positive cap level keeps the combo
    // away.
    const int unlocked =
        profile->_UserProfileData ? profile->_UserProfileData->_LastUnlockClassicLevel : 0;
    if (unlocked < config->power_combo_cap_level ||
        profile->currentSessionCombopowerCount >= config->power_combo_per_session ||
        LevelMode::IsDuel())
        return;
    // Cancelled first so that a second decision in the same level does not leave two checks
    // running side by side.
    s.host.CancelInvoke(kCheck);
    s.host.InvokeRepeating(kCheck, kFirstCheck, kCheckInterval,
                           [&s] { s.screen.CheckInternetConnectionContinus(); });
}

void ComboPower::CheckInternetConnectionContinus() {
    const LevelParts& s = parts_;
    engine::GameObject* button = s.objects.combopowerObj.Get();
    if (s.hinting.isComboPowerApplied || button == nullptr)
        return;
    if (!VideoAvailable()) {
        Show(button, false);
        return;
    }
    // Everything below runs only when the button goes from hidden to shown. Without this return
    // the setup, and possibly the tutorial, would be repeated every 5 s.
    if (button->ActiveSelf())
        return;
    if (s.hinting.isFreeAvailable) {
        // Stored at the first showing, not at the use. The current level still remembers the offer
        // through isFreeAvailable until the button is pressed.
        StoreInt("ComboFreeAvailable", 1);
        Show(button->FindChild("vid"), false);
        if (engine::GameObject* label = button->FindChild("bar/txt_free")) {
            label->rect().SetAnchoredPosition({0.0f, 0.0f});
            Show(label->Parent(), true);
        }
    }
    Show(button, true);
    const RemoteConfig* config = RemoteConfig::Existing();
    const bool speed = LevelMode::CurrentMode() == GameModes::SpeedMode;
    // Both icons must be present even though one is used, so neither index can run past the list.
    if (s.objects.hintIconImage && s.objects.hintIcons.size() >= 2)
        s.objects.hintIconImage->SetSprite(s.objects.hintIcons[speed ? 0 : 1]);
    if (s.objects.combopowerTimer && config != nullptr)
        s.objects.combopowerTimer->SetText(std::to_string(
            speed ? config->power_combo_timer_rapidmode : config->power_combo_timer_othermode));
    if (StoredInt("CombopowerHelpDone") != 0) {
        SetIdle(button);
        return;
    }
    // The countdown stops before the window is spawned, so reading the tutorial costs no time. If
    // the spawn fails, the forced resume below undoes this pause.
    s.screen.PauseTimer();
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->SpawnUIScreen(kHelpWindow, false, 0.0f, true) == nullptr) {
        // Without its tutorial the button simply waits to be used.
        engine::LogWarning("Gameplay") << "the combo tutorial did not open; the level goes on";
        SetIdle(button);
        s.screen.ResumeTimer(0.0f, true);
    }
}

void ComboPower::OnCombopowerButtonPressed() {
    const LevelParts& s = parts_;
    if (s.tutorial.isHelpAvailable)
        return;
    ButtonPattern::Press(s.host, "OnCombopowerButton", [&s] { s.screen.OnCombopowerButton(); });
}

void ComboPower::OnCombopowerButton() {
    const LevelParts& s = parts_;
    if (!VideoAvailable() || s.hinting.isComboPowerApplied)
        return;
    // Set before the pause and also on the free path. While it is set,
    // Countdown::CallGamePauseScreen only pauses and opens no pause window.
    s.video.vedioplaying = true;
    s.screen.PauseTimer();
    if (s.hinting.isFreeAvailable) {
        // Cleared before the delayed call, so the free grant is spent by the press itself and not
        // 0.2 s later.
        s.hinting.isFreeAvailable = false;
        s.host.Invoke("FreeComboGiven", kFreeComboDelay, [&s] { s.screen.FreeComboGiven(); });
        return;
    }
    if (AdMobController* ads = AdMobController::Existing())
        ads->ShowRewardedVideo(AdPlacement::Combopower);
}

void ComboPower::FreeComboGiven() {
    // Reports the same placement as a watched video, so the reward has one path and the free case
    // needs no copy of it.
    parts_.screen.AdMobAds_OnAdVideoCompleted(AdPlacement::Combopower);
}

engine::Routine ComboPower::DoGivenDifferenceDone(int noOfDifference) {
    const LevelParts& s = parts_;
    // Set before the first wait, so neither a press nor a check can bring the button back while
    // the finds are running.
    s.hinting.isComboPowerApplied = true;
    s.host.CancelInvoke(kCheck);
    Show(s.objects.combopowerObj.Get(), false);
    const bool speed = LevelMode::CurrentMode() == GameModes::SpeedMode;
    // The night lifts while the combo makes its finds, so the player sees them made.
    const bool night = LevelMode::CurrentMode() == GameModes::NightMode;
    if (night)
        ShowNightOverlays(s, false);
    int k = speed ? 1 : noOfDifference;
    // Limits the combo to what is left: with 10 differences, 8 found and 3 asked for, left is 2
    // and k drops from 3 to 2. With nothing left the loop does not run.
    const int left = s.content.totalDifference - s.finding.correctAttemptCount;
    if (left - k < 0)
        k = left;
    for (int i = 0; i < k; ++i) {
        // The wait comes before each find, so three finds fall at about 0.6, 1.2 and 1.8 s after
        // the start.
        co_await engine::WaitForSeconds(kFindInterval);
        s.screen.otherPlayerPutQJV("", true, false);
    }
    if (!speed) {
        co_await engine::WaitForSeconds(1.0);
        // Tested after the waits because the combo's own finds may have completed the level, and a
        // won level gets no extra time.
        if (!s.level.isLevelCompleted)
            s.screen.OnTimerAdded(false, false, true);
        co_await engine::WaitForSeconds(2.0);
    }
    if (night)
        ShowNightOverlays(s, true);
    // Counted only when the routine reaches its end. DecideAvailability compares this number with
    // the per-session limit at the next countdown.
    if (UserProfile* profile = UserProfile::Instance())
        ++profile->currentSessionCombopowerCount;
}

}  // namespace spotdiff
