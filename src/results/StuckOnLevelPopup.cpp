/*
 * Sells a skip of one level for a rewarded video or for coins. Button handlers pass through
 * ButtonPattern::Press to the matching action; the coin action completes the skip in the same
 * call, while the video action only asks for a video and the completed notice carries on later.
 * Both routes meet in CanCompleteNow, which must pass first, and then CompleteSkip, which reports
 * and records. The flags done_ and videoAsked_ tie the routes together, so one offer cannot be
 * paid for twice. The source is worked out from fromSpawnThisScreen at each use, so the opener has
 * to set the tag and the target before a button works.
 */
#include "results/StuckOnLevelPopup.h"

#include <algorithm>

#include "ads/AdMobController.h"
#include "chapters/Episodes.h"
#include "engine/Log.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/UprightWindow.h"
#include "results/VideoOffer.h"
#include "services/Analytics.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

StuckOnLevelPopup* StuckOnLevelPopup::OpenFromChapterScreen(int levelNo) {
    StackManager* stack = StackManager::Instance();
    const UserProfile* profile = UserProfile::Instance();
    if (stack == nullptr || profile == nullptr)
        return nullptr;
    // Resolved before the window is spawned, so an unknown level leaves the window stack
    // untouched.
    LevelSkip::Target target = LevelSkip::LevelOf(levelNo, profile->_GameType());
    if (!target.level) {
        engine::LogWarning("SkipOffer") << "no level " << levelNo << " to offer a skip for";
        return nullptr;
    }
    engine::GameObject* window = stack->SpawnUIScreen(kWindowName, false, true);
    auto* offer = window != nullptr ? window->GetComponent<StuckOnLevelPopup>() : nullptr;
    if (offer == nullptr) {
        engine::LogWarning("SkipOffer") << "the skip offer could not be opened";
        return nullptr;
    }
    // OnEnable reads neither the tag nor the target, so setting them after the spawn is early
    // enough.
    offer->fromSpawnThisScreen = "Episode";
    offer->target = std::move(target);
    return offer;
}

void StuckOnLevelPopup::Bind(engine::Binder& binder) {
    binder.Element("MainContent/BtnCoin/Price", coinText);
    binder.Object("MainContent/BtnVideo", videoButton);
    binder.Handler("OnSkipVideoButtonPressed", [this] { OnSkipVideoButtonPressed(); });
    binder.Handler("OnSkipCoinButtonPressed", [this] { OnSkipCoinButtonPressed(); });
    binder.Handler("OnAddCoinButtonPressed", [this] { OnAddCoinButtonPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

void StuckOnLevelPopup::OnEnable() {
    // A subscription still active is kept, so a repeated enable does not join the notice again.
    if (!videoCompleted_.IsActive())
        videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe(
            [this](AdPlacement placement) { AdMobAds_OnAdVideoCompleted(placement); });
    if (!videoFailed_.IsActive())
        videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe(
            [this](AdPlacement placement) { AdMobAds_OnAdVideoFailed(placement); });
    // Without a config coinValue keeps its earlier value, 350 at first. A remote price of -50
    // becomes 0.
    const RemoteConfig* config = RemoteConfig::Existing();
    // The remote price as it is; a negative one would pay the player for the skip.
    if (config != nullptr)
        coinValue = std::max(0, config->level_skip_coin);
    if (coinText)
        coinText->SetText(std::to_string(coinValue));
}

void StuckOnLevelPopup::OnDisable() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
    Gameplay* screen = Gameplay::Existing();
    // Only a lock recorded on the level screen is freed here, such as the one UprightWindow::Open
    // sets when the coin action opens the shop with LevelLock::Set.
    if (screen != nullptr && screen->isOrientationLock()) {
        screen->isOrientationLock() = false;
        if (OrientationDetector* detector = OrientationDetector::Existing())
            detector->UnlockOrientation(true, 0.0f);
    }
}

// The notice callbacks capture this, so neither subscription may outlive the window.
void StuckOnLevelPopup::OnDestroy() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
}

void StuckOnLevelPopup::OnSkipVideoButtonPressed() {
    ButtonPattern::Press(*this, "OnSkipVideoButton", [this] { OnSkipVideoButton(); });
}
void StuckOnLevelPopup::OnSkipCoinButtonPressed() {
    ButtonPattern::Press(*this, "OnSkipCoinButton", [this] { OnSkipCoinButton(); });
}
void StuckOnLevelPopup::OnAddCoinButtonPressed() {
    ButtonPattern::Press(*this, "OnAddCoinButton", [this] { OnAddCoinButton(); });
}
void StuckOnLevelPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

// Matches by substring and the first hit wins: a tag holding both "Rescue" and "Episode" counts as
// Rescue. An empty or unknown tag gives None, which blocks both kinds of skip.
StuckOnLevelPopup::Source StuckOnLevelPopup::SourceOfTag() const {
    if (fromSpawnThisScreen.find("Rescue") != std::string::npos)
        return Source::Rescue;
    if (fromSpawnThisScreen.find("Episode") != std::string::npos)
        return Source::Episode;
    if (fromSpawnThisScreen.find("LevelFail") != std::string::npos)
        return Source::LevelFail;
    return Source::None;
}

// Episode and None share the default placement. That does not let None skip anything, because the
// video action and CanCompleteNow both reject it.
AdPlacement StuckOnLevelPopup::PlacementOf(Source source) {
    switch (source) {
        case Source::Rescue:
            return AdPlacement::RescueSkipLevel;
        case Source::LevelFail:
            return AdPlacement::LevelFailedPopup;
        default:
            return AdPlacement::EpisodeVideoReward;
    }
}

bool StuckOnLevelPopup::CanCompleteNow(Source source) const {
    if (done_ || source == Source::None || !LevelSkip::CanSkip(target))
        return false;
    if (source == Source::Episode && Episodes::Instance() == nullptr)
        return false;
    // The offer must be the top window: a video that ends while another window covers it does not
    // skip the level.
    const StackManager* stack = StackManager::Instance();
    return stack != nullptr && stack->PeekScreen() == gameObject();
}

void StuckOnLevelPopup::OnSkipVideoButton() {
    const Source source = SourceOfTag();
    if (done_ || videoAsked_ || source == Source::None)
        return;
    if (source != Source::Episode) {
        if (Analytics* analytics = Analytics::Reporter())
            analytics->Log_abtest_oldnew_watchvideo_clickEvent();
    }
    // When no video is shown, videoAsked_ stays false and both skip buttons remain usable.
    if (!VideoOffer::Show(PlacementOf(source)))
        return;
    onVideoBtnPress = true;
    videoAsked_ = true;
}

void StuckOnLevelPopup::OnSkipCoinButton() {
    const Source source = SourceOfTag();
    UserProfile* profile = UserProfile::Instance();
    // A video under way blocks the coin route too; otherwise the player could pay coins for a
    // level the video is about to skip.
    if (done_ || videoAsked_ || profile == nullptr)
        return;
    // A balance equal to the price is enough: with a price of 350, 350 coins go on to the skip and
    // 349 open the shop.
    if (profile->GetTotalCoin() < coinValue) {
        UprightWindow::Open("CoinShopPopup", UprightWindow::LevelLock::Set);
        return;
    }
    // The conditions first: coins are taken only for a skip that will run.
    if (!CanCompleteNow(source))
        return;
    onVideoBtnPress = false;
    CompleteSkip(source, false, coinValue);
}

void StuckOnLevelPopup::OnAddCoinButton() {
    UprightWindow::Open("CoinShopPopup", UprightWindow::LevelLock::Leave);
}

void StuckOnLevelPopup::OnCloseButton() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void StuckOnLevelPopup::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
    const Source source = SourceOfTag();
    // The placement alone is not enough, since another window may ask for a video at the same one;
    // videoAsked_ says that this offer is waiting.
    if (!videoAsked_ || placement != PlacementOf(source))
        return;
    // Cleared before the check, so a refused completion does not leave the buttons blocked.
    videoAsked_ = false;
    if (!CanCompleteNow(source)) {
        engine::LogWarning("SkipOffer") << "a skip video ended while the offer cannot skip";
        return;
    }
    CompleteSkip(source, true, 0);
}

// A failure at this offer's placement makes both skip buttons work again; done_ is not touched.
void StuckOnLevelPopup::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
    if (placement == PlacementOf(SourceOfTag()))
        videoAsked_ = false;
}

void StuckOnLevelPopup::CompleteSkip(Source source, bool byVideo, int price) {
    // Set before any work, so further presses and notices are refused while the skip runs,
    // including the delayed one below. It is taken back only when LevelSkip::Complete fails, which
    // lets the player try again.
    done_ = true;
    Report(source, byVideo);
    if (source == Source::Episode) {
        InputController::DisableInputForDelay(kEpisodeSkipBlock);
        // The price is handed on rather than deducted here. A failure returns before the chapter
        // screen is told and before the success notice opens.
        if (!LevelSkip::Complete(target, LevelSkip::kFromChapterScreen, price)) {
            done_ = false;
            return;
        }
        if (Episodes* screen = Episodes::Instance())
            screen->OnVideoAdCompletedEpisodeSkipLevel(target.level->levelNo,
                                                       target.gameType == GameType::SpecialEvent);
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen("SuccessFullySkipLevelPopup", false, true);
        return;
    }
    // Input is blocked for 2 s, longer than the 0.5 s delay, so the block covers the whole wait
    // before the skip runs.
    InputController::DisableInputForDelay(kLevelSkipBlock);
    // The delayed call works on its own copy of the target, so a later change to the member cannot
    // alter which level is skipped.
    const LevelSkip::Target skipped = target;
    Invoke("OnVideoAdCompletedRescueSkipLevel", kSkipDelay, [this, skipped, price] {
        if (!LevelSkip::Complete(skipped, LevelSkip::kFromLevelWindow, price))
            done_ = false;
    });
}

void StuckOnLevelPopup::Report(Source source, bool byVideo) const {
    Analytics* analytics = Analytics::Reporter();
    if (analytics == nullptr)
        return;
    analytics->LogLevelDifficultyWatchVideoWithoutGameplay();
    // Pairs with the click event in OnSkipVideoButton, which likewise leaves out Episode; a coin
    // skip sends neither.
    if (source != Source::Episode && byVideo)
        analytics->Log_abtest_oldnew_watchvideo_completeEvent();
    // The last branch stands for LevelFail. None would land there too, but CanCompleteNow has
    // refused it before a report is made.
    const char* video = source == Source::Episode  ? "skipbutton_episode"
                        : source == Source::Rescue ? "skipbutton_rescue"
                                                   : "skipbutton_levelfail";
    const char* location = source == Source::Episode  ? "episode"
                           : source == Source::Rescue ? "rescue"
                                                      : "levelfail";
    // Both locations are sent for coin skips as well; the currency event at the end tells the two
    // payments apart.
    analytics->LogWatchVideoOtherLocationEvent(video);
    analytics->LogLevelSkipLocationEvent(location);
    if (target.level && target.level->levelNo > 0)
        analytics->LogLevelSkipEvent(target.level->levelNo);
    analytics->LogLevelSkipCurrencyEvent(byVideo ? "video" : "coin");
}

}  // namespace spotdiff
