#include "results/PausePopup.h"

#include "engine/ElementTweens.h"
#include "frame/Constants.h"
#include "frame/GameType.h"
#include "frame/Ports.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/Gameplay.h"
#include "play/TimerWatch.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::AudioManager;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

bool IsDuel() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_GameType() == GameType::MultiplayerMode;
}

void BackRule() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace

void PausePopup::Bind(engine::Binder& binder) {
    binder.Object("MainContent/Sound", tSound);
    binder.Object("MainContent/Music", tMusic);
    binder.Object("MainContent/BtnShop", SpotShop);
    binder.Element("OnBadge", onBadge);
    binder.Element("OffBadge", offBadge);
    binder.Handler("OnSoundBtnPressed", [this] { OnSoundBtnPressed(); });
    binder.Handler("OnMusicBtnPressed", [this] { OnMusicBtnPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnPlayButtonPressed", [this] { OnPlayButtonPressed(); });
    binder.Handler("OnEpisodeButtonPressed", [this] { OnEpisodeButtonPressed(); });
    binder.Handler("OnSpotShopButtonPressed", [this] { OnSpotShopButtonPressed(); });
}

bool PausePopup::IsOnStack() const {
    const StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return false;
    for (const auto& entry : stack->GameWindowStack)
        if (entry && entry.Get() == gameObject())
            return true;
    return false;
}

void PausePopup::OnEnable() {
    Constants::isGamePause() = true;
    if (IsDuel())
        if (engine::GameObject* shop = SpotShop.Get())
            shop->SetActive(false);
    SetOnStartUI();
    TimerWatch* face = TimerWatch::instance();
    if (face != nullptr && face->IsTikSoundPlaying() && !isSoundPause) {
        isSoundPause = true;
        face->PauseTikSound();
    }
}

void PausePopup::OnDisable() {
    // Covered by a window opened over it: the level stays paused.
    if (IsOnStack())
        return;
    Constants::isGamePause() = false;
    if (Gameplay* level = Gameplay::Existing()) {
        level->ResumeTimer(0.0f, true);
        if (level->isOrientationLock()) {
            level->isOrientationLock() = false;
            if (OrientationDetector* orientation = OrientationDetector::Existing())
                orientation->UnlockOrientation(true, 0.0f);
        }
    }
    TimerWatch* face = TimerWatch::instance();
    if (face != nullptr && !face->IsTikSoundPlaying() && isSoundPause) {
        isSoundPause = false;
        face->PlayTikSound();
    }
}

void PausePopup::SetOnStartUI() {
    ButtonAnim(tSound.Get(), AudioManager::isSoundEnabled(), 0.0);
    ButtonAnim(tMusic.Get(), AudioManager::isMusicEnabled(), 0.0);
}

void PausePopup::ButtonAnim(engine::GameObject* toggle, bool on, double duration) {
    if (toggle == nullptr)
        return;
    engine::GameObject* knob = toggle->FindChild("btnOn/btnOn_sliced");
    engine::GameObject* fill = toggle->FindChild("btnOn/btnEnable_sliced");
    if (knob != nullptr)
        if (auto* picture = knob->GetComponent<engine::Image>())
            if (const engine::Image* badge = on ? onBadge.Get() : offBadge.Get())
                picture->SetSprite(badge->GetSprite(), badge->SpritePath());
    const float x = on ? kKnobX : -kKnobX;
    const float alpha = on ? 1.0f : 0.0f;
    if (duration <= 0.0) {
        if (knob != nullptr) {
            engine::Vector2 at = knob->rect().AnchoredPosition();
            at.x = x;
            knob->rect().SetAnchoredPosition(at);
        }
        if (fill != nullptr)
            if (auto* image = fill->GetComponent<engine::Image>()) {
                engine::Color color = image->GetColor();
                color.a = alpha;
                image->SetColor(color);
            }
        return;
    }
    if (knob != nullptr)
        engine::Tweens::DoAnchorPosX(knob, x, duration).SetEase(engine::Ease::Linear);
    if (fill != nullptr)
        if (auto* image = fill->GetComponent<engine::Image>())
            engine::Tweens::DoFade(image, alpha, duration).SetEase(engine::Ease::Linear);
}

void PausePopup::Flip(bool sound) {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    if (buttonSwapSound)
        if (UIAudioController* audio = UIAudioController::Instance())
            audio->OnPlayAudioOneShot(buttonSwapSound);
    if (sound) {
        AudioManager::ToggleSoundStatus();
        ButtonAnim(tSound.Get(), AudioManager::isSoundEnabled(), kSwitchDuration);
    } else {
        AudioManager::ToggleMusicStatus();
        ButtonAnim(tMusic.Get(), AudioManager::isMusicEnabled(), kSwitchDuration);
    }
}

void PausePopup::OnSoundBtnPressed() {
    Flip(true);
}
void PausePopup::OnMusicBtnPressed() {
    Flip(false);
}

void PausePopup::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void PausePopup::OnPlayButtonPressed() {
    ButtonPattern::Press(
        *this, "OnPlayButton", [this] { OnPlayButton(); }, ButtonPattern::kClose);
}

void PausePopup::OnEpisodeButtonPressed() {
    ButtonPattern::Press(
        *this, "OnEpisodeButton", [this] { OnEpisodeButton(); }, ButtonPattern::kClose);
}

void PausePopup::OnSpotShopButtonPressed() {
    ButtonPattern::Press(
        *this, "OnSpotShopButton", [this] { OnSpotShopButton(); }, ButtonPattern::kClose);
}

void PausePopup::OnCloseButton() {
    BackRule();
}
void PausePopup::OnPlayButton() {
    BackRule();
}

void PausePopup::OnEpisodeButton() {
    const bool duel = IsDuel();
    // The duel layer drops the local player's buffered remote calls and leaves the room (not
    // as an inactive player); nothing is sent without one.
    if (duel && !Constants::isAIPlayer())
        Port<DuelPort>().LeaveDuelRoom();
    if (Gameplay* level = Gameplay::Existing()) {
        level->isOrientationLock() = false;
        level->isHomeButtonPressed() = true;
    }
    BackRule();
    BackRule();
    if (StackManager* stack = StackManager::Instance())
        stack->SpawnUIScreen(duel ? "MainMenu" : "Episodes", false, true);
}

void PausePopup::OnSpotShopButton() {
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr && stack->CanSpawnUIScreen("CustomizeShopPopup"))
        stack->SpawnUIScreen("CustomizeShopPopup", false, true);
}

}  // namespace spotdiff
