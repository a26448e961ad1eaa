/*
 * Runs a popup that offers extra play time for a watched video or for coins, or lets the player go
 * on without it. OnEnable finds the elements, picks the offer and listens for video results; Start
 * hides the two dismiss buttons until a delay has passed. An accepted offer sets the boost flag on
 * the Gameplay screen, and each way out ends in Close. `asked_` marks a video request in progress
 * and `done_` a popup already closing; the delayed calls and ad events check them because they can
 * arrive late. The stored settings "DirectStart" and "StartOrNotNow" carry the player's earlier
 * choices into the choice of dismiss button.
 */
#include "results/BoostPopup.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "ads/AdMobController.h"
#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/UprightWindow.h"
#include "results/VideoOffer.h"
#include "services/Analytics.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void BoostPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnGetItFreeButtonPressed", [this] { OnGetItFreeButtonPressed(); });
    binder.Handler("OnCoinButtonPressed", [this] { OnCoinButtonPressed(); });
    binder.Handler("OnStartButtonPressed", [this] { OnStartButtonPressed(); });
}

namespace {

// Gives null when the path is missing from the window, so users of these references test them
// first. A GameObject is returned itself; other types are looked up as a component on it.
template <typename T>
engine::Ref<T> Find(engine::GameObject& window, const char* path) {
    engine::GameObject* object = window.FindChild(path);
    if (object == nullptr)
        return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        return object;
    else
        return object->GetComponent<T>();
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

void BoostPopup::FindElements() {
    engine::GameObject& window = *gameObject();
    startButtonTrans = Find<engine::GameObject>(window, "MainContent/BtnStart");
    notNowButtonTrans = Find<engine::GameObject>(window, "MainContent/BtnNotNow");
    videoButton = Find<engine::GameObject>(window, "MainContent/BtnVideo");
    coinButton = Find<engine::GameObject>(window, "MainContent/BtnCoins");
    coinText = Find<engine::Text>(window, "MainContent/BtnCoins/Price");
    desc_text = Find<engine::Text>(window, "MainContent/Description");
    videoBtn_text = Find<engine::Text>(window, "MainContent/BtnVideo/Text");
    coinBtn_text = Find<engine::Text>(window, "MainContent/BtnCoins/Text");
}

void BoostPopup::OnEnable() {
    // A missing or non-positive configured price leaves `coinValue` as it was, so the boost is
    // never offered for nothing.
    if (const RemoteConfig* config = RemoteConfig::Existing();
        config && config->boost_coin_value > 0)
        coinValue = config->boost_coin_value;
    FindElements();
    const AdMobController* ads = AdMobController::Existing();
    // Without an ad to show, the coin offer replaces the video offer. With one, both buttons keep
    // the active state they already had.
    if (ads == nullptr || !ads->IsAdAvailable()) {
        if (coinText)
            coinText->SetText(std::to_string(coinValue));
        Show(coinButton, true);
        Show(videoButton, false);
    }
    // Must come after the choice above, as setText words the description by whether the coin
    // button is active.
    Invoke("setText", kTextDelay, [this] { setText(); });
    videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe([this](AdPlacement placement) {
        // Ad events reach every subscriber, so this takes only a video for this placement that the
        // popup itself asked for and still waits on.
        if (placement != AdPlacement::BoostPopup || !asked_ || done_)
            return;
        asked_ = false;
        if (engine::Engine* current = engine::Engine::Current())
            current->Settings().SetInt("VideoPlayedInGamePlay", 1);
        InputController::DisableInputForDelay(2.0f);
        Invoke("OnVideoAdCompleted", kVideoResultDelay, [this] { OnVideoAdCompleted(); });
        if (Analytics* analytics = Analytics::Reporter()) {
            analytics->LogWatchVideoOtherLocationEvent("boost_extra_time");
            analytics->LogLevelDifficultyWatchVideoWithoutGameplay();
        }
    });
    // Clearing `asked_` opens both offers again: while it is set, the video and coin actions
    // return at once.
    videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe([this](AdPlacement placement) {
        if (placement == AdPlacement::BoostPopup)
            asked_ = false;
    });
}

void BoostPopup::setText() {
    const RemoteConfig* config = RemoteConfig::Existing();
    // Without a configuration the amount shown is 0 seconds. The same formatted amount goes to the
    // description and both buttons.
    const TextFormation seconds(
        "###", TimeAdditions::AmountText(config != nullptr ? config->boost_video_extra_timer : 0));
    const bool coinOffer = coinButton && coinButton->ActiveSelf();
    LocalizationExtention::setFormattedTextWithID(
        desc_text.Get(), coinOffer ? "txtNeedExtraTimeDesc_coin" : "txtNeedExtraTimeDesc", seconds);
    LocalizationExtention::setFormattedTextWithID(videoBtn_text.Get(), "txtAddSeconds", seconds);
    LocalizationExtention::setFormattedTextWithID(coinBtn_text.Get(), "txtAddSeconds", seconds);
}

void BoostPopup::Start() {
    Show(startButtonTrans, false);
    Show(notNowButtonTrans, false);
    const RemoteConfig* config = RemoteConfig::Existing();
    // A negative configured delay counts as none: -1.5 becomes 0.
    const double delay = config != nullptr ? std::max(0.0f, config->boost_startbutton_delay) : 0.0;
    Invoke("ShowStartButton", delay, [this] { ShowChosenButton(); });
}

// Reveals one of the two buttons Start hid, unless the popup began closing during the delay.
void BoostPopup::ShowChosenButton() {
    if (done_)
        return;
    int directStart = 0;
    int boosts = 0;
    if (engine::Engine* current = engine::Engine::Current()) {
        directStart = current->Settings().GetInt("DirectStart", 0);
        boosts = current->Settings().GetInt("StartOrNotNow", 0);
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    const int notNowAfter = config != nullptr ? config->boost_start_notnow_count : 0;
    // The not-now button needs "DirectStart" at 0 and enough boosts taken by video. With a
    // threshold of 3, counts 0 to 2 show the start button and 3 shows not-now; a "DirectStart" of
    // 1 shows the start button whatever the count. Without a configuration the threshold is 0.
    engine::Ref<engine::GameObject> chosen =
        directStart == 0 && boosts >= notNowAfter && notNowButtonTrans ? notNowButtonTrans
                                                                       : startButtonTrans;
    if (!chosen)
        return;
    // Scaled to zero before it is activated, so it does not appear at full size before the tween
    // starts. OutBack overshoots full size and settles back.
    chosen->rect().SetLocalScale({0.0f, 0.0f, 0.0f});
    chosen->SetActive(true);
    engine::Tweens::DoScale(chosen.Get(), 1.0f, kPopInSeconds).SetEase(engine::Ease::OutBack);
}

// The ad callbacks capture `this`, so they are dropped as soon as the popup is disabled; OnEnable
// subscribes afresh. The accessor returns a reference, so the assignment clears the flag on the
// screen itself.
void BoostPopup::OnDisable() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
    if (Gameplay* screen = Gameplay::Existing())
        screen->IsboostAvailable() = false;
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
    // Input is blocked before the delayed action is queued, so a quick second tap does not queue a
    // second purchase.
    InputController::DisableInputForDelay(kCoinInputBlock);
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
    Invoke("OnCoinButton", kCoinActionDelay, [this] { OnCoinButton(); });
}

void BoostPopup::OnGetItFreeButton() {
    if (done_ || asked_)
        return;
    // Takes the answer from Show: false leaves `asked_` clear, so the player can try again or pay
    // with coins.
    asked_ = VideoOffer::Show(AdPlacement::BoostPopup);
}

void BoostPopup::OnVideoAdCompleted() {
    if (done_)
        return;
    if (engine::Engine* current = engine::Engine::Current()) {
        engine::SettingsStore& settings = current->Settings();
        // The default of -1 makes an unset value count as "not 1", so it is stored as 0. A direct
        // start already recorded is kept.
        if (settings.GetInt("DirectStart", -1) != 1)
            settings.SetInt("DirectStart", 0);
        // Counts boosts earned by video; ShowChosenButton compares this count with its threshold.
        // Coin purchases do not raise it.
        settings.SetInt("StartOrNotNow", settings.GetInt("StartOrNotNow", 0) + 1);
    }
    if (Gameplay* screen = Gameplay::Existing())
        screen->isBoostTimeAdd() = true;
    Close();
}

void BoostPopup::OnCoinButton() {
    if (done_ || asked_)
        return;
    UserProfile* profile = UserProfile::Instance();
    // The order matters: coins are taken only once the balance covers the price, and the boost is
    // given only if taking them succeeds. With a price of 50 and 30 coins, nothing is taken and
    // the shop opens. `done_` stays false there, so the purchase can be tried again.
    if (profile == nullptr || profile->GetTotalCoin() < coinValue ||
        !profile->UpdateTotalCoin(-coinValue, CoinType::spentCoins)) {
        UprightWindow::Open("CoinShopPopup", UprightWindow::LevelLock::Leave);
        return;
    }
    profile->OnSpentCoinUpdate(kSpendLocation, coinValue);
    if (Gameplay* screen = Gameplay::Existing())
        screen->isBoostTimeAdd() = true;
    Close();
}

void BoostPopup::OnStartButton() {
    if (done_)
        return;
    // The not-now button shares this action: only the start button marks a direct start.
    const bool startShown = !startButtonTrans || startButtonTrans->ActiveSelf();
    // Closing here sets no boost flag, so play goes on without extra time.
    if (startShown)
        if (engine::Engine* current = engine::Engine::Current())
            current->Settings().SetInt("DirectStart", 1);
    Close();
}

void BoostPopup::Close() {
    // Set before the stack is told to close, so a delayed call or ad event arriving during or
    // after the close finds it and does nothing.
    done_ = true;
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
