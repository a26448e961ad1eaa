/*
 * Turns port calls from the frame and the profile into calls on the home screen, level screen,
 * adverts, services, cloud, duel search and star reward. The answer classes hold no fields: those
 * that need a live object look it up again on every call, so it may come and go without new
 * wiring. WhenPresent drops a call whose object is missing and WhenPresentOr gives a fallback
 * instead, while event subscriptions and a few others go straight to static members. WireFrame and
 * WireProfile at the end bind each answer to its port.
 */
#include "game/LowerFolderAnswers.h"

#include <utility>

#include "ads/AdMobController.h"
#include "ads/AdsAttemptCounter.h"
#include "ads/AdsManager.h"
#include "ads/MoreGamesMainMenu.h"
#include "ads/StaticBannerAdsController.h"
#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "duel/opponentFindScreen.h"
#include "engine/Engine.h"
#include "frame/Ports.h"
#include "game/WhenPresent.h"
#include "game/WiringParts.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "play/LevelScreenBack.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "results/StarReward.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/InAppUpdateController.h"

namespace spotdiff {

using Quillmoor::Controllers::BackRule;
using Quillmoor::Controllers::StackManager;

// --- HomeScreenAnswer ---

void HomeScreenAnswer::LookForNextPopup() {
    WhenPresent(MainMenu::Existing(), [](MainMenu& home) { home.CheckForOtherPopups(); });
}

// The result tells only whether a home screen was there to take the call, not whether the mode
// opened. A type other than FunMode takes the classic branch.
bool HomeScreenAnswer::EnterMode(GameType type) {
    return WhenPresentOr(MainMenu::Existing(), false, [type](MainMenu& home) {
        if (type == GameType::FunMode)
            home.OnFunModeCallingFromDownload();
        else
            home.OnClassicModeCallingFromDownload();
        return true;
    });
}

void HomeScreenAnswer::SetFunmodeButtonLock() {
    WhenPresent(MainMenu::Existing(), [](MainMenu& home) { home.SetFunmodeButtonLock(); });
}

// --- PlayerRecordAnswer ---

std::optional<GameType> PlayerRecordAnswer::CurrentGameType() {
    // An empty optional stands for a missing profile controller, so a caller can tell that case
    // from a real game type.
    return WhenPresentOr(UserProfile::Instance(), std::optional<GameType>(),
                         [](UserProfile& profile) { return profile._GameType(); });
}

void PlayerRecordAnswer::SetGameType(GameType type) {
    // The choice is set only while there is a profile controller, as the port's contract says.
    WhenPresent(UserProfile::Instance(),
                [type](UserProfile& /*profile*/) { LevelSelection::SetGameType(type); });
}

const engine::GameObject* PlayerRecordAnswer::MainCanvas() {
    // WhenPresentOr deduces its result type from the fallback, so the null is cast to the canvas
    // pointer type; a bare nullptr would deduce std::nullptr_t and not compile.
    return WhenPresentOr(UserProfile::Instance(), static_cast<const engine::GameObject*>(nullptr),
                         [](UserProfile& profile) { return profile.MainCanvas.Get(); });
}

engine::Subscription PlayerRecordAnswer::JoinBalances(
    std::function<void(GameDataType, int)> listener) {
    // The event is a static member, so a listener can join before a profile controller exists. The
    // subscription goes to the caller and nothing is kept here.
    return UserProfile::OnGameDataUpdatedEvent.Subscribe(std::move(listener));
}

std::optional<int> PlayerRecordAnswer::CoinTotal() {
    // Two cases give no total: no controller, and a controller without a record. Both return an
    // empty optional, which stays distinct from a real total of 0. The lambda spells out its
    // return type because its two returns would otherwise deduce different types.
    return WhenPresentOr(UserProfile::Instance(), std::optional<int>(),
                         [](UserProfile& profile) -> std::optional<int> {
                             if (!profile._UserProfileData)
                                 return std::nullopt;
                             return profile.GetTotalCoin();
                         });
}

// --- LevelScreenAnswer ---

void LevelScreenAnswer::OrientationChanged(platform::ScreenOrientation turned) {
    WhenPresent(Gameplay::Existing(),
                [turned](Gameplay& screen) { screen.onOrientationChanged(turned); });
}

// Music back on during a level: the level screen starts its own tune, never the menu's.
bool LevelScreenAnswer::PlayLevelTune() {
    // True means that a level screen exists and was told to set its sound, so the caller can leave
    // its own tune off; false means there was no level screen to ask.
    return WhenPresentOr(Gameplay::Existing(), false, [](Gameplay& screen) {
        screen.SetSoundReletedMode();
        return true;
    });
}

// The level screen's cases of the back rule: pausing a running level, closing an ended one and
// unwinding the result windows.
bool LevelScreenAnswer::CloseOwnedWindow(StackManager& stack, engine::GameObject& window,
                                         BackRule::Closing& closing) {
    // The closing is passed on by reference, so what the level screen's rule writes into it
    // reaches the caller together with the result.
    return LevelScreenBack::Close(stack, window, closing);
}

// --- AdvertsAnswer ---

void AdvertsAnswer::IconScaleChanged() {
    WhenPresent(MoreGamesMainMenu::Existing(),
                [](MoreGamesMainMenu& screen) { screen.AdjestPaggingLandScapeOriChg(); });
}

void AdvertsAnswer::PauseBanner(bool paused) {
    // A pause that comes while there is no banner controller is dropped; this answer stores
    // nothing for a controller created afterwards.
    WhenPresent(StaticBannerAdsController::Existing(), [paused](StaticBannerAdsController& banner) {
        if (paused)
            banner.TemporaryDisableAds();
        else
            banner.TemporaryEnableAds();
    });
}

void AdvertsAnswer::SetAdFrequency(const std::string& frequency, const std::string& types) {
    // Capturing the strings by reference is enough, because WhenPresent runs the action before it
    // returns and keeps no copy of it.
    WhenPresent(AdsManager::Instance(),
                [&](AdsManager& pacing) { pacing.setAdFrequency(frequency, types); });
}

void AdvertsAnswer::RecomputeAttemptBased() {
    WhenPresent(AdsManager::Instance(), [](AdsManager& pacing) { pacing.isAttempBasedOrNot(); });
}

void AdvertsAnswer::SetAttemptCountToShowAd(int count) {
    // The counter is reached through static functions, so the count is passed on even without an
    // AdsManager, unlike the two pacing calls above.
    AdsAttemptCounter::SetAttemptCountToShowAd(count);
}

void AdvertsAnswer::SessionStarted(int sessionCount) {
    AdsAttemptCounter::OnSessionUpdate(sessionCount);
}

// --- ServicesAnswer ---

void ServicesAnswer::CrashKey(const std::string& key, const std::string& value) {
    // Without a hub the key is dropped silently, so callers can report at any point of the
    // start-up without checking first.
    WhenPresent(FirebaseController::Existing(),
                [&](FirebaseController& hub) { hub.LogCrashlyticsCustomKeys(key, value); });
}

void ServicesAnswer::CrashLine(std::string_view line) {
    WhenPresent(FirebaseController::Existing(),
                [line](FirebaseController& hub) { hub.LogCrashlyticsLogs(line); });
}

void ServicesAnswer::StartInAppUpdateFlow() {
    WhenPresent(InAppUpdateController::Instance(),
                [](InAppUpdateController& controller) { controller.StartInAppUpdateFlow(); });
}

// The start calls keep no record of having run: each repeat is passed on to the manager again.
void ServicesAnswer::InitFacebook() {
    WhenPresent(FacebookManager::Instance(),
                [](FacebookManager& manager) { manager.InitFacebook(); });
}

void ServicesAnswer::InitAws() {
    WhenPresent(AWSManager::Instance(), [](AWSManager& manager) { manager.callInitOfAwsData(); });
}

void ServicesAnswer::InitFirebase() {
    WhenPresent(FirebaseController::Existing(),
                [](FirebaseController& hub) { hub.InitializeFirebase(); });
}

void ServicesAnswer::InitAdmob() {
    WhenPresent(AdMobController::Instance(),
                [](AdMobController& controller) { controller.Init(); });
}

engine::Subscription ServicesAnswer::JoinAddressFetched(std::function<void()> listener) {
    // Like the services event below, this one is static, so a listener can join before the start
    // calls above have run.
    return IpAddressManager::OnIpAddressFetched.Subscribe(std::move(listener));
}

engine::Subscription ServicesAnswer::JoinServicesInitialized(std::function<void()> listener) {
    return FirebaseController::OnFirebaseInitializedEvent.Subscribe(std::move(listener));
}

void ServicesAnswer::RemoteSettingsReady() {
    WhenPresent(FirebaseController::Existing(),
                [](FirebaseController& hub) { hub.SetRemoteConfigServiceReady(); });
}

// --- OpponentSearchAnswer ---

engine::AudioSource* OpponentSearchAnswer::SearchSound() {
    // Callers must test the result, which is null without a search screen. The pointer comes from
    // the search screen's own reference, so it should be fetched anew for each use, not stored.
    return WhenPresentOr(opponentFindScreen::instance(), static_cast<engine::AudioSource*>(nullptr),
                         [](opponentFindScreen& search) { return search.thisAudioSource.Get(); });
}

// --- CloudAnswer ---

void CloudAnswer::SendProfile(const UserProfileData& record,
                              UserProfileData::fieldToUpdateInAWS kind) {
    // The in-app total comes from the profile controller, not from the record passed in. Without a
    // controller it counts as 0 and the update is still sent. The null callback means the outcome
    // is not reported; SendUnlockLevel is the call that takes an answer.
    const UserProfile* profile = UserProfile::Instance();
    const int totalInApps = profile != nullptr ? profile->GetTotalInApps() : 0;
    AWSManager::UpdateProfileItem(CloudAttributes::ForKind(record, kind, totalInApps), nullptr);
}

void CloudAnswer::SendUnlockLevel(std::vector<AttributeField> attributes,
                                  std::function<void(bool)> answer) {
    AWSManager::UpdateProfileItem(std::move(attributes), std::move(answer));
}

// True means that the level was handed to the database manager, not that the write succeeded.
// False means there was no manager, so nothing was sent.
bool CloudAnswer::SendLevel(int levelNo) {
    return WhenPresentOr(DataBaseManager::Existing(), false, [levelNo](DataBaseManager& cloud) {
        cloud.UpdateLevelCompleteDataInAws(levelNo);
        return true;
    });
}

void CloudAnswer::OpenSocialSyncPopup() {
    WhenPresent(DataBaseManager::Existing(),
                [](DataBaseManager& cloud) { cloud.FacebookLoginPopUp(); });
}

std::vector<int>* CloudAnswer::DownloadedChapters() {
    // The pointer leads to the manager's own list, not a copy: changes made through it change the
    // manager's data, and it must not outlive the manager. Null means no manager, whereas an empty
    // list means a manager with no chapters listed.
    return WhenPresentOr(DataBaseManager::Existing(), static_cast<std::vector<int>*>(nullptr),
                         [](DataBaseManager& cloud) { return &cloud.DownloadedChapter; });
}

void CloudAnswer::SetAllChaptersDownloaded(bool all) {
    WhenPresent(DataBaseManager::Existing(),
                [all](DataBaseManager& cloud) { cloud.AllChapterDownloaded = all; });
}

// --- AnalyticsAnswer ---

void AnalyticsAnswer::SetUserProperty(UserProperty property, const std::string& value) {
    // The hub can exist without its analytics object, so both are checked here, which WhenPresent
    // alone would not do. With either missing the property is dropped.
    FirebaseController* hub = FirebaseController::Existing();
    if (hub != nullptr && hub->analytics)
        hub->analytics->SetUserProperty(property, value);
}

void AnalyticsAnswer::CoinSpent(const std::string& location, int value) {
    FirebaseController* hub = FirebaseController::Existing();
    if (hub != nullptr && hub->analytics)
        hub->analytics->LogVirtualCurrencySpent(VirtualCurrency::Coin, location, value);
}

// --- RewardsAnswer ---

// A star reward a kill cut short between the record and the settings store is finished as soon
// as the record is loaded.
void RewardsAnswer::RecordLoaded(UserProfile& profile) {
    // The profile is the one the caller has just loaded, not one looked up here. Without a current
    // engine there is no settings store to read, so nothing is settled on this call.
    WhenPresent(engine::Engine::Current(), [&profile](engine::Engine& current) {
        StarReward::SettlePending(current.Settings(), profile);
    });
}

// --- Wiring ---

void WireFrame() {
    // The order of these installs is free: each names a different port, and the answers look for
    // their objects only when called, so none of those objects has to exist yet.
    InstallPort<HomeScreenPort, HomeScreenAnswer>();
    InstallPort<PlayerRecordPort, PlayerRecordAnswer>();
    InstallPort<LevelScreenPort, LevelScreenAnswer>();
    InstallPort<AdvertsPort, AdvertsAnswer>();
    InstallPort<ServicesPort, ServicesAnswer>();
    InstallPort<OpponentSearchPort, OpponentSearchAnswer>();
}

// This has to run before the player record loads; otherwise RecordLoaded meets no answer and an
// interrupted star reward is not settled by that load.
void WireProfile() {
    InstallPort<CloudPort, CloudAnswer>();
    InstallPort<AnalyticsPort, AnalyticsAnswer>();
    InstallPort<RewardsPort, RewardsAnswer>();
}

}  // namespace spotdiff
