#include "game/GameWiring.h"

#include <optional>
#include <string>
#include <utility>

#include "ads/AdMobController.h"
#include "ads/AdMobController_Banner.h"
#include "ads/AdsAttemptCounter.h"
#include "ads/AdsManager.h"
#include "ads/MoreGamesMainMenu.h"
#include "ads/StaticBannerAdsController.h"
#include "chapters/AssetBundleManager.h"
#include "chapters/ChapterFetch.h"
#include "chapters/DownloadingChapterPopup.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/Episodes.h"
#include "chapters/PlayAssetDownload.h"
#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "duel/AIManager.h"
#include "duel/opponentFindScreen.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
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
#include "play/FindRoutine.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/HelpTapToSelect.h"
#include "play/HintManage.h"
#include "play/LevelScreenBack.h"
#include "play/MissRoutine.h"
#include "play/RobotMode.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/LevelFailedPopup_New.h"
#include "results/LevelSkip.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueOffer.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/StarReward.h"
#include "results/StuckOnLevelPopup.h"
#include "results/VideoClosePopup.h"
#include "results/WindowUnwinding.h"
#include "services/Analytics.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/InAppUpdateController.h"
#include "services/PersonalizeOfferAccept.h"

namespace spotdiff {

namespace {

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

void WirePlay() {
    Gameplay::links.loadContent =
        [](const LevelImageData& level) -> std::optional<LevelDifferenceData> {
        AssetBundleManager* loader = AssetBundleManager::Instance();
        if (loader == nullptr)
            return std::nullopt;
        return level.levelNo < loader->assetBundleLoadLevelLimit
                   ? loader->OnLoadDataFromAssetBundle(level.levelName)
                   : loader->OnLoadDataFromPersistancePath(level.levelName);
    };
    Gameplay::links.reportFaultyLevel = [](std::string_view levelName) {
        AssetBundleManager::ReportFaultyLevel(levelName);
    };
    // The hint button also refreshes on the rescue windows' hint notices; the owed rewarded
    // video's notice window is a result window.
    HintManage::links.hintNotices = {
        &RescueTimePopup::OnHintStatusUpdate, &RescueAttemptPopup::OnHintStatusUpdate,
        &RescueRemainingPopup::OnHintStatusUpdate, &HelpTapToSelect::OnHintStatusUpdate};
    Gameplay::links.openOwedVideoNotice = [](bool isForHint) {
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        engine::GameObject* window =
            stack != nullptr ? stack->SpawnUIScreen("VideoClosePopup", false, 0.0f, true) : nullptr;
        auto* popup = window != nullptr ? window->GetComponent<VideoClosePopup>() : nullptr;
        if (popup == nullptr)
            return false;
        popup->isForHint = isForHint;
        return true;
    };
    // Misses open the attempt rescue and ask the level's game type and the stored tutorial
    // flag.
    MissRoutine::links.setRescueTimerLess3 = [](engine::GameObject* window) {
        if (auto* popup = window->GetComponent<RescueAttemptPopup>())
            popup->isTimerLess3 = true;
    };
    MissRoutine::links.isClassicLevelOne = [] {
        const UserProfile* profile = UserProfile::Instance();
        return MainMenu::SelectLevelData() != nullptr &&
               MainMenu::SelectLevelData()->levelNo == 1 && profile != nullptr &&
               profile->gameType == GameType::NormalMode;
    };
    MissRoutine::links.attemptHelpOwed = [] {
        engine::Engine* current = engine::Engine::Current();
        return current != nullptr && current->Settings().GetInt("AttemptDone", 0) == 0;
    };
}

// The computer opponent (duel layer) for the level screen's robot mode and computer duels.
void WireDuel() {
    Gameplay::links.aiInitData = [] {
        if (AIManager* ai = AIManager::Instance())
            ai->InitAIData();
    };
    Gameplay::links.aiCancelInvokeOnAIPlayer = [] {
        if (AIManager* ai = AIManager::Existing())
            ai->CancelInvokeOnAIPlayer();
    };
    Gameplay::links.aiResetForSeedMode = [] {
        if (AIManager* ai = AIManager::Instance())
            ai->AIResetForSeedMode();
    };
    FindRoutine::links.cancelComputerFind = Gameplay::links.aiCancelInvokeOnAIPlayer;
    RobotMode::links.matchEnded = [] {
        if (AIManager* ai = AIManager::Existing())
            ai->OnMatchEnded();
        else
            Constants::isAIPlayer() = false;
    };
    // The round that completes with rounds left starts the next one on the level screen.
    FindRoutine::links.nextRound = [] {
        if (Gameplay* screen = Gameplay::Existing())
            screen->StartCoroutine("resetAndFillMultiplayerMode",
                                   screen->resetAndFillMultiplayerMode());
    };
}

void WireChapters() {
    // The content fetchers reach the chapter screen: whether it exists, the end of a chapter's
    // fetch on its row, and a refresh (hidden and shown again, which rebuilds its list) while
    // it is shown.
    DataBaseManager::links.chapterScreenExists = [] { return Episodes::Instance() != nullptr; };
    DataBaseManager::links.chapterDownloadEnded = [](int chapterNo) {
        if (Episodes* screen = Episodes::Instance())
            screen->OnCompleteChapterDownload(chapterNo);
    };
    DataBaseManager::links.refreshChapterScreen = [] {
        Episodes* screen = Episodes::Instance();
        engine::GameObject* object = screen != nullptr ? screen->gameObject() : nullptr;
        if (object == nullptr || !object->ActiveSelf())
            return;
        object->SetActive(false);
        object->SetActive(true);
    };
    // The chapter screen's and the level screen's fetches, by the one rule of ChapterFetch.
    Episodes::links.startChapterFetch = [](int chapter) {
        return ChapterFetch::StartChapter(chapter);
    };
    Episodes::links.startNextChapterFetch = [] {
        const UserProfile* profile = UserProfile::Instance();
        if (profile == nullptr || !profile->_UserProfileData)
            return false;
        return ChapterFetch::StartNextChapter(profile->_UserProfileData->_LastUnlockChapter);
    };
    // The banner makes room on the chapter screen when that is the top window.
    AdMobController_Banner::links.episodesLayout = [](bool bannerShowing) {
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        engine::GameObject* top = stack != nullptr ? stack->PeekScreen() : nullptr;
        Episodes* screen = top != nullptr ? top->GetComponent<Episodes>() : nullptr;
        if (screen == nullptr)
            return;
        if (bannerShowing)
            screen->SetBannerLayoutForEpisode();
        else
            screen->SetBannerHideLayoutForEpisode();
    };
    Gameplay::links.isDownloadInProgress = [] { return ChapterFetch::IsRunning(); };
    Gameplay::links.chapterDownloadFromPAD = [](int chapterNo) {
        // The early fetch after a win in the last chapter would ask for a pack that is not.
        const RemoteConfig* config = RemoteConfig::Existing();
        if (config != nullptr && chapterNo > config->noofchapter_episode)
            return;
        PlayAssetDownload::Instance()->ChaperDownloadFromPAD(chapterNo);
    };
    Gameplay::links.downloadNextLevel = [](int firstLevelNo) {
        DataBaseManager::Instance()->DownloadNextLevel(firstLevelNo);
    };
}

void WireResults() {
    // A star reward a kill cut short between the record and the settings store is finished
    // as soon as the record is loaded.
    UserProfile::links.recordLoaded = [](UserProfile& profile) {
        if (engine::Engine* current = engine::Engine::Current())
            StarReward::SettlePending(current->Settings(), profile);
    };
    // Every window that offers the skip runs the one level skip; the chapter screen's skip
    // button opens the skip offer for its own level.
    const auto canSkip = [] { return LevelSkip::CanSkip(LevelSkip::SelectedLevel()); };
    const auto completeSkip = [] { LevelSkip::CompleteSelectedLevel(); };
    RescueOffer::links.canSkip = canSkip;
    RescueOffer::links.completeSkip = completeSkip;
    LevelFailedPopup_New::links.canSkip = canSkip;
    LevelFailedPopup_New::links.completeSkip = completeSkip;
    Episodes::links.openSkipOffer = [](int levelNo) {
        StuckOnLevelPopup::OpenFromChapterScreen(levelNo);
    };
}

// The download popup leaves to the home screen with the result windows' stopping unwinding.
void WireDownloadPopup() {
    DownloadingChapterPopup::links.unwindToHome = [](engine::Ref<engine::GameObject>& last) {
        if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
            WindowUnwinding::ToHomeWindow(*stack, last);
    };
    DownloadingChapterPopup::links.enterMode = [](GameType type) {
        MainMenu* home = MainMenu::Existing();
        if (home == nullptr)
            return false;
        if (type == GameType::FunMode)
            home->OnFunModeCallingFromDownload();
        else
            home->OnClassicModeCallingFromDownload();
        return true;
    };
}

// The help cards reach the chapter screen above the level screen. The chapter screen's fun-mode
// entry flag comes with the chapter screen's help cards.
void WireHelpWindows() {
    HelpManager::links.chapterScreenExists = [] { return Episodes::Instance() != nullptr; };
    // The shop's own action, not its press: the card's close has just blocked input, and the
    // press would be dropped at the gate.
    HelpManager::links.openMarkerShop = [] { EpisodeSideButtons::OnSpotShopButton(); };
    HelpManager::links.reopenChapterScreenForFunMode = [] {
        Episodes* chapters = Episodes::Instance();
        if (chapters == nullptr)
            return;
        chapters->gameObject()->SetActive(false);
        chapters->gameObject()->SetActive(true);
        chapters->CallingFromFunMode = true;
    };
    // A help page's own buttons end the level screen's tutorial step and act on its pictures.
    HelpManager::links.destroyHelp = [](Gameplay& screen) { screen.DestroyHelp(false); };
    HelpManager::links.animateTapToSelectHelpDifference = [](Gameplay& screen, bool isNightMode) {
        screen.AnimateTapToSelecetHelpDifference(isNightMode);
    };
    HelpManager::links.differenceAttemptForHandAnimationHelp = [](Gameplay& screen) {
        screen.DifferenceAttemptForHandAnimationHelp();
    };
}

void WireServices() {
    PersonalizeOfferAccept::links.rebuildLevelIndex = [] {
        if (AssetBundleManager* loader = AssetBundleManager::Existing())
            loader->LoadDataFromBundleAndStorage(false);
    };
}

}  // namespace

void WireGameFolders() {
    WireFrame();
    WireProfile();
    WireServices();
    WirePlay();
    WireDuel();
    WireChapters();
    WireResults();
    WireDownloadPopup();
    WireHelpWindows();
}

}  // namespace spotdiff
