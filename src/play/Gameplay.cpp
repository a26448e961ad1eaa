/*
 * Ties the level screen together: it binds the layout's objects and handlers, listens for app
 * pauses, ad results and scrolling, and passes nearly all work on to helper classes. Those helpers
 * mostly work on the shared `parts_` or `content_`, so a change made by one is what the next one
 * reads. Enabling the screen activates `levelStart_`, and Start then runs the level from there.
 * Methods that return a Routine only hand it over, and the caller has to start it; several void
 * methods start theirs here, mostly under a fixed name.
 */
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
#include "play/AuthorButtons.h"
#include "play/BonusCoins.h"
#include "play/BonusPageTurn.h"
#include "play/Countdown.h"
#include "play/FindRoutine.h"
#include "play/FoundMarkStyle.h"
#include "play/LevelContent.h"
#include "play/LevelEnd.h"
#include "play/LevelScreenLayout.h"
#include "play/LevelStart.h"
#include "play/LevelTaps.h"
#include "play/LevelTutorials.h"
#include "play/MissRoutine.h"
#include "play/NightTorch.h"
#include "play/RobotMode.h"
#include "play/SpeedModeTimer.h"
#include "play/SpeedSlots.h"
#include "play/TestLevelLoader.h"
#include "play/TimeAdditions.h"
#include "play/TopPanelLayout.h"
#include "play/VariantChoice.h"
#include "profile/LevelChoice.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using engine::GameObject;
using engine::Vector3;

namespace spotdiff {

// The shared clips and the two robot-mode clips come from the same block of properties, so one
// reader serves both. Unknown keys are reported last, once every key used here has been asked for.
void Gameplay::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "Gameplay");
    objects_.ReadClips(reader);
    // One buffer serves both keys. Each clip is assigned only if its own key was read, so a name
    // left from the first key cannot end up in the second clip.
    std::string name;
    if (reader.String("You_Won_gameplay_multiplayer", name))
        robot_.You_Won_gameplay_multiplayer = LevelScreenObjects::ClipNamed(name);
    if (reader.String("Satisfaction_Red_Ribbon_Appear", name))
        robot_.Satisfaction_Red_Ribbon_Appear = LevelScreenObjects::ClipNamed(name);
    reader.ReportUnknownKeys();
}

// Mirrors ReadProperties key by key. A clip added to one must be added to the other, or it is lost
// when the properties are written and read again. Only the clip's name is stored.
void Gameplay::WriteProperties(nlohmann::json& out) const {
    const auto write = [&out](const char* key, const std::shared_ptr<engine::AudioClip>& clip) {
        // An unset clip writes no key at all, so reading the result back leaves that clip unset
        // too.
        if (clip)
            out[key] = clip->Name();
    };
    objects_.WriteClips(out);
    write("You_Won_gameplay_multiplayer", robot_.You_Won_gameplay_multiplayer);
    write("Satisfaction_Red_Ribbon_Appear", robot_.Satisfaction_Red_Ribbon_Appear);
}

void Gameplay::Bind(engine::Binder& binder) {
    // The shared objects are bound before the scroll areas are looked at below; an area that is
    // still empty at that point gets no listener.
    objects_.Bind(binder);
    binder.Handler("OnPauseButtonPressed", [this] { OnPauseButtonPressed(); });
    binder.Handler("OnExtraTimeVideoButtonPressed", [this] { OnExtraTimeVideoButtonPressed(); });
    binder.Handler("OnCombopowerButtonPressed", [this] { OnCombopowerButtonPressed(); });
    binder.Object("YouWonSatisfation", robot_.YouWonSatisfation);
    binder.Object("YouLoseSatisfation", robot_.YouLoseSatisfation);
    binder.Object("Loadingbar", robot_.Loadingbar);
    LevelScreenObjects::SpriteOf(binder, "blueimgChek", robot_.blueimgChek);
    // Dragging either picture of a pair moves the other one with it.
    if (scrollRect_1())
        scrollRect_1()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_1(); });
    // The L picture of a pair reports to the same handler as its counterpart, so the layout sees
    // one kind of event for side 1 and one for side 2.
    if (scrollRect_1L())
        scrollRect_1L()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_1(); });
    if (scrollRect_2())
        scrollRect_2()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_2(); });
    if (scrollRect_2L())
        scrollRect_2L()->OnValueChanged().AddListener(
            [this](engine::Vector2) { OnValueChangeForScoll_2(); });
}

// The same notice that FreeHintTimer raises after adding free hints, so a listener added through
// this class hears those as well.
engine::Notice<>& Gameplay::OnHintStatusUpdate() {
    return HintNotices::OnHintStatusUpdate();
}

engine::Notice<>& Gameplay::OnHintUseStatus() {
    return HintNotices::OnHintUseStatus();
}

// LevelContent is given a reference to the object in `variantChoice_`, so that one must be built
// first. Members are initialised in the order the class declares them, not in the order written
// here, so `parts_` and `content_` have to be declared before their users and `variantChoice_`
// before `levelContent_`.
Gameplay::Gameplay()
    : levelStart_(std::make_unique<LevelStart>(parts_)),
      variantChoice_(std::make_unique<VariantChoice>(content_)),
      levelContent_(std::make_unique<LevelContent>(parts_, *variantChoice_)),
      layout_(std::make_unique<LevelScreenLayout>(parts_)) {}

// Defaulted here and not in the class, because destroying a unique_ptr needs the complete type of
// what it holds, and this is where the helpers' headers are included.
Gameplay::~Gameplay() = default;

// Connects the screen to three outside events: the app pausing or resuming, an ad video completing
// and an ad video failing. Each only forwards to a method below, so the behaviour is to be changed
// there or in its helper.
void Gameplay::Awake() {
    ClaimIfFree(this);
    ListenWhileEnabled(OrientationDetector::OnAppPauseResumeHandle,
                       [this](bool paused) { OnAppPauseResumeHandle(paused); });
    ListenWhileEnabled(AdMobController::OnAdVideoCompleted,
                       [this](AdPlacement placement) { AdMobAds_OnAdVideoCompleted(placement); });
    ListenWhileEnabled(AdMobController::OnAdVideoFailed,
                       [this](AdPlacement placement) { AdMobAds_OnAdVideoFailed(placement); });
}

// Activate has to come before Start, which asks `levelStart_` whether there is a level to run. The
// claim made in Awake is tried again here.
void Gameplay::OnEnable() {
    ClaimIfFree(this);
    levelStart_->Activate();
}

void Gameplay::Start() {
    // Only a screen that became active with a level to play starts it.
    if (levelStart_->IsActive())
        StartCoroutine("LevelStart", levelStart_->Run());
}

// Counterpart of OnEnable: it takes back the activation.
void Gameplay::OnDisable() {
    levelStart_->Deactivate();
}

void Gameplay::ShowHardLevelNotification(bool isboost) {
    StartCoroutine("ShowHardLevelNotification", levelStart_->HardLevelNotice(isboost));
}

void Gameplay::SetUpUIForLevelStartAnim() {
    StartCoroutine("SetUpUIForLevelStartAnim", levelStart_->LevelStartBanner());
}

// Picks one background clip for the level. The game mode is tested before the duel, so a duel in
// NightMode gets the night clip, while a duel in RegularMode gets the robot and multiplayer clip.
// Without a profile the regular clip is used.
void Gameplay::SetSoundReletedMode() {
    UIAudioController* audio = UIAudioController::Instance();
    if (audio == nullptr)
        return;
    audio->DisableBGSoundForUI(false);
    const UserProfile* profile = UserProfile::Instance();
    const GameModes mode = profile ? profile->_GameMode() : GameModes::RegularMode;
    const bool duel = profile && profile->_GameType() == GameType::MultiplayerMode;
    // Points at the chosen clip's slot and so copies no shared_ptr. The pointer itself is never
    // null, but the slot may be empty, which is why `*clip` is tested before playing.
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

// Reports the kind of game being played, as a mode event and a screen name. The duel case also
// sets both players' scores to 0, so the call is more than reporting: made in the middle of a
// duel, it would wipe the points.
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
            // A fun game in another mode than these three logs no mode event, but its screen name
            // is still set.
            if (profile->_GameMode() == GameModes::NightMode)
                analytics.LogModePlayedEvent("funmode_nightmode");
            else if (profile->_GameMode() == GameModes::RobotMode)
                analytics.LogModePlayedEvent("funmode_robotmode");
            else if (profile->_GameMode() == GameModes::SpeedMode)
                analytics.LogModePlayedEvent("funmode_speedmode");
            analytics.SetScreenName("gameplay_funmode");
            break;
        case GameType::MultiplayerMode:
            // `profile` is a pointer to const, so the scores are changed through a second,
            // writable pointer to the profile.
            if (UserProfile* writable = UserProfile::Instance()) {
                writable->MePlayerProfileData.score = 0;
                writable->otherPlayerProfileData.score = 0;
            }
            analytics.LogModePlayedEvent("multiplayer");
            analytics.SetScreenName("gameplay_multiplayer");
            break;
        // A special event reports neither a mode nor a screen name from here.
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

// The layout is told of the new orientation before the pointer routine is started. The earlier
// PointForLayout is stopped first, so turning the device twice in quick succession does not leave
// two of them running side by side.
void Gameplay::onOrientationChanged(platform::ScreenOrientation orientation) {
    layout_->OnOrientationChanged(orientation);
    StopCoroutine("PointForLayout");
    StartCoroutine("PointForLayout", LevelTutorials::PointForLayout(parts_));
}

// Only returns the routine, as does PortraitModeActivate; calling it without starting the result
// does not carry out the switch.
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

// The choice is made from the settings passed in, not from the current ones; a caller who wants
// those passes the result of CurrentChoiceSettings.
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

// Takes a choice in text form, while the three FinalDifferenceList methods return text. The result
// is of the same type that PlaceLevelContent accepts.
Gameplay::PictureList Gameplay::PicturesForChoice(std::string_view choiceText) const {
    return variantChoice_->PicturesForChoice(choiceText);
}

// The caller supplies the pictures here, whereas FillImageData takes no choice and leaves it to
// `levelContent_`, which holds the same VariantChoice as this class.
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

// Called by the listener set in Awake. `placement` tells which video ended, so `videos_` can tell
// apart the different offers that share this one notice.
void Gameplay::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
    videos_.OnAdVideoCompleted(placement);
}

void Gameplay::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
    videos_.OnAdVideoFailed(placement);
}

void Gameplay::OnVideoAdCompleted(AdPlacement placement) {
    videos_.OnVideoAdCompleted(placement);
}

GameModes Gameplay::CurrentMode() {
    return LevelMode::CurrentMode();
}

bool Gameplay::IsDuel() {
    return LevelMode::IsDuel();
}

bool Gameplay::IsRobotOrDuel() {
    return LevelMode::IsRobotOrDuel();
}

bool Gameplay::IsFoundOn(const GameObject* parent, std::string_view differenceName) {
    return FindRoutine::IsFoundOn(parent, differenceName);
}

std::array<GameObject*, 4> Gameplay::HoldersInTapOrder() const {
    return objects_.HoldersInTapOrder();
}

// Pressing does nothing on purpose of the tap rules: a tap is handled on release, in OnPointerUp.
void Gameplay::OnPointerDown(const engine::PointerEvent&) {}

// Moving the pictures is handled by the scroll listeners set in Bind, not by this event.
void Gameplay::OnDrag(const engine::PointerEvent&) {}

void Gameplay::OnPointerUp(const engine::PointerEvent& eventData) {
    LevelTaps::OnPointerUp(parts_, eventData);
}

// The name is taken by value and moved on, because the routine goes on after this call returns and
// must not depend on the caller's text. The objects are passed as plain pointers, with no
// ownership.
engine::Routine Gameplay::ManageCorrectAttemptObj(int index, GameObject* parent,
                                                  const GameObject* correctObj,
                                                  std::string differenceName,
                                                  GameObject* tappedPatch, bool isOtherPlayer) {
    return finds_.Run(index, parent, correctObj, std::move(differenceName), tappedPatch,
                      isOtherPlayer);
}

engine::Routine Gameplay::callBlastAnimaTrue(GameObject* mark, std::string blastName) {
    return FindRoutine::callBlastAnimaTrue(mark, std::move(blastName));
}

engine::Routine Gameplay::CheckMarkParticle(GameObject* particle) {
    return FindRoutine::CheckMarkParticle(particle);
}

engine::Routine Gameplay::AlldifferenceDone() {
    return robot_.AlldifferenceDone();
}

void Gameplay::ManageSelectedSpotAndColorData() {
    FoundMarkStyle::ManageSelectedSpotAndColorData(parts_);
}

// Applies what the screen has selected at the moment, without reading the player's choice again;
// after a change of shape or colour, ManageSelectedSpotAndColorData is the one to call.
void Gameplay::SetSelectedSpot() {
    FoundMarkStyle::SetSelectedSpot(parts_);
}

void Gameplay::MeOtherplayerDone(const std::string& differenceName) {
    FoundMarkStyle::MeOtherplayerDone(parts_, differenceName);
}

// Does for one holder what MeOtherplayerDone does for all four.
void Gameplay::ColorUpdate(GameObject* parent, const std::string& differenceName) {
    FoundMarkStyle::ColorUpdate(parts_, parent, differenceName);
}

engine::Routine Gameplay::DeactiveWrongAttemptObj(Vector3 position) {
    return misses_.Run(position);
}

// Starts the animation, while AttemptAddAnimation below merely returns its routine. Code that only
// wants the effect calls this one.
void Gameplay::OnAttemptAdded() {
    StartCoroutine("AttemptAddAnimation", AttemptAddAnimation());
}

engine::Routine Gameplay::AttemptAddAnimation() {
    return misses_.AttemptAddAnimation();
}

void Gameplay::AddTimerOnLastAttempAndTimerLess(float TimeToAdd) {
    TimeAdditions::AddTimerOnLastAttempAndTimerLess(parts_, TimeToAdd);
}

void Gameplay::OnDifferenceAdded() {
    TimeAdditions::OnDifferenceAdded(parts_);
}

void Gameplay::OnAppPauseResumeHandle(bool IsPaused) {
    Countdown::OnAppPauseResume(parts_, IsPaused);
}

void Gameplay::CallGamePauseScreen() {
    Countdown::CallGamePauseScreen(parts_);
}

void Gameplay::OnPauseButtonPressed() {
    Countdown::OnPauseButtonPressed(parts_);
}

void Gameplay::OnPauseButton() {
    Countdown::OnPauseButton(parts_);
}

engine::Routine Gameplay::LevelCompleteAnimationComplete() {
    return levelEnd_.LevelCompleteAnimationComplete();
}

void Gameplay::SpawnLevelComplete(bool isBonusModeRescue) {
    levelEnd_.SpawnLevelComplete(isBonusModeRescue);
}

void Gameplay::SpawnLevelFailed(bool isLevelfailed) {
    levelEnd_.SpawnLevelFailed(isLevelfailed);
}

void Gameplay::SpawnLevelFailedOrComplete() {
    levelEnd_.SpawnLevelFailedOrComplete();
}

// Does its work through LevelEnd's Commit, so that is the name to follow from here.
void Gameplay::ManageNextLevelPref() {
    levelEnd_.Commit();
}

void Gameplay::StarFillManage() {
    levelEnd_.StarFillManage();
}

// The three flags are passed on unchanged and the closing runs as a named routine, so it may still
// be under way when this method returns.
void Gameplay::ManageSpeedModeTimer(bool correctAttempt, bool isOtherPlayer, bool callflag) {
    StartCoroutine("ManageSpeedModeTimer",
                   SpeedModeTimer::Close(parts_, correctAttempt, isOtherPlayer, callflag));
}

// Coin and text each get a routine of their own, and either may be null: with only a coin, one
// routine is started. They are started without a name, unlike most others here.
void Gameplay::DestroyBonusCoins(GameObject* coin, GameObject* text) {
    for (GameObject* object : {coin, text})
        if (object != nullptr)
            StartCoroutine(bonus_.DestroyBonusCoins(object));
}

void Gameplay::AnimationForBonusMode() {
    StartCoroutine(pageTurn_.AnimationForBonusMode(checkMarkParent().Get()));
}

void Gameplay::FunctionForAttemptHelp(bool isFirstTime) {
    StartCoroutine("FunctionForAttemptHelp",
                   LevelTutorials::FunctionForAttemptHelp(parts_, isFirstTime));
}

void Gameplay::DestroyHelp(bool isHelpContinue) {
    LevelTutorials::DestroyHelp(parts_, isHelpContinue);
}

void Gameplay::AnimateTapToSelecetHelpDifference(bool isNightmode) {
    LevelTutorials::AnimateTapToSelecetHelpDifference(parts_, isNightmode);
}

void Gameplay::DifferenceAttemptForHandAnimationHelp() {
    LevelTutorials::DifferenceAttemptForHandAnimationHelp(parts_);
}

void Gameplay::otherPlayerPutQJV(const std::string& differenceName, bool isCurrentAttempt,
                                 bool isOtherPlayer) {
    robot_.otherPlayerPutQJV(differenceName, isCurrentAttempt, isOtherPlayer);
}

void Gameplay::OnSelecetButtonPressed(GameObject* imgCheckmark) {
    AuthorButtons::OnSelecetButtonPressed(parts_, imgCheckmark);
}

// Needs only the screen's objects, so it is given `objects_` and not the whole of `parts_`.
void Gameplay::DisableEnableAllDifference(bool isActive) {
    AuthorButtons::DisableEnableAllDifference(objects_, isActive);
}

void Gameplay::OnNextButtonPressed() {
    AuthorButtons::OnNextButtonPressed(parts_);
}

void Gameplay::ConnectAuthorButtons() {
    AuthorButtons::Connect(parts_);
}

// Both download routines work on `content_`, the same member that is handed to VariantChoice in
// the constructor. The path is taken by value and moved on, since the routine outlasts this call.
engine::Routine Gameplay::DownloadJsonFile(std::string path) {
    return TestLevelLoader::DownloadJsonFile(content_, std::move(path));
}

engine::Routine Gameplay::DownloadOriginalImage(std::string path) {
    return TestLevelLoader::DownloadOriginalImage(content_, std::move(path));
}

}  // namespace spotdiff
