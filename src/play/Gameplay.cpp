#include "play/Gameplay.h"

#include <string>
#include <string_view>

#include "ads/AdMobController.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/PropertyReader.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/audio/UIAudioController.h"
#include "frame/orientation/OrientationDetector.h"
#include "play/Countdown.h"
#include "play/LevelContent.h"
#include "play/LevelScreenLayout.h"
#include "play/LevelStart.h"
#include "play/LevelTutorials.h"
#include "play/NightTorch.h"
#include "play/SpeedSlots.h"
#include "play/TimeAdditions.h"
#include "play/TopPanelLayout.h"
#include "play/VariantChoice.h"
#include "profile/LevelChoice.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

namespace spotdiff {

namespace {

constexpr const char* kPortrait = "portraitModeObj";
constexpr const char* kLandscape = "landscapeModeObj";
// The bars both layouts share.
constexpr const char* kBars = "HUD";

std::string In(std::string_view parent, std::string_view path) {
    return std::string(parent) + "/" + std::string(path);
}

// The sprite an image of the layout shows; the layout's hidden "ModeSprites" images carry the
// sprites the screen swaps in at run time, so they load through the same picture store.
void SpriteOf(engine::Binder& binder, std::string_view name, std::shared_ptr<engine::Sprite>& out) {
    engine::Ref<engine::Image> holder;
    if (binder.Element("ModeSprites/" + std::string(name), holder))
        out = holder->GetSprite();
}

// The clips of the screen's own record, by the layout key that names each.
struct ClipKey {
    const char* key;
    std::shared_ptr<engine::AudioClip> LevelScreenObjects::*clip;
};
constexpr ClipKey kClipKeys[] = {
    {"tourchSound", &LevelScreenObjects::tourchSound},
    {"regularModeSound", &LevelScreenObjects::regularModeSound},
    {"nightModeSound", &LevelScreenObjects::nightModeSound},
    {"speedModeSound", &LevelScreenObjects::speedModeSound},
    {"bonusModeSound", &LevelScreenObjects::bonusModeSound},
    {"robotMultiPlayerModeSound", &LevelScreenObjects::robotMultiPlayerModeSound},
    {"speedTransitionSound", &LevelScreenObjects::speedTransitionSound},
    {"rescueTimeAddSound", &LevelScreenObjects::rescueTimeAddSound},
    {"greenCheckmarkSound", &LevelScreenObjects::greenCheckmarkSound},
    {"collectItem_1Sound", &LevelScreenObjects::collectItem_1Sound},
    {"collectItem_2Sound", &LevelScreenObjects::collectItem_2Sound},
    {"collectItem_3Sound", &LevelScreenObjects::collectItem_3Sound},
    {"collectItem_4Sound", &LevelScreenObjects::collectItem_4Sound},
    {"collectItem_5Sound", &LevelScreenObjects::collectItem_5Sound},
    {"collectItem_6Sound", &LevelScreenObjects::collectItem_6Sound},
    {"collectItem_7Sound", &LevelScreenObjects::collectItem_7Sound},
    {"collectItem_8Sound", &LevelScreenObjects::collectItem_8Sound},
    {"collectItem_LastSound", &LevelScreenObjects::collectItem_LastSound},
    {"coinCollectSound", &LevelScreenObjects::coinCollectSound},
    {"Opponent_Word_Complete", &LevelScreenObjects::Opponent_Word_Complete},
    {"wrongAttemptSound", &LevelScreenObjects::wrongAttemptSound},
    {"lifeBreakSound", &LevelScreenObjects::lifeBreakSound},
    {"timerEndResuceSound", &LevelScreenObjects::timerEndResuceSound},
};

std::shared_ptr<engine::AudioClip> ClipNamed(const std::string& name) {
    return name.empty() ? nullptr : std::make_shared<engine::AudioClip>(name);
}

}  // namespace

void Gameplay::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "Gameplay");
    std::string name;
    for (const ClipKey& entry : kClipKeys)
        if (reader.String(entry.key, name))
            objects_.*entry.clip = ClipNamed(name);
    if (reader.String("You_Won_gameplay_multiplayer", name))
        robot_.You_Won_gameplay_multiplayer = ClipNamed(name);
    if (reader.String("Satisfaction_Red_Ribbon_Appear", name))
        robot_.Satisfaction_Red_Ribbon_Appear = ClipNamed(name);
    reader.ReportUnknownKeys();
}

void Gameplay::WriteProperties(nlohmann::json& out) const {
    const auto write = [&out](const char* key, const std::shared_ptr<engine::AudioClip>& clip) {
        if (clip)
            out[key] = clip->Name();
    };
    for (const ClipKey& entry : kClipKeys)
        write(entry.key, objects_.*entry.clip);
    write("You_Won_gameplay_multiplayer", robot_.You_Won_gameplay_multiplayer);
    write("Satisfaction_Red_Ribbon_Appear", robot_.Satisfaction_Red_Ribbon_Appear);
}

void Gameplay::Bind(engine::Binder& binder) {
    const std::string top = In(kBars, "TopBar");
    const std::string panel = In(kBars, "TopPanel");
    const std::string pictures = In(kPortrait, "Pictures");
    const std::string picturesL = In(kLandscape, "Pictures");
    const std::string bottom = In(kBars, "BottomBar");

    binder.Object(kPortrait, portraitModeObj());
    binder.Object(kLandscape, landscapeModeObj());
    binder.Element(In(pictures, "scrollRect_1"), scrollRect_1());
    binder.Element(In(pictures, "scrollRect_2"), scrollRect_2());
    binder.Element(In(picturesL, "scrollRect_1L"), scrollRect_1L());
    binder.Element(In(picturesL, "scrollRect_2L"), scrollRect_2L());
    binder.Object(In(pictures, "scrollRect_1/Content_1/img_photo"), parent_1());
    binder.Object(In(pictures, "scrollRect_2/Content_2/img_photo"), parent_2());
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/img_photo"), parent_1L());
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/img_photo"), parent_2L());

    binder.Object(In(panel, "regularAndNightModeObj"), regularAndNightModeObj());
    binder.Object(In(panel, "bonusModeObj"), bonusModeObj());
    binder.Object(In(panel, "speedModeObj"), speedModeObj());
    binder.Object(In(panel, "MultiSpeedModeObj"), MultiSpeedModeObj());
    binder.Object(In(panel, "RobotModeObj"), RobotModeObj());
    binder.Object(In(panel, "bonusModePaggingObj_P"), bonusModePaggingObj_P());
    binder.Object(In(kLandscape, "bonusModePaggingObj_L"), bonusModePaggingObj_L());
    binder.Object(In(top, "OfflineModeObj"), OfflineModeObj());
    binder.Object(In(top, "MultiPlayerModeObj"), MultiPlayerModeObj());
    binder.Element(In(top, "MultiPlayerModeObj/MePlayer/MeScoreText"), MeScoreText());
    binder.Element(In(top, "MultiPlayerModeObj/OtherPlayer/OtherScoreText"), OtherScoreText());
    binder.Element(In(top, "MultiPlayerModeObj/MePlayer"), mePlayerCanvas());
    binder.Element(In(top, "MultiPlayerModeObj/OtherPlayer"), otherPlayerCanvas());

    const std::string offline = In(top, "OfflineModeObj");
    binder.Object(In(offline, "pauseBtn_Top"), pauseBtn_Top());
    binder.Object(In(offline, "mainTimerObj"), mainTimerObj());
    binder.Element(In(offline, "mainTimerObj/timerText"), timerText());
    binder.Element(In(offline, "mainTimerObj/ClockFace"), timerAnimator());
    binder.Object(In(offline, "mainTimerObj/sec_10TimerObj"), sec_10TimerObj());
    binder.Handler("OnPauseButtonPressed", [this] { OnPauseButtonPressed(); });
    const std::string hearts = In(offline, "AttemptSlot/mainAttemptObj");
    binder.Object(hearts, mainAttemptObj());
    binder.Object(In(hearts, "heartParent"), heartParent());
    binder.Object(In(hearts, "infiniteHeart"), infiniteHeart());

    binder.Object(In(bottom, "pauseBtn_Bottum"), pauseBtn_Bottum());
    binder.Object(In(bottom, "Hintbtn_Bottum"), Hintbtn_Bottum());
    binder.Object(In(bottom, "ComboSlot/combopowerObj"), combopowerObj());
    binder.Element(In(bottom, "extraTimeOffer/videoSecText"), videoSecText());
    binder.Object(In(bottom, "extraTimeOffer"), watchVideoTimerObj());
    binder.Handler("OnExtraTimeVideoButtonPressed", [this] { OnExtraTimeVideoButtonPressed(); });
    binder.Element(In(bottom, "Hintbtn_Bottum/hintButton/hintFill"), hintFillImage());
    binder.Handler("OnCombopowerButtonPressed", [this] { OnCombopowerButtonPressed(); });
    binder.Element(In(bottom, "ComboSlot/combopowerObj/Icon"), hintIconImage());
    binder.Element(In(bottom, "ComboSlot/combopowerObj/combopowerTimer"), combopowerTimer());
    binder.Object("hintAnimationTemplate", hintAnimationTemplate());
    binder.Object("bonusCoinAnimationTemplate", bonusCoinAnimationTemplate());
    binder.Object("bonusTextAnimationTemplate", bonusTextAnimationTemplate());
    binder.Object("notificationObj", notificationObj());

    binder.Object(In(kPortrait, "correctAttemptObj"), correctAttemptObj());
    binder.Object(In(kLandscape, "correctAttemptObj_L"), correctAttemptObj_L());
    binder.Object(In(kPortrait, "wrongAttemptObj"), wrongAttemptObj());
    binder.Object(In(kLandscape, "wrongAttemptObj_L"), wrongAttemptObj_L());

    binder.Object("bonusBlackBg", bonusBlackBg());
    binder.Object("bonusBlackBg_L", bonusBlackBg_L());
    binder.Object("YouWonSatisfation", robot_.YouWonSatisfation);
    binder.Object("YouLoseSatisfation", robot_.YouLoseSatisfation);
    binder.Object("Loadingbar", robot_.Loadingbar);
    binder.Object("levelStartAnimObj", levelStartAnimObj());
    binder.Object("SpeedModelevelStartAnimObj", SpeedModelevelStartAnimObj());
    binder.Object("BonusModelevelStartAnimObj", BonusModelevelStartAnimObj());
    binder.Object("RobotModelevelStartAnimObj", RobotModelevelStartAnimObj());
    binder.Object("nightModeStartAnimObj", nightModeStartAnimObj());
    binder.Object("nightModeBannerObj", nightModeBannerObj());
    binder.Object(In(pictures, "scrollRect_1/Content_1/nightModeObj_1"), nightModeObj_1());
    binder.Object(In(pictures, "scrollRect_2/Content_2/nightModeObj_2"), nightModeObj_2());
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/nightModeObj_1L"), nightModeObj_1L());
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/nightModeObj_2L"), nightModeObj_2L());
    binder.Object(In(pictures, "scrollRect_1/Content_1/nightModeObj_1/touchableTransform_1"),
                  touchableTransform_1());
    binder.Object(In(pictures, "scrollRect_2/Content_2/nightModeObj_2/touchableTransform_2"),
                  touchableTransform_2());
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/nightModeObj_1L/touchableTransform_1L"),
                  touchableTransform_1L());
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/nightModeObj_2L/touchableTransform_2L"),
                  touchableTransform_2L());
    binder.Object("nightPathPoints", nightPathPoints());
    binder.Object("hardLevelNotificationObj", hardLevelNotificationObj());
    binder.Object("rewardContainer", rewardContainer());
    binder.Object("selectButton", selectButton());
    binder.Object("nxtButton", nxtButton());
    binder.Element("", gameplayCanvasGroup());
    binder.Element("BackGround", backGroundImage());

    SpriteOf(binder, "regularModeSprite", regularModeSprite());
    SpriteOf(binder, "nightModeSprite", nightModeSprite());
    SpriteOf(binder, "speedModeSprite", speedModeSprite());
    SpriteOf(binder, "bonusModeSprite", bonusModeSprite());
    SpriteOf(binder, "checkMarkHoldeRegularModeSprite", checkMarkHoldeRegularModeSprite());
    SpriteOf(binder, "checkMarkHolderNightModeSprite", checkMarkHolderNightModeSprite());
    SpriteOf(binder, "checkMarkHolderBonusModeSprite", checkMarkHolderBonusModeSprite());
    SpriteOf(binder, "levelStartBonusModeSprite", levelStartBonusModeSprite());
    SpriteOf(binder, "levelStartBonusModeBgSprite", levelStartBonusModeBgSprite());
    SpriteOf(binder, "levelStartSpeedModeSprite", levelStartSpeedModeSprite());
    SpriteOf(binder, "levelStartSpeedModeBgSprite", levelStartSpeedModeBgSprite());
    SpriteOf(binder, "levelStartRobotModeSprite", levelStartRobotModeSprite());
    SpriteOf(binder, "levelStartRobotModeBgSprite", levelStartRobotModeBgSprite());
    SpriteOf(binder, "redimgChek", redimgChek());
    SpriteOf(binder, "blueimgChek", robot_.blueimgChek);

    // Dragging either picture of a pair moves the other one with it.
    if (scrollRect_1())
        scrollRect_1()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_1(); });
    if (scrollRect_1L())
        scrollRect_1L()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_1(); });
    if (scrollRect_2())
        scrollRect_2()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_2(); });
    if (scrollRect_2L())
        scrollRect_2L()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_2(); });
    for (const char* icon : {"hintIcons_0", "hintIcons_1"}) {
        std::shared_ptr<engine::Sprite> sprite;
        SpriteOf(binder, icon, sprite);
        hintIcons().push_back(sprite);
    }
}

engine::Notice<>& Gameplay::OnHintStatusUpdate() {
    return HintNotices::OnHintStatusUpdate();
}

engine::Notice<>& Gameplay::OnHintUseStatus() {
    return HintNotices::OnHintUseStatus();
}

Gameplay::Gameplay()
    : levelStart_(std::make_unique<LevelStart>(parts_)),
      variantChoice_(std::make_unique<VariantChoice>(content_)),
      levelContent_(std::make_unique<LevelContent>(parts_, *variantChoice_)),
      layout_(std::make_unique<LevelScreenLayout>(parts_)) {}

Gameplay::~Gameplay() = default;

void Gameplay::Awake() {
    ClaimIfFree(this);
    ListenWhileEnabled(OrientationDetector::OnAppPauseResumeHandle,
                       [this](bool paused) { OnAppPauseResumeHandle(paused); });
    ListenWhileEnabled(AdMobController::OnAdVideoCompleted,
                       [this](AdPlacement placement) { AdMobAds_OnAdVideoCompleted(placement); });
    ListenWhileEnabled(AdMobController::OnAdVideoFailed,
                       [this](AdPlacement placement) { AdMobAds_OnAdVideoFailed(placement); });
}

void Gameplay::OnEnable() {
    ClaimIfFree(this);
    levelStart_->Activate();
}

void Gameplay::Start() {
    // Only a screen that became active with a level to play starts it.
    if (levelStart_->IsActive())
        StartCoroutine("LevelStart", levelStart_->Run());
}

void Gameplay::OnDisable() {
    levelStart_->Deactivate();
}

void Gameplay::ShowHardLevelNotification(bool isboost) {
    StartCoroutine("ShowHardLevelNotification", levelStart_->HardLevelNotice(isboost));
}

void Gameplay::SetUpUIForLevelStartAnim() {
    StartCoroutine("SetUpUIForLevelStartAnim", levelStart_->LevelStartBanner());
}

void Gameplay::SetSoundReletedMode() {
    UIAudioController* audio = UIAudioController::Instance();
    if (audio == nullptr)
        return;
    audio->DisableBGSoundForUI(false);
    const UserProfile* profile = UserProfile::Instance();
    const GameModes mode = profile ? profile->_GameMode() : GameModes::RegularMode;
    const bool duel = profile && profile->_GameType() == GameType::MultiplayerMode;
    const std::shared_ptr<engine::AudioClip>* clip = &regularModeSound();
    if (mode == GameModes::BonusMode)
        clip = &bonusModeSound();
    else if (mode == GameModes::SpeedMode)
        clip = &speedModeSound();
    else if (mode == GameModes::NightMode)
        clip = &nightModeSound();
    else if (mode == GameModes::RobotMode || duel)
        clip = &robotMultiPlayerModeSound();
    if (*clip)
        audio->EnableBGSoundForUI(*clip, false, false);
}

void Gameplay::FireBaseEventsFunctionsCall() {
    FirebaseController* hub = FirebaseController::Existing();
    const UserProfile* profile = UserProfile::Instance();
    if (hub == nullptr || !hub->analytics || profile == nullptr)
        return;
    Analytics& analytics = *hub->analytics;
    switch (profile->_GameType()) {
        case GameType::NormalMode:
            analytics.LogModePlayedEvent("classic");
            analytics.SetScreenName("gameplay_classic");
            break;
        case GameType::FunMode:
            if (profile->_GameMode() == GameModes::NightMode)
                analytics.LogModePlayedEvent("funmode_nightmode");
            else if (profile->_GameMode() == GameModes::RobotMode)
                analytics.LogModePlayedEvent("funmode_robotmode");
            else if (profile->_GameMode() == GameModes::SpeedMode)
                analytics.LogModePlayedEvent("funmode_speedmode");
            analytics.SetScreenName("gameplay_funmode");
            break;
        case GameType::MultiplayerMode:
            if (UserProfile* writable = UserProfile::Instance()) {
                writable->MePlayerProfileData.score = 0;
                writable->otherPlayerProfileData.score = 0;
            }
            analytics.LogModePlayedEvent("multiplayer");
            analytics.SetScreenName("gameplay_multiplayer");
            break;
        case GameType::SpecialEvent:
            break;
    }
}

void Gameplay::destroyAllChild(engine::GameObject* parent, std::string_view ignoreName) {
    RobotMode::DestroyAllChild(parent, ignoreName);
}

void Gameplay::SetTopPanelDifferencePosition() {
    // The author build's panel carries twice the circles and keeps its designed places.
    if (Constants::isCreatorCopy())
        return;
    TopPanelLayout::Arrange(regularAndNightModeObj().Get(), totalDifference(),
                            CurrentMode() == GameModes::BonusMode);
}

void Gameplay::ResumeTimer(float Delay, bool isForceResume) {
    Countdown::Resume(parts_, Delay, isForceResume);
}

engine::Routine Gameplay::TimeShow() {
    return Countdown::TimeShow(parts_);
}

void Gameplay::OnTimerAdded(bool isBoostTime, bool isRetryTimeAdd, bool isComboPowerTimeAdd) {
    TimeAdditions::Add(parts_, isBoostTime, isRetryTimeAdd, isComboPowerTimeAdd);
}

void Gameplay::onOrientationChanged(platform::ScreenOrientation orientation) {
    layout_->OnOrientationChanged(orientation);
    StopCoroutine("PointForLayout");
    StartCoroutine("PointForLayout", LevelTutorials::PointForLayout(parts_));
}

engine::Routine Gameplay::LandscapeModeActivate() {
    return layout_->LandscapeModeActivate();
}

engine::Routine Gameplay::PortraitModeActivate() {
    return layout_->PortraitModeActivate();
}

void Gameplay::SetBannerLayoutForExtraTallDevices() {
    layout_->SetBannerLayoutForExtraTallDevices();
}

void Gameplay::SetBannerLayoutForBannerHide() {
    layout_->SetBannerLayoutForBannerHide();
}

void Gameplay::OnValueChangeForScoll_1() {
    layout_->OnValueChangeForScoll_1();
}

void Gameplay::OnValueChangeForScoll_2() {
    layout_->OnValueChangeForScoll_2();
}

void Gameplay::GenerateRandomDifference() {
    SpeedSlots::GenerateRandomDifference(parts_);
}

void Gameplay::ShowNextDifference() {
    SpeedSlots::ShowNextDifference(parts_);
}

void Gameplay::SetNightMode() {
    NightTorch::SetNightMode(parts_);
}

void Gameplay::TorchMoveOnPath() {
    NightTorch::TorchMoveOnPath(parts_);
}

void Gameplay::PauseTimer() {
    Countdown::Pause(parts_);
}

std::shared_ptr<LevelImageData> Gameplay::SelectedLevel() {
    return LevelMode::SelectedLevel();
}

Gameplay::ChoiceSettings Gameplay::CurrentChoiceSettings() {
    return VariantChoice::CurrentChoiceSettings();
}

Gameplay::PictureList Gameplay::ChooseDifferences(const ChoiceSettings& settings) {
    return variantChoice_->ChooseDifferences(settings);
}

std::string Gameplay::FinalDifferenceListWithHardCategory(const ChoiceSettings& settings) {
    return variantChoice_->FinalDifferenceListWithHardCategory(settings);
}

std::string Gameplay::FinalDifferenceListWithEasyCategory(const ChoiceSettings& settings) {
    return variantChoice_->FinalDifferenceListWithEasyCategory(settings);
}

std::string Gameplay::FinalDifferenceListForBonusMode(const ChoiceSettings& settings) {
    return variantChoice_->FinalDifferenceListForBonusMode(settings);
}

Gameplay::PictureList Gameplay::PicturesForChoice(std::string_view choiceText) const {
    return variantChoice_->PicturesForChoice(choiceText);
}

void Gameplay::PlaceLevelContent(const PictureList& chosen, std::string_view levelName) {
    levelContent_->PlaceLevelContent(chosen, levelName);
}

engine::Routine Gameplay::FillImageData() {
    return levelContent_->FillImageData();
}

engine::Routine Gameplay::FillImageData_Multiplayer(int roundNo) {
    return levelContent_->FillImageData_Multiplayer(roundNo);
}

// The robot mode and the duel (RobotMode).

engine::Routine Gameplay::resetAndFillMultiplayerMode() {
    return robot_.resetAndFillMultiplayerMode();
}

engine::Routine Gameplay::RoundAnimation() {
    return robot_.RoundAnimation();
}

void Gameplay::onRoundPopupRemove() {
    robot_.onRoundPopupRemove();
}

void Gameplay::ShowLoading(LoadingType loadingType) {
    robot_.ShowLoading(loadingType);
}

void Gameplay::DisableLoading() {
    robot_.DisableLoading();
}

engine::Routine Gameplay::InitSatisfationText(bool youWinflag, float delay) {
    return robot_.InitSatisfationText(youWinflag, delay);
}

void Gameplay::DestroyOtherScreen() {
    robot_.DestroyOtherScreen();
}

// Hints, the combo power and the level's videos (HintRoutine, ComboPower, LevelVideos).

void Gameplay::HintShow() {
    hints_.Show();
}

engine::Routine Gameplay::DestroyHintAnimation(engine::GameObject* target) {
    return hints_.Charge(target);
}

void Gameplay::CheckInternetConnectionContinus() {
    combo_.CheckInternetConnectionContinus();
}

void Gameplay::OnCombopowerButtonPressed() {
    combo_.OnCombopowerButtonPressed();
}

void Gameplay::OnCombopowerButton() {
    combo_.OnCombopowerButton();
}

void Gameplay::FreeComboGiven() {
    combo_.FreeComboGiven();
}

engine::Routine Gameplay::DoGivenDifferenceDone(int noOfDifference) {
    return combo_.DoGivenDifferenceDone(noOfDifference);
}

void Gameplay::OnExtraTimeVideoButtonPressed() {
    videos_.OnExtraTimeVideoButtonPressed();
}

void Gameplay::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
    videos_.OnAdVideoCompleted(placement);
}

void Gameplay::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
    videos_.OnAdVideoFailed(placement);
}

void Gameplay::OnVideoAdCompleted(AdPlacement placement) {
    videos_.OnVideoAdCompleted(placement);
}

}  // namespace spotdiff
