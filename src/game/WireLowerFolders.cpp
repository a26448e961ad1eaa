#include "game/WiringParts.h"

#include <optional>
#include <string>
#include <utility>
#include "ads/AdMobController.h"
#include "ads/AdsAttemptCounter.h"
#include "ads/AdsManager.h"
#include "ads/MoreGamesMainMenu.h"
#include "ads/StaticBannerAdsController.h"
#include "chapters/AssetBundleManager.h"
#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "duel/opponentFindScreen.h"
#include "frame/SDKInitializer.h"
#include "frame/audio/UIAudioController.h"
#include "frame/audio/animatorSounds.h"
#include "frame/effects/TextStatusUpdater.h"
#include "frame/orientation/IconSizeHandler.h"
#include "frame/orientation/OrientationChangedTrigger.h"
#include "frame/orientation/ScaleMainMenuEventBg.h"
#include "frame/orientation/ScreenTest.h"
#include "frame/windows/BackRule.h"
#include "frame/windows/BrightnessPopup.h"
#include "frame/windows/ConnectionLostPopup.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "play/LevelScreenBack.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/InAppUpdateController.h"
#include "services/PersonalizeOfferAccept.h"

namespace spotdiff {

void WireFrame() {
    // The back rule's level-screen cases: pausing a running level, closing an ended one and
    // unwinding the result windows.
    Quillmoor::Controllers::BackRule::ownerClose = &LevelScreenBack::Close;
    // The crash log's current screen, only while the service hub exists.
    Quillmoor::Controllers::StackManager::currentScreenRecorder = [](const std::string& name) {
        if (FirebaseController* hub = FirebaseController::Existing())
            hub->LogCrashlyticsCustomKeys("CurrentScreen", name);
    };
    BrightnessPopup::links.hidden = [] {
        if (MainMenu* home = MainMenu::Existing())
            home->CheckForOtherPopups();
    };
    ConnectionLostPopup::links.gameType = []() -> std::optional<GameType> {
        const UserProfile* profile = UserProfile::Instance();
        return profile != nullptr ? std::optional<GameType>(profile->gameType) : std::nullopt;
    };
    ConnectionLostPopup::links.setGameType = [](GameType type) {
        if (UserProfile* profile = UserProfile::Instance())
            profile->_GameType(type);
    };
    ConnectionLostPopup::links.enterMode = [](GameType type) {
        MainMenu* home = MainMenu::Existing();
        if (home == nullptr)
            return false;
        if (type == GameType::FunMode)
            home->OnFunModeCallingFromDownload();
        else
            home->OnClassicModeCallingFromDownload();
        return true;
    };
    IconSizeHandler::links.scaleChanged = [] {
        if (MoreGamesMainMenu* screen = MoreGamesMainMenu::Existing())
            screen->AdjestPaggingLandScapeOriChg();
    };
    OrientationChangedTrigger::links.orientationChanged = [](platform::ScreenOrientation turned) {
        if (Gameplay* levelScreen = Gameplay::Existing())
            levelScreen->onOrientationChanged(turned);
    };
    ScaleMainMenuEventBg::links.mainCanvas = []() -> const engine::GameObject* {
        const UserProfile* profile = UserProfile::Instance();
        return profile != nullptr ? profile->MainCanvas.Get() : nullptr;
    };
    ScreenTest::links.pauseBanner = [](bool paused) {
        StaticBannerAdsController* banner = StaticBannerAdsController::Existing();
        if (banner == nullptr)
            return;
        if (paused)
            banner->TemporaryDisableAds();
        else
            banner->TemporaryEnableAds();
    };
    TextStatusUpdater::links.balances = [](std::function<void(GameDataType, int)> listener) {
        return UserProfile::OnGameDataUpdatedEvent.Subscribe(std::move(listener));
    };
    TextStatusUpdater::links.coinTotal = []() -> std::optional<int> {
        const UserProfile* profile = UserProfile::Instance();
        if (profile == nullptr || !profile->_UserProfileData)
            return std::nullopt;
        return profile->GetTotalCoin();
    };
    // Music back on during a level: the level screen starts its own tune, never the menu's.
    UIAudioController::links.levelTune = [] {
        Gameplay* screen = Gameplay::Existing();
        if (screen == nullptr)
            return false;
        screen->SetSoundReletedMode();
        return true;
    };
    UIAudioController::links.crashLog = [](std::string_view line) {
        if (FirebaseController* hub = FirebaseController::Existing())
            hub->LogCrashlyticsLogs(line);
    };
    animatorSounds::links.searchSound = []() -> engine::AudioSource* {
        opponentFindScreen* search = opponentFindScreen::instance();
        return search != nullptr ? search->thisAudioSource.Get() : nullptr;
    };
    SDKInitializer::links.startInAppUpdateFlow = [] {
        if (InAppUpdateController* controller = InAppUpdateController::Instance())
            controller->StartInAppUpdateFlow();
    };
    SDKInitializer::links.initFacebook = [] {
        if (FacebookManager* manager = FacebookManager::Instance())
            manager->InitFacebook();
    };
    SDKInitializer::links.initAws = [] {
        if (AWSManager* manager = AWSManager::Instance())
            manager->callInitOfAwsData();
    };
    SDKInitializer::links.initFirebase = [] {
        if (FirebaseController* hub = FirebaseController::Existing())
            hub->InitializeFirebase();
    };
    SDKInitializer::links.initAdmob = [] {
        if (AdMobController* controller = AdMobController::Instance())
            controller->Init();
    };
    SDKInitializer::links.ipAddressFetched = [](std::function<void()> listener) {
        return IpAddressManager::OnIpAddressFetched.Subscribe(std::move(listener));
    };
}

void WireProfile() {
    RemoteConfig::links.servicesInitialized = [](std::function<void()> listener) {
        return FirebaseController::OnFirebaseInitializedEvent.Subscribe(std::move(listener));
    };
    RemoteConfig::links.remoteSettingsReady = [] {
        if (FirebaseController* hub = FirebaseController::Existing())
            hub->SetRemoteConfigServiceReady();
    };
    RemoteConfig::links.adPacing = [](const std::string& frequency, const std::string& types) {
        if (AdsManager* pacing = AdsManager::Instance())
            pacing->setAdFrequency(frequency, types);
    };
    RemoteConfig::links.adPacingRecompute = [] {
        if (AdsManager* pacing = AdsManager::Instance())
            pacing->isAttempBasedOrNot();
    };
    RemoteConfig::links.homeScreenLock = [] {
        if (MainMenu* home = MainMenu::Existing())
            home->SetFunmodeButtonLock();
    };
    RemoteConfig::links.attemptCount = [](int count) {
        AdsAttemptCounter::SetAttemptCountToShowAd(count);
    };
    SessionManager::links.sessionStarted = [](int count) {
        AdsAttemptCounter::OnSessionUpdate(count);
    };
    UserProfile::links.userProperty = [](UserProperty property, const std::string& value) {
        FirebaseController* hub = FirebaseController::Existing();
        if (hub != nullptr && hub->analytics)
            hub->analytics->SetUserProperty(property, value);
    };
    UserProfile::links.coinSpent = [](const std::string& location, int value) {
        FirebaseController* hub = FirebaseController::Existing();
        if (hub != nullptr && hub->analytics)
            hub->analytics->LogVirtualCurrencySpent(VirtualCurrency::Coin, location, value);
    };
    UserProfile::links.openClassicChapters = [] {
        if (MainMenu* home = MainMenu::Existing())
            home->OnClassicModeCallingFromDownload();
    };
    UserProfile::links.socialSyncPopup = [] {
        if (DataBaseManager* cloud = DataBaseManager::Existing())
            cloud->FacebookLoginPopUp();
    };
    UserProfile::links.downloadedChapters = []() -> std::vector<int>* {
        DataBaseManager* cloud = DataBaseManager::Existing();
        return cloud != nullptr ? &cloud->DownloadedChapter : nullptr;
    };
    UserProfile::links.allChaptersDownloaded = [](bool all) {
        if (DataBaseManager* cloud = DataBaseManager::Existing())
            cloud->AllChapterDownloaded = all;
    };
    UserProfileData::cloudSender = [](const UserProfileData& record,
                                      UserProfileData::fieldToUpdateInAWS kind) {
        const UserProfile* profile = UserProfile::Instance();
        const int totalInApps = profile != nullptr ? profile->GetTotalInApps() : 0;
        AWSManager::UpdateProfileItem(CloudAttributes::ForKind(record, kind, totalInApps), nullptr);
    };
    UserProfileData::unlockLevelSender = [](std::vector<AttributeField> attributes,
                                            std::function<void(bool)> answer) {
        AWSManager::UpdateProfileItem(std::move(attributes), std::move(answer));
    };
    UserDataManager::cloudLevelSender = [](int levelNo) {
        DataBaseManager* cloud = DataBaseManager::Existing();
        if (cloud == nullptr)
            return false;
        cloud->UpdateLevelCompleteDataInAws(levelNo);
        return true;
    };
}

void WireServices() {
    PersonalizeOfferAccept::links.rebuildLevelIndex = [] {
        if (AssetBundleManager* loader = AssetBundleManager::Existing())
            loader->LoadDataFromBundleAndStorage(false);
    };
}

}  // namespace spotdiff
