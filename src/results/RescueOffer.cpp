/*
 * Runs a rescue window from its opening to one of three ends: the rescue is accepted, the offer is
 * given up or the level is skipped. Enabling it finds the layout parts, counts the rescue and sets
 * the prices; the texts and the form of the skip button follow after a delay. A button then leads
 * to a coin charge or to a video, whose result returns through the ad notices and is matched
 * against pendingVideo_. The flags accepted_ and gaveUp_ keep a late or second action from ending
 * the offer twice, while isButtonClicked holds off closing during an action. Derived classes fill
 * in the terms, prices, displays and the grant itself.
 */
#include "results/RescueOffer.h"

#include <algorithm>
#include <vector>

#include "ads/AdMobController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/GameType.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/LevelSkip.h"
#include "results/SkipButtonDesign.h"
#include "results/UprightWindow.h"
#include "results/VideoOffer.h"
#include "results/WindowUnwinding.h"
#include "services/Analytics.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// The reports of a completed rescue video.
void ReportRescueVideo(std::string_view location) {
    Analytics* analytics = Analytics::Reporter();
    if (analytics == nullptr)
        return;
    analytics->LogLevelDifficultyWatchVideoWithoutGameplay();
    analytics->Log_abtest_oldnew_watchvideo_completeEvent();
    analytics->Log_abtest_newrescue_30sec_watchvideo_completeEvent();
    analytics->LogWatchVideoOtherLocationEvent(location);
    const UserProfile* profile = UserProfile::Instance();
    // Stays null without a profile, for other game types and for fun modes not listed below; the
    // general events above are sent all the same and only the per-mode one is left out.
    const char* mode = nullptr;
    if (profile != nullptr && profile->_GameType() == GameType::NormalMode) {
        mode = "classic";
    } else if (profile != nullptr && profile->_GameType() == GameType::FunMode) {
        switch (Gameplay::CurrentMode()) {
            case GameModes::NightMode:
                mode = "funmode_nightmode";
                break;
            case GameModes::RobotMode:
                mode = "funmode_robotmode";
                break;
            case GameModes::SpeedMode:
                mode = "funmode_speedmode";
                break;
            default:
                break;
        }
    }
    if (mode != nullptr)
        analytics->LogWatchVideo_Rescue(mode);
}

}  // namespace

// The layout's buttons reach the "Pressed" methods, which pass through ButtonPattern before the
// method that does the work.
void RescueOffer::Bind(engine::Binder& binder) {
    binder.Handler("OnGetItFreeButtonPressed", [this] { OnGetItFreeButtonPressed(); });
    binder.Handler("OnPlayOnButtonPressed", [this] { OnPlayOnButtonPressed(); });
    binder.Handler("OnAddCoinButtonPressed", [this] { OnAddCoinButtonPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnSkipLevelButtonPressed", [this] { OnSkipLevelButtonPressed(); });
}

namespace {

// Searches depth first and returns the first match: a child is tested before its own descendants,
// and its whole subtree before its next sibling. The root's own name is not tested, and with
// duplicate names the earlier one in this order wins.
engine::GameObject* FindByName(engine::GameObject& root, std::string_view name) {
    for (engine::GameObject* child : root.Children()) {
        if (child->Name() == name)
            return child;
        if (engine::GameObject* found = FindByName(*child, name))
            return found;
    }
    return nullptr;
}

void ShowChild(engine::GameObject& root, const char* path, bool shown) {
    if (engine::GameObject* object = root.FindChild(path))
        object->SetActive(shown);
}

void WriteLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label)
        label->SetText(text);
}

}  // namespace

// A window without a portrait half is searched from its own object, so a single-layout window
// still finds its portrait parts. The landscape half has no such fallback and gives an empty
// reference.
engine::Ref<engine::GameObject> RescueOffer::FindObject(Half half, std::string_view name) const {
    engine::GameObject* root = nullptr;
    if (half == Half::Landscape)
        root = landscapeModeObj.Get();
    else
        root = portraitModeObj ? portraitModeObj.Get() : gameObject();
    return engine::Ref<engine::GameObject>(root != nullptr ? FindByName(*root, name) : nullptr);
}

engine::Ref<engine::Text> RescueOffer::FindLabel(Half half, std::string_view name) const {
    const engine::Ref<engine::GameObject> object = FindObject(half, name);
    return engine::Ref<engine::Text>(object ? object->GetComponent<engine::Text>() : nullptr);
}

// Writes both labels or neither: a text whose partner is missing in the other half keeps its
// layout wording. ShowPair, in contrast, treats each side on its own.
void RescueOffer::WritePair(const engine::Ref<engine::Text>& portrait,
                            const engine::Ref<engine::Text>& landscape, const std::string& text) {
    if (!portrait || !landscape)
        return;
    portrait->SetText(text);
    landscape->SetText(text);
}

void RescueOffer::ShowPair(const engine::Ref<engine::GameObject>& portrait,
                           const engine::Ref<engine::GameObject>& landscape, bool shown) {
    for (const auto* display : {&portrait, &landscape})
        if (*display)
            (*display)->SetActive(shown);
}

void RescueOffer::ShowGreenButton(const engine::Ref<engine::GameObject>& display) {
    if (!display)
        return;
    ShowChild(*display, "btnOrange", false);
    ShowChild(*display, "btnGreen", true);
}

// Gives the hint count of a later rescue whatever the current count is, so texts can name it even
// on a first rescue, when freeHints is 0.
int RescueOffer::LaterRescueHints() const {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? std::max(0, config->rescue_free_hint_count) : 0;
}

void RescueOffer::FindParts() {
    // Both halves must be found before anything else, because FindObject and FindLabel search
    // beneath them.
    portraitModeObj = engine::Ref<engine::GameObject>(gameObject()->FindChild("portraitModeObj"));
    landscapeModeObj = engine::Ref<engine::GameObject>(gameObject()->FindChild("landscapeModeObj"));
    skipObj_P = FindObject(Half::Portrait, "skipObj_P");
    skipObj_L = FindObject(Half::Landscape, "skipObj_L");
    rescueAttemptcoinText_P1 = FindLabel(Half::Portrait, "rescueAttemptcoinText_P1");
    rescueAttemptcoinText_P2 = FindLabel(Half::Portrait, "rescueAttemptcoinText_P2");
    rescueAttemptcoinText_P3 = FindLabel(Half::Portrait, "rescueAttemptcoinText_P3");
    rescueAttemptcoinText_L1 = FindLabel(Half::Landscape, "rescueAttemptcoinText_L1");
    rescueAttemptcoinText_L2 = FindLabel(Half::Landscape, "rescueAttemptcoinText_L2");
    rescueAttemptcoinText_L3 = FindLabel(Half::Landscape, "rescueAttemptcoinText_L3");
    normalAttemptPortraitObj = FindObject(Half::Portrait, "normalAttemptPortraitObj");
    normalAttemptLandscapeObj = FindObject(Half::Landscape, "normalAttemptLandscapeObj");
    FindOfferParts();
}

void RescueOffer::WriteLabels() {
    const std::string price = std::to_string(coinValue);
    for (const auto* label :
         {&rescueAttemptcoinText_P1, &rescueAttemptcoinText_P2, &rescueAttemptcoinText_P3,
          &rescueAttemptcoinText_L1, &rescueAttemptcoinText_L2, &rescueAttemptcoinText_L3})
        WriteLabel(*label, price);
    // The skip price is written whether or not coins end up as the skip form; ShowSkipForm later
    // decides if "CoinIcon" is seen.
    for (const auto* skip : {&skipObj_P, &skipObj_L})
        if (*skip)
            if (engine::GameObject* object = (*skip)->FindChild("CoinIcon/50_text"))
                if (auto* label = object->GetComponent<engine::Text>())
                    label->SetText(std::to_string(skipCoinValue));
}

void RescueOffer::ShowSkipForm() {
    for (const auto* skip : {&skipObj_P, &skipObj_L}) {
        if (!*skip)
            continue;
        // The icon stays off in every form; of the three children below, exactly the one matching
        // skipForm is switched on.
        ShowChild(**skip, "VideoIcon", false);
        ShowChild(**skip, "VideoText", skipForm == SkipForm::Video);
        ShowChild(**skip, "Next", skipForm == SkipForm::Free);
        ShowChild(**skip, "CoinIcon", skipForm == SkipForm::Coins);
    }
}

// Only Portrait and LandscapeLeft switch the halves. Any other value returns early and leaves the
// current half showing.
void RescueOffer::OrientationChange(platform::ScreenOrientation orientation) {
    bool landscape = false;
    if (orientation == platform::ScreenOrientation::LandscapeLeft)
        landscape = true;
    else if (orientation != platform::ScreenOrientation::Portrait)
        return;
    if (portraitModeObj)
        portraitModeObj->SetActive(!landscape);
    if (landscapeModeObj)
        landscapeModeObj->SetActive(landscape);
}

// Membership needs a normal-mode game, the remote value 3 and a selected level in chapter 2 or
// lower. A missing profile, config or level means not in the group.
bool RescueOffer::InTestGroup() {
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    const auto level = Gameplay::SelectedLevel();
    return profile != nullptr && profile->_GameType() == GameType::NormalMode && config &&
           config->abtest_level_difficulty == 3 && level && level->chapterNo <= 2;
}

// May run more than once for the same window. The IsActive checks prevent double subscriptions,
// which would handle one video result twice, and setUp_ keeps the rescue from being counted again.
void RescueOffer::OnEnable() {
    if (!videoCompleted_.IsActive())
        videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe(
            [this](AdPlacement placement) { OnVideoCompleted(placement); });
    if (!videoFailed_.IsActive())
        videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe(
            [this](AdPlacement placement) { OnVideoFailed(placement); });
    if (!orientationChanged_.IsActive())
        orientationChanged_ = OrientationDetector::OnOrientationChanged.Subscribe(
            [this](platform::ScreenOrientation orientation) { OrientationChange(orientation); });
    if (setUp_)
        return;
    setUp_ = true;
    FindParts();
    if (const OrientationDetector* detector = OrientationDetector::Existing())
        OrientationChange(detector->currentOrientation);
    SetUp();
    // WriteOfferTexts reads its values only when this delay ends, so anything an opener sets on
    // the window before then still shows in the wording. Ad availability is also asked at that
    // moment.
    Invoke("OnEnableAfterDelay", kAfterDelay, [this] {
        WriteOfferTexts();
        ChooseSkipForm();
    });
}

// The subscriptions capture this window, so they must end with it; otherwise a later notice would
// call into a destroyed object.
void RescueOffer::OnDestroy() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
    orientationChanged_.Reset();
}

void RescueOffer::SetUp() {
    int count = 1;
    // The count lives on the level screen and so outlasts this window. The first window reads 1
    // and takes FirstPrice, the second reads 2 and takes LaterPrice; without a level screen the
    // rescue counts as the first.
    if (Gameplay* screen = Gameplay::Existing())
        count = ++screen->rescueCall();
    rescueCount_ = count;
    const RemoteConfig* config = RemoteConfig::Existing();
    const bool later = count > 1;
    if (config != nullptr)
        coinValue = later ? LaterPrice(*config) : FirstPrice(*config);
    // With a remote count of 2 the first rescue gives 0 hints and the second gives 2; a negative
    // count becomes 0.
    freeHints = later && config != nullptr ? std::max(0, config->rescue_free_hint_count) : 0;
    // The remote price as it is; a negative one would pay the player for the skip.
    if (config != nullptr)
        skipCoinValue = std::max(0, config->level_skip_coin);
    // The order matters: the amounts hook runs after the price and hints are known, and the labels
    // are written from coinValue and skipCoinValue as set above.
    SetUpAmounts();
    WriteLabels();
    ShowOfferDisplay();
}

void RescueOffer::ChooseSkipForm() {
    const AdMobController* ads = AdMobController::Existing();
    const bool video = ads != nullptr && ads->IsAdAvailable();
    const bool group = InTestGroup() && Gameplay::CurrentMode() != GameModes::RegularMode;
    // A group member outside RegularMode skips free when a video is ready, or without one if the
    // terms allow it. Everyone else gets the video form when an ad is available and pays coins
    // when none is.
    if (group && (video || Kind().freeSkipWithoutVideo))
        skipForm = SkipForm::Free;
    else if (video)
        skipForm = SkipForm::Video;
    else
        skipForm = SkipForm::Coins;
    ShowSkipForm();
    const RemoteConfig* config = RemoteConfig::Existing();
    if (!video || config == nullptr)
        return;
    // A video is available here, so the form is Free or Video and never Coins; the two label paths
    // therefore cover every case.
    for (const auto* skip : {&skipObj_P, &skipObj_L})
        if (*skip)
            SkipButtonDesign::Apply(
                config->abtest_rescue_skiplevel_options_ux, *gameObject(), **skip,
                (*skip)->FindChild(skipForm == SkipForm::Free ? "Next/txtSkipLevelCaps"
                                                              : "VideoText/txtSkipLevelCaps"));
}

// The flag is set only if Press took the press. From then on the back key and close do nothing
// until the action finishes or clears the flag on failure.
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

// Leaves isButtonClicked alone: OnCloseButton refuses to run while that flag is set, and sets it
// itself once it goes ahead.
void RescueOffer::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void RescueOffer::OnGetItFreeButton() {
    if (accepted_ || gaveUp_)
        return;
    if (!VideoOffer::Show(Kind().placement)) {
        isButtonClicked = false;
        return;
    }
    // Only a video that shows holds input; offline or without a video the window waits again.
    if (Kind().blockBeforeVideo > 0.0f)
        InputController::DisableInputForDelay(Kind().blockBeforeVideo);
    // Remembers what the video was for, since the ad notices carry only a placement. Without it
    // OnVideoCompleted would ignore the result.
    pendingVideo_ = Purpose::Rescue;
    if (Analytics* analytics = Analytics::Reporter()) {
        analytics->Log_abtest_oldnew_watchvideo_clickEvent();
        analytics->Log_abtest_newrescue_30sec_watchvideo_clickEvent();
    }
}

// Returns true only when the coins were really booked; the spending is recorded after that. A
// balance of 90 against a price of 100 fails with nothing changed, while a balance equal to the
// price is enough.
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
    // The temporary string lives until the condition has been evaluated, which covers the whole
    // call; Charge must not keep the pointer.
    if (!Charge(coinValue, std::string(Kind().spendLocation).c_str())) {
        // Released before the shop opens, so the offer can be closed or tried again when the
        // player returns to it.
        isButtonClicked = false;
        OnAddCoinButton();
        return;
    }
    Accept(false);
}

void RescueOffer::OpenCoinShop() {
    UprightWindow::Open("CoinShopPopup", UprightWindow::LevelLock::Set);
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
    // Set before the stack is touched, so that anything the closing triggers finds the offer
    // already settled.
    accepted_ = true;
    isButtonClicked = true;
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
    // Only the video path can lose its hints. With freeHints at 2 and HintsOnVideo false, a video
    // gives 0 and a coin payment still gives 2.
    const int hints = byVideo && !HintsOnVideo() ? 0 : freeHints;
    if (hints > 0)
        if (UserProfile* profile = UserProfile::Instance()) {
            if (!profile->UpdateTotalHint(hints, HintType::freeHints))
                engine::LogWarning("Rescue") << "the " << hints << " free hints were not booked";
            RaiseHintNotice();
            OnAnyHintStatusUpdate.Raise();
            Gameplay::OnHintStatusUpdate().Raise();
        }
    if (Gameplay* screen = Gameplay::Existing())
        Grant(*screen);
}

// The notice reports videos from any placement, so both the placement and the remembered purpose
// must match before the window reacts.
void RescueOffer::OnVideoCompleted(AdPlacement placement) {
    if (accepted_ || gaveUp_)
        return;
    const bool rescue = placement == Kind().placement && pendingVideo_ == Purpose::Rescue;
    const bool skip = placement == AdPlacement::RescueSkipLevel && pendingVideo_ == Purpose::Skip;
    if (!rescue && !skip)
        return;
    // Cleared at once, so a repeated notice for the same video no longer matches and cannot
    // schedule a second result.
    pendingVideo_ = Purpose::None;
    InputController::DisableInputForDelay(kVideoInputBlock);
    if (rescue) {
        if (engine::Engine* current = engine::Engine::Current())
            current->Settings().SetInt("VideoPlayedInGamePlay", 1);
        // The rescue is granted only after this delay; OnVideoAdCompleted checks accepted_ and
        // gaveUp_ again, because the offer may have been settled meanwhile.
        Invoke("OnVideoAdCompleted", kVideoResultDelay, [this] { OnVideoAdCompleted(); });
        ReportRescueVideo(Kind().videoLocation);
    } else {
        Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this] { RunSkip(0); });
        ReportSkip(true);
    }
}

// A failed video of this window's own makes the buttons usable again; failures for other
// placements or purposes leave its state untouched.
void RescueOffer::OnVideoFailed(AdPlacement placement) {
    const bool mine = (placement == Kind().placement && pendingVideo_ == Purpose::Rescue) ||
                      (placement == AdPlacement::RescueSkipLevel && pendingVideo_ == Purpose::Skip);
    if (!mine)
        return;
    pendingVideo_ = Purpose::None;
    isButtonClicked = false;
}

void RescueOffer::ReportSkip(bool byVideo) const {
    Analytics* analytics = Analytics::Reporter();
    if (analytics == nullptr)
        return;
    analytics->LogLevelDifficultyWatchVideoWithoutGameplay();
    analytics->LogWatchVideoOtherLocationEvent("skipbutton_rescue");
    analytics->LogLevelSkipLocationEvent("rescue");
    if (const auto level = Gameplay::SelectedLevel(); level && level->levelNo > 0)
        analytics->LogLevelSkipEvent(level->levelNo);
    if (byVideo) {
        // Both branches send the same two events; the terms choose only their order.
        if (Kind().rescueSkipReportFirst) {
            analytics->Log_abtest_newrescue_skip_watchvideo_completeEvent();
            analytics->Log_abtest_oldnew_watchvideo_completeEvent();
        } else {
            analytics->Log_abtest_oldnew_watchvideo_completeEvent();
            analytics->Log_abtest_newrescue_skip_watchvideo_completeEvent();
        }
    }
    analytics->LogLevelSkipCurrencyEvent(byVideo ? "video" : "coin");
}

// While an action is under way this returns true and does nothing. Otherwise the offer is given
// up, and false is returned after OnCloseButton has already removed the window.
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
    isButtonClicked = true;
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetInt(std::string(Kind().giveUpKey), 1);
    if (Gameplay* screen = Gameplay::Existing()) {
        // The end starts on the level screen a frame later, once this window is gone, so the
        // result window opens above the level screen.
        const bool won = GiveUpCountsAsWon();
        // The call is scheduled on the level screen and captures no part of this window, which is
        // gone by the time it runs. The outcome is worked out beforehand because it depends on
        // this window's terms.
        screen->Invoke("RescueGiveUp", 0.0, [screen, won] {
            if (won)
                screen->SpawnLevelComplete(true);
            else
                screen->SpawnLevelFailed(false);
        });
    }
    // Off the stack without the back rule: no closed notice, no input block of its own.
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::TakeOff(*stack, *gameObject());
    else
        engine::Object::Destroy(gameObject());
}

// Terms with groupGiveUpWins look at the test group alone. For the others BonusMode counts as won
// for everyone, and NightMode or SpeedMode only for the group: giving up in SpeedMode outside it
// is a failed level.
bool RescueOffer::GiveUpCountsAsWon() const {
    const GameModes mode = Gameplay::CurrentMode();
    const bool group = InTestGroup();
    if (Kind().groupGiveUpWins)
        return group;
    return mode == GameModes::BonusMode ||
           (group && (mode == GameModes::NightMode || mode == GameModes::SpeedMode));
}

bool RescueOffer::SkipAvailable() const {
    // Asked before anything is charged.
    return LevelSkip::CanSkip(LevelSkip::SelectedLevel());
}

// Each form ends in RunSkip: the free one after a delay, the coin one through OnSkipCoinButton,
// and the video one once OnVideoCompleted sees its placement.
void RescueOffer::OnSkipLevelButton() {
    if (accepted_ || gaveUp_)
        return;
    if (!SkipAvailable()) {
        engine::LogWarning("Rescue") << "the level skip is not available";
        isButtonClicked = false;
        return;
    }
    switch (skipForm) {
        case SkipForm::Free:
            // Closed until the completion: a back key in between would close this window and
            // drop the pending skip with the level screen paused beneath.
            InputController::DisableInputForDelay(static_cast<float>(kSkipDelay) + kSkipMargin);
            Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this] { RunSkip(0); });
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
            if (Analytics* analytics = Analytics::Reporter()) {
                analytics->Log_abtest_newrescue_skip_watchvideo_clickEvent();
                analytics->Log_abtest_oldnew_watchvideo_clickEvent();
            }
            return;
    }
}

void RescueOffer::OnSkipCoinButton() {
    if (accepted_ || gaveUp_)
        return;
    if (!SkipAvailable()) {
        isButtonClicked = false;
        return;
    }
    const UserProfile* profile = UserProfile::Instance();
    // This only checks the balance and takes nothing. A shortfall frees the buttons and opens the
    // shop in place of the skip.
    if (profile == nullptr || profile->GetTotalCoin() < skipCoinValue) {
        isButtonClicked = false;
        OpenCoinShop();
        return;
    }
    // The price is taken by the completion itself, where the skip is recorded.
    InputController::DisableInputForDelay(kVideoInputBlock);
    // Copied into the callback, so the completion charges the price that was checked here.
    const int price = skipCoinValue;
    Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this, price] { RunSkip(price); });
    ReportSkip(false);
}

// The price is 0 for the free and video forms, and the checked coin price otherwise.
void RescueOffer::RunSkip(int price) {
    if (accepted_ || gaveUp_)
        return;
    // Set before the completion unwinds the stack, so closing cannot count as giving up. After a
    // success no member is used again, since the window may already be gone; a refusal restores
    // both flags.
    accepted_ = true;
    // The skip of the selected level charges, unwinds the stack and opens what follows.
    if (LevelSkip::CompleteSelectedLevel(price))
        return;
    // The balance fell below the price meanwhile: nothing was taken, the window waits again.
    accepted_ = false;
    isButtonClicked = false;
}

}  // namespace spotdiff
