/*
 * Decides after window changes whether the banner should be visible, and records the answer in
 * isBannerShowing. Each notice overwrites the remembered window and restarts changeAdStatus, so a
 * burst of notices leads to one decision, made after the last of them. The coroutine takes the
 * remembered window, clears it and ends in HideBanner or ShowBanner.
 */
#include "ads/AdMobController_Banner.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Used for two waits: after the latest window notice, and after the chapter screen has been laid
// out for the banner.
constexpr double kSettleSeconds = 0.5;
constexpr const char* kChapterScreen = "Episodes";
constexpr const char* kLevelScreen = "Gameplay";

// With no detector the screen counts as not landscape, so orientation alone does not hide the
// banner.
bool IsLandscape() {
    const OrientationDetector* detector = OrientationDetector::Existing();
    if (detector == nullptr)
        return false;
    return detector->currentOrientation == platform::ScreenOrientation::LandscapeLeft ||
           detector->currentOrientation == platform::ScreenOrientation::LandscapeRight;
}

// A missing profile counts as offline, which keeps the banner hidden.
bool IsOnline() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

// Empty when there is no stack or no window on it; an empty name matches none of the screens that
// hide the banner.
std::string TopWindowName() {
    const StackManager* stack = StackManager::Instance();
    const engine::GameObject* top = stack != nullptr ? stack->PeekScreen() : nullptr;
    return top != nullptr ? top->Name() : std::string();
}

void LayOutChapterScreen(bool bannerShowing) {
    Port<ChapterScreenPort>().LayOutAroundBanner(bannerShowing);
}

}  // namespace

// The list is built on the first call and lives for the run, so the returned reference stays
// valid. Case matters: "customizeHelp" begins with a small letter.
const std::vector<std::string>& AdMobController_Banner::screensForHideAd() {
    static const std::vector<std::string> names{"PersonalizeDataDeleteInfo",
                                                "PersonalizeDataDeleteRequest",
                                                "GiftBarRewardPopup",
                                                "PersonalizeOfferAccept",
                                                "PowerPurchasePopup",
                                                "GDPRPopup",
                                                "CoinShopPopup",
                                                "SpeedTimerRoundPopup",
                                                "SettingsPopup",
                                                "CustomizeShopPopup",
                                                "CustomizationHelp",
                                                "FunModeHelp",
                                                "FunModeHelp_Special",
                                                "HelpMultiplayer",
                                                "HelpPopup",
                                                "HelpTapToSelect",
                                                "HintHelp",
                                                "customizeHelp",
                                                "NightModeHelp",
                                                "WinnerScreen",
                                                "opponentFindScreen",
                                                "MoreGamesMainMenu",
                                                "LevelCompletedPopup_RobotMode",
                                                "AchievementScreen",
                                                "ComboPowerHelp"};
    return names;
}

AdMobController_Banner::AdMobController_Banner() {
    ListenWhileEnabled(StackManager::OnScreenStatusChangedEvent,
                       [this](bool isSpawned, const std::string& screenName) {
                           OnScreenStatusChanged(isSpawned, screenName);
                       });
}

void AdMobController_Banner::Awake() {
    BecomeCurrent(this);
}

void AdMobController_Banner::OnScreenStatusChanged(bool isSpawned, const std::string& screenName) {
    if (!isBannerInitialized)
        return;
    lastScreenIsSpawned = isSpawned;
    lastScreenName = screenName;
    // Without the stop, the older update would wake first, decide too early for the new window and
    // clear its name, leaving the newer update nothing to work on.
    StopCoroutine("changeAdStatus");
    StartCoroutine("changeAdStatus", changeAdStatus());
}

engine::Routine AdMobController_Banner::changeAdStatus() {
    co_await engine::WaitForSeconds(kSettleSeconds);
    if (lastScreenName.empty())
        co_return;
    // An opened window decides for itself; after a closing, the window now on top does. If
    // "HelpPopup" closes over "Gameplay", the name is "Gameplay" and the banner stays hidden. The
    // stack is read after the wait, not when the notice came.
    const std::string current = lastScreenIsSpawned ? lastScreenName : TopWindowName();
    lastScreenName.clear();
    const std::vector<std::string>& hidden = screensForHideAd();
    const bool hiddenHere = std::find(hidden.begin(), hidden.end(), current) != hidden.end();
    if (IsLandscape() || hiddenHere || !IsOnline() || !isBannerDownloaded ||
        current == kLevelScreen) {
        HideBanner();
        if (current == kChapterScreen)
            LayOutChapterScreen(false);
        co_return;
    }
    if (current == kChapterScreen) {
        LayOutChapterScreen(true);
        // A notice during this wait stops the coroutine, so the banner does not appear for a
        // window that is no longer current.
        co_await engine::WaitForSeconds(kSettleSeconds);
    }
    ShowBanner();
}

void AdMobController_Banner::ShowBanner() {
    // The connection may have dropped during the chapter screen's wait. Clearing the loaded mark
    // keeps later updates hiding the banner until the mark is set again, even once back online.
    if (!IsOnline()) {
        isBannerDownloaded = false;
        HideBanner();
        return;
    }
    if (isBannerDownloaded)
        isBannerShowing = true;
    else
        HideBanner();
}

void AdMobController_Banner::HideBanner() {
    // The loaded mark is left alone, so a later update can show the same banner again.
    isBannerShowing = false;
}

}  // namespace spotdiff
