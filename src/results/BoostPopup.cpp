#include "results/BoostPopup.h"

#include "ads/AdMobController.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/VideoOffer.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void BoostPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnGetItFreeButtonPressed", [this] { OnGetItFreeButtonPressed(); });
    binder.Handler("OnCoinButtonPressed", [this] { OnCoinButtonPressed(); });
    binder.Handler("OnStartButtonPressed", [this] { OnStartButtonPressed(); });
}

void BoostPopup::OnEnable() {
    if (const RemoteConfig* config = RemoteConfig::Existing();
        config && config->boost_coin_value > 0)
        coinValue = config->boost_coin_value;
    videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe([this](AdPlacement placement) {
        if (placement != AdPlacement::BoostPopup || !asked_ || done_)
            return;
        asked_ = false;
        if (engine::Engine* current = engine::Engine::Current())
            current->Settings().SetInt("VideoPlayedInGamePlay", 1);
        InputController::DisableInputForDelay(2.0f);
        Invoke("OnVideoAdCompleted", kVideoResultDelay, [this] { OnVideoAdCompleted(); });
    });
    videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe([this](AdPlacement placement) {
        if (placement == AdPlacement::BoostPopup)
            asked_ = false;
    });
}

void BoostPopup::OnDisable() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
    if (Gameplay* screen = Gameplay::Existing())
        screen->IsboostAvailable = false;
}

void BoostPopup::OnGetItFreeButtonPressed() {
    ButtonPattern::Press(*this, "OnGetItFreeButton", [this] { OnGetItFreeButton(); });
}
void BoostPopup::OnStartButtonPressed() {
    ButtonPattern::Press(*this, "OnStartButton", [this] { OnStartButton(); });
}
void BoostPopup::OnCoinButtonPressed() {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(kCoinInputBlock);
    Invoke("OnCoinButton", kCoinActionDelay, [this] { OnCoinButton(); });
}

void BoostPopup::OnGetItFreeButton() {
    if (done_ || asked_)
        return;
    asked_ = VideoOffer::Show(AdPlacement::BoostPopup);
}

void BoostPopup::OnVideoAdCompleted() {
    if (done_)
        return;
    if (engine::Engine* current = engine::Engine::Current()) {
        engine::SettingsStore& settings = current->Settings();
        if (settings.GetInt("DirectStart", -1) != 1)
            settings.SetInt("DirectStart", 0);
        settings.SetInt("StartOrNotNow", settings.GetInt("StartOrNotNow", 0) + 1);
    }
    if (Gameplay* screen = Gameplay::Existing())
        screen->isBoostTimeAdd = true;
    Close();
}

void BoostPopup::OnCoinButton() {
    if (done_ || asked_)
        return;
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || profile->GetTotalCoin() < coinValue ||
        !profile->UpdateTotalCoin(-coinValue, CoinType::spentCoins)) {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen("CoinShopPopup", false, true);
        return;
    }
    profile->OnSpentCoinUpdate(kSpendLocation, coinValue);
    if (Gameplay* screen = Gameplay::Existing())
        screen->isBoostTimeAdd = true;
    Close();
}

void BoostPopup::OnStartButton() {
    if (done_)
        return;
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetInt("DirectStart", 1);
    Close();
}

void BoostPopup::Close() {
    done_ = true;
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
