#include "play/ComboPower.h"

#include <string>
#include <string_view>

#include "ads/AdMobController.h"
#include "engine/Animator.h"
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
#include "play/Gameplay.h"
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

void ShowNightOverlays(Gameplay& s, bool shown) {
    for (const auto* overlay :
         {&s.nightModeObj_1(), &s.nightModeObj_2(), &s.nightModeObj_1L(), &s.nightModeObj_2L()})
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
    Gameplay& s = screen_;
    Show(s.combopowerObj().Get(), false);
    s.isFreeAvailable() =
        StoredInt("CombopowerHelpDone") == 0 && StoredInt("ComboFreeAvailable") == 0;
    const RemoteConfig* config = RemoteConfig::Existing();
    const UserProfile* profile = UserProfile::Instance();
    if (config == nullptr || profile == nullptr || config->power_combo_Available != 1)
        return;
    const int unlocked =
        profile->_UserProfileData ? profile->_UserProfileData->_LastUnlockClassicLevel : 0;
    if (unlocked < config->power_combo_cap_level ||
        profile->currentSessionCombopowerCount >= config->power_combo_per_session ||
        Gameplay::IsDuel())
        return;
    s.CancelInvoke(kCheck);
    s.InvokeRepeating(kCheck, kFirstCheck, kCheckInterval,
                      [&s] { s.CheckInternetConnectionContinus(); });
}

void ComboPower::CheckInternetConnectionContinus() {
    Gameplay& s = screen_;
    engine::GameObject* button = s.combopowerObj().Get();
    if (s.isComboPowerApplied() || button == nullptr)
        return;
    if (!VideoAvailable()) {
        Show(button, false);
        return;
    }
    if (button->ActiveSelf())
        return;
    if (s.isFreeAvailable()) {
        StoreInt("ComboFreeAvailable", 1);
        Show(button->FindChild("vid"), false);
        if (engine::GameObject* label = button->FindChild("bar/txt_free")) {
            label->rect().SetAnchoredPosition({0.0f, 0.0f});
            Show(label->Parent(), true);
        }
    }
    Show(button, true);
    const RemoteConfig* config = RemoteConfig::Existing();
    const bool speed = Gameplay::CurrentMode() == GameModes::SpeedMode;
    if (s.hintIconImage() && s.hintIcons().size() >= 2)
        s.hintIconImage()->SetSprite(s.hintIcons()[speed ? 0 : 1]);
    if (s.combopowerTimer() && config != nullptr)
        s.combopowerTimer()->SetText(std::to_string(speed ? config->power_combo_timer_rapidmode
                                                          : config->power_combo_timer_othermode));
    if (StoredInt("CombopowerHelpDone") != 0) {
        SetIdle(button);
        return;
    }
    s.PauseTimer();
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->SpawnUIScreen(kHelpWindow, false, 0.0f, true) == nullptr) {
        // Without its tutorial the button simply waits to be used.
        engine::LogWarning("Gameplay") << "the combo tutorial did not open; the level goes on";
        SetIdle(button);
        s.ResumeTimer(0.0f, true);
    }
}

void ComboPower::OnCombopowerButtonPressed() {
    Gameplay& s = screen_;
    if (s.isHelpAvailable())
        return;
    ButtonPattern::Press(s, "OnCombopowerButton", [&s] { s.OnCombopowerButton(); });
}

void ComboPower::OnCombopowerButton() {
    Gameplay& s = screen_;
    if (!VideoAvailable() || s.isComboPowerApplied())
        return;
    s.vedioplaying() = true;
    s.PauseTimer();
    if (s.isFreeAvailable()) {
        s.isFreeAvailable() = false;
        s.Invoke("FreeComboGiven", kFreeComboDelay, [&s] { s.FreeComboGiven(); });
        return;
    }
    if (AdMobController* ads = AdMobController::Existing())
        ads->ShowRewardedVideo(AdPlacement::Combopower);
}

void ComboPower::FreeComboGiven() {
    screen_.AdMobAds_OnAdVideoCompleted(AdPlacement::Combopower);
}

engine::Routine ComboPower::DoGivenDifferenceDone(int noOfDifference) {
    Gameplay& s = screen_;
    s.isComboPowerApplied() = true;
    s.CancelInvoke(kCheck);
    Show(s.combopowerObj().Get(), false);
    const bool speed = Gameplay::CurrentMode() == GameModes::SpeedMode;
    // The night lifts while the combo makes its finds, so the player sees them made.
    const bool night = Gameplay::CurrentMode() == GameModes::NightMode;
    if (night)
        ShowNightOverlays(s, false);
    int k = speed ? 1 : noOfDifference;
    const int left = s.totalDifference() - s.correctAttemptCount();
    if (left - k < 0)
        k = left;
    for (int i = 0; i < k; ++i) {
        co_await engine::WaitForSeconds(kFindInterval);
        s.otherPlayerPutQJV("", true, false);
    }
    if (!speed) {
        co_await engine::WaitForSeconds(1.0);
        if (!s.isLevelCompleted())
            s.OnTimerAdded(false, false, true);
        co_await engine::WaitForSeconds(2.0);
    }
    if (night)
        ShowNightOverlays(s, true);
    if (UserProfile* profile = UserProfile::Instance())
        ++profile->currentSessionCombopowerCount;
}

}  // namespace spotdiff
