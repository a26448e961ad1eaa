/*
 * Runs the window shown after a lost level: it fills in the texts, offers a retry, a skip, a duel
 * and the exits, and carries out the chosen one. OnEnable subscribes to video results and runs
 * SetUp once; press handlers then lead to the action methods. Two fields tie these together: done_
 * marks that a way out was taken, and pendingVideo_ records what a requested video pays for.
 * Retries end in Restart, skips in LevelSkip::CompleteSelectedLevel after a short delay, other
 * exits in LeaveToChapters or the duel steps. SetUp must come before a skip press, which relies on
 * the price and face it sets.
 */
#include "results/LevelFailedPopup_New.h"

#include <nlohmann/json.hpp>

#include "ads/AdMobController.h"
#include "ads/AdsAttemptCounter.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PropertyReader.h"
#include "engine/SettingsStore.h"
#include "frame/AdvertsPort.h"
#include "frame/Constants.h"
#include "frame/GameType.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/LevelSkip.h"
#include "results/SkipButtonDesign.h"
#include "results/VideoOffer.h"
#include "results/WindowUnwinding.h"
#include "services/Analytics.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Seconds of closed input after a video result. It outlasts the 0.5 s delay before the retry or
// skip runs, so no other button gets in between.
constexpr float kVideoInputBlock = 2.0f;

// Accepts an unbound element, so a layout that lacks one of the optional parts needs no check at
// the call.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// Null while no engine is current; callers then go without the rescue keys instead of failing.
engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

// The newest level of the game type being played.
int NewestLevelOfGameType(const UserProfile& profile) {
    const UserProfileData* record = profile._UserProfileData.get();
    switch (profile._GameType()) {
        case GameType::FunMode:
            // Without a saved record the newest level counts as 1, so no level from 1 upwards is
            // taken for a replay. The event branch needs no record, because its number sits on the
            // profile itself.
            return record != nullptr ? record->_LastUnlockFunLevel : 1;
        case GameType::SpecialEvent:
            return profile.LastUnlockEventLevel;
        default:
            return record != nullptr ? record->_LastUnlockClassicLevel : 1;
    }
}

}  // namespace

// Ties layout paths to fields and handler names to methods. The strings must match the layout
// exactly, and a renamed method keeps its old handler string unless the layout changes too.
void LevelFailedPopup_New::Bind(engine::Binder& binder) {
    binder.Object("MainContent/btnOrange", btnOrange);
    binder.Object("MainContent/btnGreen", btnGreen);
    binder.Object("MainContent/BtnSkip/skip_icon", skip_icon);
    binder.Object("MainContent/BtnSkip/skip_text", skip_text);
    binder.Object("MainContent/BtnSkip/skip_coin", skip_coin);
    binder.Object("MainContent/btnOrange/btnOrange_Icon", btnOrange_Icon);
    binder.Object("MainContent/btnGreen/btnGreen_Icon", btnGreen_Icon);
    // This label is the price on the coin face. It differs only in case from skipcoinText below,
    // which sits under amazonObj, so the two are easily mixed up.
    binder.Element("MainContent/BtnSkip/skip_coin/skipCoinText", skipCoinText);
    binder.Element("MainContent/btnOrange/Caption/orange_text", orange_text);
    binder.Element("MainContent/btnGreen/Caption/green_text", green_text);
    binder.Element("MainContent/amazonObj/skipcoinText", skipcoinText);
    // The "_Text" captions get the retry wording from SetUp at once, while orange_text and
    // green_text beside them get the seconds line later from onSetText.
    binder.Element("MainContent/btnOrange/Caption/btnOrange_Text", btnOrange_Text);
    binder.Element("MainContent/btnGreen/Caption/btnGreen_Text", btnGreen_Text);
    // This is the root of the skip button and the parent of its faces. Its Button component takes
    // the interactable state, and the design is applied to it.
    binder.Object("MainContent/BtnSkip", skipCoinVideoObj);
    binder.Object("MainContent/BtnSkip/nextObj", nextObj);
    binder.Object("MainContent/commonObj", commonObj);
    binder.Object("MainContent/amazonObj", amazonObj);
    binder.Element("MainContent/LevelFailTital", LevelFailTital);
    binder.Element("MainContent/LevelFailText_P", LevelFailText_P);
    binder.Handler("OnCoinTryAgainButtonPressed", [this] { OnCoinTryAgainButtonPressed(); });
    binder.Handler("OnVideoTryAgainButtonPressed", [this] { OnVideoTryAgainButtonPressed(); });
    binder.Handler("OnTryAgainButtonPressed", [this] { OnTryAgainButtonPressed(); });
    binder.Handler("OnSkipButtonPressed", [this] { OnSkipButtonPressed(); });
    binder.Handler("OnClassicButtonPressed", [this] { OnClassicButtonPressed(); });
    binder.Handler("OnFunModesButtonPressed", [this] { OnFunModesButtonPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnAddCoinButtonPressed", [this] { OnAddCoinButtonPressed(); });
    binder.Handler("OnMultiplayerButtonPressed", [this] { OnMultiplayerButtonPressed(); });
}

void LevelFailedPopup_New::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "LevelFailedPopup_New");
    std::string clip;
    // A missing key leaves the clip as it was, while an empty name clears it and makes the window
    // open without a sound.
    if (reader.String("levelFailedSound", clip))
        levelFailedSound = clip.empty() ? nullptr : std::make_shared<engine::AudioClip>(clip);
    reader.ReportUnknownKeys();
}

void LevelFailedPopup_New::WriteProperties(nlohmann::json& out) const {
    // With no clip the key is left out, rather than written as an empty name.
    if (levelFailedSound)
        out["levelFailedSound"] = levelFailedSound->Name();
}

void LevelFailedPopup_New::OnEnable() {
    // The guards keep a second activation from subscribing twice, which would deliver one video
    // result two times. OnDisable leaves both subscriptions in place, so a result still arrives
    // while the window is hidden.
    if (!videoCompleted_.IsActive())
        videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe(
            [this](AdPlacement placement) { OnVideoCompleted(static_cast<int>(placement)); });
    if (!videoFailed_.IsActive())
        videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe([this](AdPlacement placement) {
            // Forgetting the purpose makes the retry and skip buttons work again after a failed
            // video; otherwise they would keep waiting for a result.
            if (placement == AdPlacement::LevelFailedPopup ||
                placement == AdPlacement::RescueSkipLevel)
                pendingVideo_ = Purpose::None;
        });
    // Set on each activation, before the one-time guard, because OnDisable clears it each time the
    // window is hidden.
    if (Gameplay* screen = Gameplay::Existing())
        screen->isLevelFailed() = true;
    // Coming back from under another window must not replay the sound or report the loss again. A
    // second SetUp would also find the rescue keys already reset and could no longer tell the
    // reason.
    if (setUp_)
        return;
    setUp_ = true;
    if (UIAudioController* player = UIAudioController::Instance())
        player->OnPlayAudioOneShot(levelFailedSound);
    SetUp();
}

// Fills the window once, in an order that matters: isFreeNext comes before skipInteractable, and
// both the price and isFreeNext come before ShowSkipFace, which reads them.
void LevelFailedPopup_New::SetUp() {
    const RemoteConfig* config = RemoteConfig::Existing();
    const UserProfile* profile = UserProfile::Instance();
    const auto level = Gameplay::SelectedLevel();
    const int levelNo = level ? level->levelNo : 0;
    // Only a positive configured price replaces the default: 200 gives 200, while 0 or a negative
    // number leaves 350.
    if (config != nullptr && config->level_skip_coin > 0)
        skipCoinValue = config->level_skip_coin;
    if (skipcoinText)
        skipcoinText->SetText(std::to_string(skipCoinValue));
    Analytics* analytics = Analytics::Reporter();
    // A missing profile counts as a classic loss for the reports only. The duel and free-next
    // checks below require a real profile.
    const GameType gameType = profile != nullptr ? profile->_GameType() : GameType::NormalMode;
    if (analytics != nullptr && gameType == GameType::NormalMode)
        analytics->LogLevelfail(levelNo);
    if (analytics != nullptr && gameType == GameType::NormalMode)
        analytics->SetScreenName("level_fail_classic");
    else if (analytics != nullptr && gameType == GameType::FunMode)
        analytics->SetScreenName("level_fail_funmode");
    LocalizationExtention::setFormattedTextWithID(LevelFailTital.Get(), "txt_levelNoCap",
                                                  TextFormation("###", std::to_string(levelNo)));
    engine::SettingsStore* settings = Settings();
    const GameModes mode = Gameplay::CurrentMode();
    const bool duel = profile != nullptr && profile->_GameType() == GameType::MultiplayerMode;
    // Stays null when no case applies, and the line then keeps the text it has in the layout.
    const char* reason = nullptr;
    // The order is the priority. A loss to the robot reads "txtYouLost" even if a rescue key is
    // still 1, and attempts win over time when both are set.
    if (mode == GameModes::RobotMode || duel)
        reason = "txtYouLost";
    else if (settings != nullptr && settings->GetInt("RescueAttempt", 0) == 1)
        reason = "txtOutOfAttempts";
    else if (settings != nullptr && settings->GetInt("RescueTime", 0) == 1)
        reason = "txt_outOfTimeRun";
    if (reason != nullptr)
        LocalizationExtention::setTextWithID(LevelFailText_P.Get(), reason);
    if (settings != nullptr) {
        // Both keys are reset whichever reason was chosen, so a leftover 1 cannot explain the next
        // loss.
        settings->SetInt("RescueAttempt", 0);
        settings->SetInt("RescueTime", 0);
    }
    // All conditions must hold: a known classic level in chapter 2 or lower, test group 3 and a
    // robot match. In chapter 3 the same loss gets the ordinary video or coin skip.
    isFreeNext = profile != nullptr && profile->_GameType() == GameType::NormalMode && level &&
                 level->chapterNo <= 2 && config != nullptr &&
                 config->abtest_level_difficulty == 3 && mode == GameModes::RobotMode;
    // In this test group a replayed level loses its skip: with newest level 15, a loss on 12
    // disables the button unless the free next applies, while a loss on 15 leaves it enabled.
    if (config != nullptr && config->abtest_episode == 0 && profile != nullptr &&
        levelNo < NewestLevelOfGameType(*profile))
        skipInteractable = isFreeNext;
    if (auto* button =
            skipCoinVideoObj ? skipCoinVideoObj->GetComponent<engine::Button>() : nullptr)
        button->SetInteractable(skipInteractable);
    // The delayed call reads retrySeconds when it runs, so it shows the value assigned just below
    // and not the default 60.
    Invoke("onSetText", Constants::MethodInvokeDelay(), [this] { onSetText(); });
    if (config != nullptr)
        retrySeconds = mode == GameModes::SpeedMode ? config->LevelFailed_SpeedMode_extra_timer
                                                    : config->LevelFailed_extra_timer;
    SetActive(btnOrange, false);
    SetActive(btnGreen, true);
    SetActive(btnOrange_Icon, false);
    SetActive(btnGreen_Icon, false);
    const TextFormation seconds("###", TimeAdditions::AmountText(retrySeconds));
    // Both buttons get the caption although only btnGreen is shown, so either would read correctly
    // if made visible.
    for (engine::Text* caption : {btnOrange_Text.Get(), btnGreen_Text.Get()}) {
        if (caption == nullptr)
            continue;
        // The caption's parent may start inactive in the layout, and the text would then stay
        // hidden even under a visible button.
        if (engine::GameObject* parent = caption->gameObject()->Parent())
            parent->SetActive(true);
        LocalizationExtention::setFormattedTextWithID(caption, "txt_retrywith", seconds);
    }
    ShowSkipFace(config);
    SetActive(commonObj, true);
    SetActive(amazonObj, false);
}

// Picks one face in the order free next, video, coins. The choice is made once during SetUp, and
// OnSkipButton later reads the coin face's active state, so what the player sees is what gets
// charged.
void LevelFailedPopup_New::ShowSkipFace(const RemoteConfig* config) {
    SetActive(skip_icon, false);
    if (isFreeNext) {
        SetActive(skip_text, false);
        SetActive(skip_coin, false);
        SetActive(nextObj, true);
        return;
    }
    SetActive(nextObj, false);
    const AdMobController* ads = AdMobController::Existing();
    // No advert controller counts as no video, which leads to the coin face.
    const bool video = ads != nullptr && ads->IsAdAvailable();
    SetActive(skip_text, video);
    SetActive(skip_coin, !video);
    if (!video) {
        if (skipCoinText)
            skipCoinText->SetText(std::to_string(skipCoinValue));
        return;
    }
    // Only the video face gets this far, so the tested design never touches the coin or free-next
    // face.
    if (config == nullptr || !skipCoinVideoObj)
        return;
    const int variant = config->abtest_levelfailed_skiplevel_options_ux;
    // A layout without skip_text falls back to a child named "Text" on the button itself. The
    // lookup may find nothing, and the caption is passed on as it is.
    engine::GameObject* caption =
        skip_text ? skip_text->FindChild("txtSkipLevelCaps") : skipCoinVideoObj->FindChild("Text");
    SkipButtonDesign::Apply(variant, *gameObject(), *skipCoinVideoObj, caption);
    // The video face keeps its "txtWatchAD" below the face, where the design does not look.
    engine::GameObject* watchAd = skip_text ? skip_text->FindChild("txtWatchAD") : nullptr;
    auto* watchAdText = watchAd != nullptr ? watchAd->GetComponent<engine::Text>() : nullptr;
    // Variant 0 keeps the colour from the layout.
    if (variant != 0 && watchAdText != nullptr)
        watchAdText->SetColor(SkipButtonDesign::kWatchAdCaption);
}

// Rewrites only the seconds lines; the captions with the retry wording were set directly in SetUp.
void LevelFailedPopup_New::onSetText() {
    const TextFormation seconds("###", TimeAdditions::AmountText(retrySeconds));
    for (engine::Text* line : {orange_text.Get(), green_text.Get()})
        if (line != nullptr)
            LocalizationExtention::setFormattedTextWithID(line, tryAgainTextTag, seconds);
}

void LevelFailedPopup_New::Start() {
    Analytics* analytics = Analytics::Reporter();
    const OrientationDetector* detector = OrientationDetector::Existing();
    if (analytics == nullptr)
        return;
    // Without a detector the report says portrait, as it does for any orientation other than the
    // two landscape ones.
    const auto orientation =
        detector != nullptr ? detector->currentOrientation : platform::ScreenOrientation::Portrait;
    const bool landscape = orientation == platform::ScreenOrientation::LandscapeLeft ||
                           orientation == platform::ScreenOrientation::LandscapeRight;
    analytics->LogOrientationEvent(landscape ? "Landscape" : "Portrait");
}

void LevelFailedPopup_New::InterstitialDisplay() {
    const UserProfile* profile = UserProfile::Instance();
    const auto level = Gameplay::SelectedLevel();
    // Despite its name this is a yes or no: a profile exists and plays classic or fun mode. The
    // next condition relies on it before using the profile pointer. Event levels, duels and other
    // types ask for no interstitial.
    const bool gameType = profile != nullptr && (profile->_GameType() == GameType::NormalMode ||
                                                 profile->_GameType() == GameType::FunMode);
    // A lost level that is no longer known is passed as -1.
    if (gameType && profile->isInternetAvailable())
        Port<AdvertsPort>().ShowInterstitialAfterLoss(level ? level->levelNo : -1);
}

void LevelFailedPopup_New::OnDisable() {
    // Only a started retry video sets videoWatched. A skip video, a coin retry and a plain close
    // all count as an attempt.
    if (!videoWatched)
        ++AdsAttemptCounter::currentAttemptCount();
    InterstitialDisplay();
    if (Gameplay* screen = Gameplay::Existing())
        screen->isLevelFailed() = false;
}

// The "Pressed" methods are the layout's entry points and pass through ButtonPattern::Press; the
// method without that ending holds the action and does its own checks, so it can also be called
// directly.
void LevelFailedPopup_New::OnCoinTryAgainButtonPressed() {
    ButtonPattern::Press(*this, "OnCoinTryAgainButton", [this] { OnCoinTryAgainButton(); });
}
void LevelFailedPopup_New::OnVideoTryAgainButtonPressed() {
    ButtonPattern::Press(*this, "OnVideoTryAgainButton", [this] { OnVideoTryAgainButton(); });
}
void LevelFailedPopup_New::OnTryAgainButtonPressed() {
    ButtonPattern::Press(*this, "OnTryAgainButton", [this] { OnTryAgainButton(); });
}
void LevelFailedPopup_New::OnSkipButtonPressed() {
    ButtonPattern::Press(*this, "OnSkipButton", [this] { OnSkipButton(); });
}
void LevelFailedPopup_New::OnClassicButtonPressed() {
    ButtonPattern::Press(*this, "OnClassicButton", [this] { OnClassicButton(); });
}
void LevelFailedPopup_New::OnFunModesButtonPressed() {
    ButtonPattern::Press(*this, "OnFunModesButton", [this] { OnFunModesButton(); });
}
void LevelFailedPopup_New::OnCloseButtonPressed() {
    // Closing passes its own pattern instead of the default one.
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}
void LevelFailedPopup_New::OnAddCoinButtonPressed() {
    ButtonPattern::Press(*this, "OnAddCoinButton", [this] { OnAddCoinButton(); });
}

// Does not use ButtonPattern::Press, so it tests and blocks input itself. The duel runs in timed
// steps: connect, unwind the windows, then search for an opponent.
void LevelFailedPopup_New::OnMultiplayerButtonPressed() {
    if (!InputController::canInput() || done_)
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    const UserProfile* profile = UserProfile::Instance();
    // Checked before done_ is set, so after the connection popup the window is still usable and
    // the duel can be tried again.
    if (profile == nullptr || !profile->isInternetAvailable()) {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen("ConnectionLostPopup", false, true);
        return;
    }
    // Turns off the retry, skip and exit actions for good and makes a video result that arrives
    // later count for nothing.
    done_ = true;
    // The whole routine blocks input, so no window can open between its steps.
    InputController::DisableInputForDelay(static_cast<float>(kDuelConnectDelay + kDuelUnwindDelay) +
                                          0.1f);
    // The second timer starts inside the first, so the delays add up: connect at 0.3 s, unwind and
    // search at 0.8 s, with input closed until 0.9 s.
    Invoke("OnMultiplayerButton", kDuelConnectDelay, [this] {
        Port<DuelPort>().ConnectDuel();
        Invoke("OnMultiplayerButtonUnwind", kDuelUnwindDelay, [] {
            StackManager* stack = StackManager::Instance();
            if (stack == nullptr)
                return;
            engine::Ref<engine::GameObject> last;
            WindowUnwinding::ToHomeWindow(*stack, last);
            Port<DuelPort>().FindOpponent();
        });
    });
}

// Leaves done_ alone, so the player can return from the shop and still choose a retry or skip.
void LevelFailedPopup_New::OpenCoinShop() {
    if (Gameplay* screen = Gameplay::Existing())
        screen->isOrientationLock() = true;
    if (StackManager* stack = StackManager::Instance())
        stack->SpawnUIScreen("CoinShopPopup", false, true);
}

void LevelFailedPopup_New::OnAddCoinButton() {
    OpenCoinShop();
}

void LevelFailedPopup_New::OnCoinTryAgainButton() {
    // While a video is pending its result may already pay for the retry, so no coins are taken
    // then.
    if (done_ || pendingVideo_ != Purpose::None)
        return;
    UserProfile* profile = UserProfile::Instance();
    // The order of the tests matters: the charge is tried only when the balance covers it. With a
    // price of 250, a balance of 249 goes to the shop untouched, and a refused charge ends there
    // too.
    if (profile == nullptr || profile->GetTotalCoin() < videoCoinValue ||
        !profile->UpdateTotalCoin(-videoCoinValue, CoinType::spentCoins)) {
        OpenCoinShop();
        return;
    }
    // Set before the delay, so a second press while the timer runs cannot charge again.
    done_ = true;
    profile->OnSpentCoinUpdate(kRetrySpendLocation, videoCoinValue);
    // Calls Restart directly although the timer carries the name of OnVideoAdCompleted: that
    // method returns at once when done_ is set, and the paid retry would be lost.
    Invoke("OnVideoAdCompleted", Constants::MethodInvokeDelay(), [this] { Restart(true); });
}

void LevelFailedPopup_New::OnVideoTryAgainButton() {
    if (done_ || pendingVideo_ != Purpose::None)
        return;
    // State changes only if a video was really offered. After a refusal nothing is pending and the
    // buttons keep working.
    if (VideoOffer::Show(AdPlacement::LevelFailedPopup)) {
        pendingVideo_ = Purpose::Retry;
        // Set on the request, not on completion, and not taken back if the video fails.
        videoWatched = true;
        if (Analytics* analytics = Analytics::Reporter()) {
            analytics->Log_abtest_levelfail_retry_watchvideo_clickEvent();
            analytics->Log_abtest_oldnew_watchvideo_clickEvent();
        }
    }
}

// Runs after the delay that follows a finished retry video. If another way out was taken
// meanwhile, that one stands and no second restart follows.
void LevelFailedPopup_New::OnVideoAdCompleted() {
    if (done_)
        return;
    done_ = true;
    Restart(true);
}

// Does not wait for a pending video. Once done_ is set, OnVideoCompleted drops a late result.
void LevelFailedPopup_New::OnTryAgainButton() {
    if (done_)
        return;
    done_ = true;
    Restart(false);
}

// Shared end of both kinds of retry. The flag tells the level screen whether to add the time, so
// it has to be set before PlayLevel.
void LevelFailedPopup_New::Restart(bool withAddedTime) {
    StackManager* stack = StackManager::Instance();
    UserProfile* profile = UserProfile::Instance();
    const auto level = Gameplay::SelectedLevel();
    if (stack == nullptr || profile == nullptr || !level) {
        engine::LogWarning("LevelFailed") << "no level to play again";
        return;
    }
    // Type and mode are read before the windows unwind, so the replay uses those of the lost run
    // whatever the unwinding changes.
    const GameType gameType = profile->_GameType();
    const GameModes mode = Gameplay::CurrentMode();
    Constants::isRetryTimeAdd() = withAddedTime;
    WindowUnwinding::ToLevelScreen(*stack);
    if (LevelSelection::PlayLevel(level, gameType, mode) == nullptr) {
        // Cleared because no level started to use it; left set, it could give added time to a
        // later level. The episode list opens so the player does not end up without a level.
        Constants::isRetryTimeAdd() = false;
        stack->SpawnUIScreen("Episodes", false, true);
    }
}

void LevelFailedPopup_New::OnVideoCompleted(int placement) {
    if (done_)
        return;
    const auto which = static_cast<AdPlacement>(placement);
    // Both offers use the same placement, so the placement alone cannot tell them apart;
    // pendingVideo_ decides. A LevelFailedPopup result with nothing pending matches neither and is
    // ignored.
    const bool retry = pendingVideo_ == Purpose::Retry && which == AdPlacement::LevelFailedPopup;
    const bool skip = pendingVideo_ == Purpose::Skip && which == AdPlacement::LevelFailedPopup;
    if (!retry && !skip)
        return;
    // Cleared before anything is scheduled, so a repeated notice for the same video grants nothing
    // more.
    pendingVideo_ = Purpose::None;
    InputController::DisableInputForDelay(kVideoInputBlock);
    if (Analytics* analytics = Analytics::Reporter()) {
        if (retry)
            analytics->Log_abtest_levelfail_retry_watchvideo_completeEvent();
        else
            analytics->Log_abtest_levelfail_skip_watchvideo_completeEvent();
        analytics->Log_abtest_oldnew_watchvideo_completeEvent();
        analytics->LogLevelDifficultyWatchVideoWithoutGameplay();
    }
    if (retry) {
        Invoke("OnVideoAdCompleted", kVideoResultDelay, [this] { OnVideoAdCompleted(); });
        return;
    }
    Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this] {
        // Unlike the coin and free skips, done_ is not set when this timer starts, so it is tested
        // again here: another exit taken within the half second wins.
        if (done_)
            return;
        done_ = true;
        LevelSkip::CompleteSelectedLevel();
    });
}

// Sends a press to one of three payments: free next, coins or a video. The availability check
// comes first, so a level that cannot be skipped costs neither coins nor a video.
void LevelFailedPopup_New::OnSkipButton() {
    // While a video's result is owed, no other offer starts: the result decides.
    if (done_ || !skipInteractable || pendingVideo_ != Purpose::None)
        return;
    if (!SkipAvailable()) {
        engine::LogWarning("LevelFailed") << "the level skip is not available";
        return;
    }
    if (isFreeNext) {
        // Set at once because completion waits for kSkipDelay, and a second press would otherwise
        // schedule it twice.
        done_ = true;
        Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay,
               [] { LevelSkip::CompleteSelectedLevel(); });
        return;
    }
    // The face on show decides how the skip is paid; a window without faces asks the adverts.
    const AdMobController* ads = AdMobController::Existing();
    // With a bound skip_coin its active state decides, even if a video has become ready since the
    // window opened. Without one, the coin way is taken when there is no advert controller or no
    // ready advert.
    const bool coinFace =
        skip_coin ? skip_coin->ActiveSelf() : ads == nullptr || !ads->IsAdAvailable();
    if (coinFace) {
        OnSkipCoinButton();
        return;
    }
    if (!VideoOffer::Show(AdPlacement::LevelFailedPopup))
        return;
    // Marks the coming result as a skip. videoWatched stays untouched, since it belongs to the
    // retry video.
    pendingVideo_ = Purpose::Skip;
    if (Analytics* analytics = Analytics::Reporter()) {
        analytics->Log_abtest_levelfail_skip_watchvideo_clickEvent();
        analytics->Log_abtest_oldnew_watchvideo_clickEvent();
    }
}

bool LevelFailedPopup_New::SkipAvailable() {
    // Asked before anything is charged.
    return LevelSkip::CanSkip(LevelSkip::SelectedLevel());
}

void LevelFailedPopup_New::OnSkipCoinButton() {
    // Repeats the guards of OnSkipButton because this method is public and can be called without
    // it.
    if (done_ || !SkipAvailable() || pendingVideo_ != Purpose::None)
        return;
    UserProfile* profile = UserProfile::Instance();
    // Works like the coin retry, with skipCoinValue as the price: too small a balance or a refused
    // charge opens the shop and leaves done_ false, so the skip can be tried again.
    if (profile == nullptr || profile->GetTotalCoin() < skipCoinValue ||
        !profile->UpdateTotalCoin(-skipCoinValue, CoinType::spentCoins)) {
        OpenCoinShop();
        return;
    }
    done_ = true;
    Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay,
           [] { LevelSkip::CompleteSelectedLevel(); });
}

// Goes back two steps on the window stack. The home flag is set first, so it is already in place
// when the stack handles the back steps.
void LevelFailedPopup_New::LeaveToChapters() {
    StackManager* stack = StackManager::Instance();
    // Without a stack nothing is marked as done, and the window stays usable.
    if (stack == nullptr)
        return;
    done_ = true;
    if (Gameplay* screen = Gameplay::Existing())
        screen->isHomeButtonPressed() = true;
    stack->OnBackButtonPressed(true);
    stack->OnBackButtonPressed(true);
}

void LevelFailedPopup_New::OnClassicButton() {
    if (done_)
        return;
    // The type is switched before leaving, so it is already in force when the windows underneath
    // come back.
    LevelSelection::SetGameType(GameType::NormalMode);
    LeaveToChapters();
}

void LevelFailedPopup_New::OnFunModesButton() {
    if (done_)
        return;
    LevelSelection::SetGameType(GameType::FunMode);
    LeaveToChapters();
}

// Unlike the classic and fun-mode exits, closing keeps the current game type.
void LevelFailedPopup_New::OnCloseButton() {
    if (done_)
        return;
    LeaveToChapters();
}

}  // namespace spotdiff
