#include "results/RescueOffer.h"

#include <algorithm>

#include "ads/AdMobController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/GameType.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/VideoOffer.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr int kDefaultSkipPrice = 350;

void OpenWindow(const char* name) {
    if (StackManager* stack = StackManager::Instance())
        if (stack->SpawnUIScreen(name, false, true) == nullptr)
            engine::LogWarning("Rescue") << "the window " << name << " did not open";
}

}  // namespace

void RescueOffer::Bind(engine::Binder& binder) {
    binder.Handler("OnGetItFreeButtonPressed", [this] { OnGetItFreeButtonPressed(); });
    binder.Handler("OnPlayOnButtonPressed", [this] { OnPlayOnButtonPressed(); });
    binder.Handler("OnAddCoinButtonPressed", [this] { OnAddCoinButtonPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnSkipLevelButtonPressed", [this] { OnSkipLevelButtonPressed(); });
}

void RescueOffer::WriteLabels() {
    const auto write = [this](const char* path, const std::string& text) {
        engine::GameObject* object = gameObject()->FindChild(path);
        if (auto* label = object != nullptr ? object->GetComponent<engine::Text>() : nullptr)
            label->SetText(text);
    };
    write("MainContent/Offer", OfferText());
    write("MainContent/BtnCoins/Price", std::to_string(coinValue));
    write("MainContent/BtnSkip/Price", std::to_string(skipCoinValue));
}

bool RescueOffer::InTestGroup() {
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    const auto level = Gameplay::SelectedLevel();
    return profile != nullptr && profile->_GameType() == GameType::NormalMode && config &&
           config->abtest_level_difficulty == 3 && level && level->chapterNo <= 2;
}

void RescueOffer::OnEnable() {
    if (!videoCompleted_.IsActive())
        videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe(
            [this](AdPlacement placement) { OnVideoCompleted(placement); });
    if (!videoFailed_.IsActive())
        videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe(
            [this](AdPlacement placement) { OnVideoFailed(placement); });
    if (setUp_)
        return;
    setUp_ = true;
    SetUp();
    Invoke("OnEnableAfterDelay", kAfterDelay, [this] { ChooseSkipForm(); });
}

void RescueOffer::OnDestroy() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
}

void RescueOffer::SetUp() {
    int count = 1;
    if (Gameplay* screen = Gameplay::Existing())
        count = ++screen->rescueCall;
    const RemoteConfig* config = RemoteConfig::Existing();
    const bool later = count > 1;
    if (config != nullptr)
        coinValue = later ? LaterPrice(*config) : FirstPrice(*config);
    freeHints = later && config != nullptr ? std::max(0, config->rescue_free_hint_count) : 0;
    skipCoinValue = config != nullptr && config->level_skip_coin > 0 ? config->level_skip_coin
                                                                     : kDefaultSkipPrice;
    SetUpAmounts();
    WriteLabels();
}

void RescueOffer::ChooseSkipForm() {
    const AdMobController* ads = AdMobController::Existing();
    const bool video = ads != nullptr && ads->IsAdAvailable();
    const bool group = InTestGroup() && Gameplay::CurrentMode() != GameModes::RegularMode;
    if (group && (video || Kind().freeSkipWithoutVideo))
        skipForm = SkipForm::Free;
    else if (video)
        skipForm = SkipForm::Video;
    else
        skipForm = SkipForm::Coins;
}

void RescueOffer::OnGetItFreeButtonPressed() {
    if (ButtonPattern::Press(*this, "OnGetItFreeButton", [this] { OnGetItFreeButton(); }))
        isButtonClicked = true;
}

void RescueOffer::OnPlayOnButtonPressed() {
    if (ButtonPattern::Press(*this, "OnPlayOnButton", [this] { OnPlayOnButton(); }))
        isButtonClicked = true;
}

void RescueOffer::OnSkipLevelButtonPressed() {
    if (ButtonPattern::Press(*this, "OnSkipLevelButton", [this] { OnSkipLevelButton(); }))
        isButtonClicked = true;
}

void RescueOffer::OnAddCoinButtonPressed() {
    ButtonPattern::Press(*this, "OnAddCoinButton", [this] { OnAddCoinButton(); });
}

void RescueOffer::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void RescueOffer::OnGetItFreeButton() {
    if (accepted_ || gaveUp_)
        return;
    if (Kind().blockBeforeVideo > 0.0f)
        InputController::DisableInputForDelay(Kind().blockBeforeVideo);
    if (!VideoOffer::Show(Kind().placement)) {
        isButtonClicked = false;
        return;
    }
    pendingVideo_ = Purpose::Rescue;
}

bool RescueOffer::Charge(int price, const char* location) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || profile->GetTotalCoin() < price)
        return false;
    if (!profile->UpdateTotalCoin(-price, CoinType::spentCoins))
        return false;
    if (location != nullptr)
        profile->OnSpentCoinUpdate(location, price);
    return true;
}

void RescueOffer::OnPlayOnButton() {
    if (accepted_ || gaveUp_)
        return;
    if (!Charge(coinValue, std::string(Kind().spendLocation).c_str())) {
        isButtonClicked = false;
        OnAddCoinButton();
        return;
    }
    Accept(false);
}

void RescueOffer::OpenCoinShop() {
    if (Gameplay* screen = Gameplay::Existing())
        screen->isOrientationLock = true;
    OpenWindow("CoinShopPopup");
}

void RescueOffer::OnAddCoinButton() {
    OpenCoinShop();
}

void RescueOffer::OnVideoAdCompleted() {
    if (accepted_ || gaveUp_)
        return;
    Accept(true);
}

void RescueOffer::Accept(bool byVideo) {
    accepted_ = true;
    isButtonClicked = true;
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
    const int hints = byVideo && !HintsOnVideo() ? 0 : freeHints;
    if (hints > 0)
        if (UserProfile* profile = UserProfile::Instance()) {
            if (!profile->UpdateTotalHint(hints, HintType::freeHints))
                engine::LogWarning("Rescue") << "the " << hints << " free hints were not booked";
            RaiseHintNotice();
            OnAnyHintStatusUpdate.Raise();
            Gameplay::OnHintStatusUpdate.Raise();
        }
    if (Gameplay* screen = Gameplay::Existing())
        Grant(*screen);
}

void RescueOffer::OnVideoCompleted(AdPlacement placement) {
    if (accepted_ || gaveUp_)
        return;
    const bool rescue = placement == Kind().placement && pendingVideo_ == Purpose::Rescue;
    const bool skip = placement == AdPlacement::RescueSkipLevel && pendingVideo_ == Purpose::Skip;
    if (!rescue && !skip)
        return;
    pendingVideo_ = Purpose::None;
    InputController::DisableInputForDelay(kVideoInputBlock);
    if (rescue) {
        if (engine::Engine* current = engine::Engine::Current())
            current->Settings().SetInt("VideoPlayedInGamePlay", 1);
        Invoke("OnVideoAdCompleted", kVideoResultDelay, [this] { OnVideoAdCompleted(); });
    } else {
        Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this] { RunSkip(); });
    }
}

void RescueOffer::OnVideoFailed(AdPlacement placement) {
    const bool mine = (placement == Kind().placement && pendingVideo_ == Purpose::Rescue) ||
                      (placement == AdPlacement::RescueSkipLevel && pendingVideo_ == Purpose::Skip);
    if (!mine)
        return;
    pendingVideo_ = Purpose::None;
    isButtonClicked = false;
}

bool RescueOffer::OnBackButton() {
    if (isButtonClicked)
        return true;
    OnCloseButton();
    return false;
}

void RescueOffer::OnCloseButton() {
    if (accepted_ || gaveUp_ || isButtonClicked)
        return;
    gaveUp_ = true;
    // Marked first: the back rule asks this window again while closing it, and must then
    // answer "close" instead of giving up a second time.
    isButtonClicked = true;
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetInt(std::string(Kind().giveUpKey), 1);
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
    Gameplay* screen = Gameplay::Existing();
    if (screen == nullptr)
        return;
    // The end starts on the level screen a frame later: the back rule may still be closing
    // this window (a close asked for inside the rule runs after it), and the result window
    // must open above the level screen only once this one is gone.
    const bool won = GiveUpCountsAsWon();
    screen->Invoke("RescueGiveUp", 0.0, [screen, won] {
        if (won)
            screen->SpawnLevelComplete(true);
        else
            screen->SpawnLevelFailed(false);
    });
}

bool RescueOffer::GiveUpCountsAsWon() const {
    const GameModes mode = Gameplay::CurrentMode();
    const bool group = InTestGroup();
    if (Kind().groupGiveUpWins)
        return group;
    return mode == GameModes::BonusMode ||
           (group && (mode == GameModes::NightMode || mode == GameModes::SpeedMode));
}

void RescueOffer::OnSkipLevelButton() {
    if (accepted_ || gaveUp_)
        return;
    if (!links.completeSkip) {
        engine::LogWarning("Rescue") << "the level skip is not available";
        isButtonClicked = false;
        return;
    }
    switch (skipForm) {
        case SkipForm::Free:
            Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this] { RunSkip(); });
            return;
        case SkipForm::Coins:
            OnSkipCoinButton();
            return;
        case SkipForm::Video:
            if (!VideoOffer::Show(AdPlacement::RescueSkipLevel)) {
                isButtonClicked = false;
                return;
            }
            pendingVideo_ = Purpose::Skip;
            return;
    }
}

void RescueOffer::OnSkipCoinButton() {
    if (accepted_ || gaveUp_)
        return;
    if (!links.completeSkip || !Charge(skipCoinValue, nullptr)) {
        isButtonClicked = false;
        if (links.completeSkip)
            OpenCoinShop();
        return;
    }
    InputController::DisableInputForDelay(kVideoInputBlock);
    Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this] { RunSkip(); });
}

void RescueOffer::RunSkip() {
    if (accepted_ || gaveUp_)
        return;
    accepted_ = true;
    if (links.completeSkip)
        links.completeSkip();
}

}  // namespace spotdiff
