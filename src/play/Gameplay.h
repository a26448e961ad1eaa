#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Notice.h"
#include "engine/Picture.h"
#include "engine/PointerEvents.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "frame/CurrentInstance.h"
#include "platform/DeviceOrientation.h"
#include "play/BonusCoins.h"
#include "play/BonusPageTurn.h"
#include "play/ComboPower.h"
#include "play/Countdown.h"
#include "play/DifferenceCategory.h"
#include "play/FindRoutine.h"
#include "play/FoundMarkStyle.h"
#include "play/HintNotices.h"
#include "play/HintRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelDifferenceData.h"
#include "play/LevelEnd.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenCalls.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/LevelTutorials.h"
#include "play/LevelVideos.h"
#include "play/MissRoutine.h"
#include "play/NightTorch.h"
#include "play/QJVData.h"
#include "play/RobotMode.h"
#include "play/SpeedSlots.h"
#include "play/VariantChoice.h"
#include "profile/AdPlacement.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;
class LevelContent;
class LevelScreenLayout;
class LevelStart;

}  // namespace spotdiff

namespace engine {
class Animator;
class AudioClip;
class Canvas;
class CanvasGroup;
class Image;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace spotdiff {

// The level screen (window "Gameplay") and the state of the level being played. A new screen
// is made for every level and destroyed when the level's windows are unwound, so every level
// starts from these defaults.
//
// The screen's objects are bound from its layout (assets/windows/Gameplay.json) by path into
// LevelScreenObjects; every state record starts at its defaults for every level. The level's
// lifecycle (activation, the start routine of the first frame, deactivation) lives in
// LevelStart; the accessors below reach the records the mechanisms and the windows above use.
//
// Main loop only.
class Gameplay : public engine::Behaviour,
                 public engine::LayoutBound,
                 public CurrentInstance<Gameplay>,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::DragHandler,
                 public LevelScreenCalls {
  public:
    using PictureList = VariantChoice::PictureList;

    using ChoiceSettings = VariantChoice::ChoiceSettings;

    // The level screen while one exists (Existing()): claimed by the first screen to come up,
    // and read as null from the moment that screen is destroyed. A later screen claims it when
    // the slot is empty.

    // The hint balance may have changed (hint buttons refresh). No arguments.
    static engine::Notice<>& OnHintStatusUpdate();
    // A hint is used while a picture is zoomed (the zoom resets). No arguments.
    static engine::Notice<>& OnHintUseStatus();

    // --- The level's state and objects, each record kept with the mechanism it belongs to;
    // these accessors keep the names the mechanisms, the windows above the level and the tests
    // use. ---

    // LevelScreenObjects (LevelScreenObjects.h).
    LevelScreenObjects& Objects() { return objects_; }
    const LevelScreenObjects& Objects() const { return objects_; }
    engine::Ref<engine::GameObject>& parent_1() { return objects_.parent_1; }
    engine::Ref<engine::GameObject>& parent_2() { return objects_.parent_2; }
    engine::Ref<engine::GameObject>& parent_1L() { return objects_.parent_1L; }
    engine::Ref<engine::GameObject>& parent_2L() { return objects_.parent_2L; }
    engine::Ref<engine::ScrollRect>& scrollRect_1() { return objects_.scrollRect_1; }
    engine::Ref<engine::ScrollRect>& scrollRect_2() { return objects_.scrollRect_2; }
    engine::Ref<engine::ScrollRect>& scrollRect_1L() { return objects_.scrollRect_1L; }
    engine::Ref<engine::ScrollRect>& scrollRect_2L() { return objects_.scrollRect_2L; }
    engine::Ref<engine::GameObject>& portraitModeObj() { return objects_.portraitModeObj; }
    engine::Ref<engine::GameObject>& landscapeModeObj() { return objects_.landscapeModeObj; }
    engine::Ref<engine::GameObject>& regularAndNightModeObj() {
        return objects_.regularAndNightModeObj;
    }
    engine::Ref<engine::GameObject>& bonusModeObj() { return objects_.bonusModeObj; }
    engine::Ref<engine::GameObject>& speedModeObj() { return objects_.speedModeObj; }
    engine::Ref<engine::GameObject>& MultiSpeedModeObj() { return objects_.MultiSpeedModeObj; }
    engine::Ref<engine::GameObject>& RobotModeObj() { return objects_.RobotModeObj; }
    engine::Ref<engine::GameObject>& OfflineModeObj() { return objects_.OfflineModeObj; }
    engine::Ref<engine::GameObject>& MultiPlayerModeObj() { return objects_.MultiPlayerModeObj; }
    engine::Ref<engine::GameObject>& bonusModePaggingObj_P() {
        return objects_.bonusModePaggingObj_P;
    }
    engine::Ref<engine::GameObject>& bonusModePaggingObj_L() {
        return objects_.bonusModePaggingObj_L;
    }
    engine::Ref<engine::GameObject>& bonusBlackBg() { return objects_.bonusBlackBg; }
    engine::Ref<engine::GameObject>& bonusBlackBg_L() { return objects_.bonusBlackBg_L; }
    engine::Ref<engine::GameObject>& levelStartAnimObj() { return objects_.levelStartAnimObj; }
    engine::Ref<engine::GameObject>& SpeedModelevelStartAnimObj() {
        return objects_.SpeedModelevelStartAnimObj;
    }
    engine::Ref<engine::GameObject>& BonusModelevelStartAnimObj() {
        return objects_.BonusModelevelStartAnimObj;
    }
    engine::Ref<engine::GameObject>& RobotModelevelStartAnimObj() {
        return objects_.RobotModelevelStartAnimObj;
    }
    engine::Ref<engine::GameObject>& nightModeStartAnimObj() {
        return objects_.nightModeStartAnimObj;
    }
    engine::Ref<engine::GameObject>& nightModeBannerObj() { return objects_.nightModeBannerObj; }
    engine::Ref<engine::GameObject>& nightModeObj_1() { return objects_.nightModeObj_1; }
    engine::Ref<engine::GameObject>& nightModeObj_2() { return objects_.nightModeObj_2; }
    engine::Ref<engine::GameObject>& nightModeObj_1L() { return objects_.nightModeObj_1L; }
    engine::Ref<engine::GameObject>& nightModeObj_2L() { return objects_.nightModeObj_2L; }
    engine::Ref<engine::GameObject>& touchableTransform_1() {
        return objects_.touchableTransform_1;
    }
    engine::Ref<engine::GameObject>& touchableTransform_2() {
        return objects_.touchableTransform_2;
    }
    engine::Ref<engine::GameObject>& touchableTransform_1L() {
        return objects_.touchableTransform_1L;
    }
    engine::Ref<engine::GameObject>& touchableTransform_2L() {
        return objects_.touchableTransform_2L;
    }
    engine::Ref<engine::GameObject>& nightPathPoints() { return objects_.nightPathPoints; }
    std::shared_ptr<engine::AudioClip>& tourchSound() { return objects_.tourchSound; }
    engine::Ref<engine::GameObject>& hardLevelNotificationObj() {
        return objects_.hardLevelNotificationObj;
    }
    engine::Ref<engine::GameObject>& mainTimerObj() { return objects_.mainTimerObj; }
    engine::Ref<engine::GameObject>& mainAttemptObj() { return objects_.mainAttemptObj; }
    engine::Ref<engine::Text>& timerText() { return objects_.timerText; }
    engine::Ref<engine::GameObject>& heartParent() { return objects_.heartParent; }
    engine::Ref<engine::GameObject>& infiniteHeart() { return objects_.infiniteHeart; }
    engine::Ref<engine::GameObject>& pauseBtn_Top() { return objects_.pauseBtn_Top; }
    engine::Ref<engine::GameObject>& pauseBtn_Bottum() { return objects_.pauseBtn_Bottum; }
    engine::Ref<engine::GameObject>& Hintbtn_Bottum() { return objects_.Hintbtn_Bottum; }
    engine::Ref<engine::GameObject>& combopowerObj() { return objects_.combopowerObj; }
    engine::Ref<engine::Text>& MeScoreText() { return objects_.MeScoreText; }
    engine::Ref<engine::Text>& OtherScoreText() { return objects_.OtherScoreText; }
    engine::Ref<engine::GameObject>& selectButton() { return objects_.selectButton; }
    engine::Ref<engine::GameObject>& nxtButton() { return objects_.nxtButton; }
    engine::Ref<engine::Text>& videoSecText() { return objects_.videoSecText; }
    engine::Ref<engine::CanvasGroup>& gameplayCanvasGroup() { return objects_.gameplayCanvasGroup; }
    engine::Ref<engine::Image>& backGroundImage() { return objects_.backGroundImage; }
    std::shared_ptr<engine::Sprite>& regularModeSprite() { return objects_.regularModeSprite; }
    std::shared_ptr<engine::Sprite>& nightModeSprite() { return objects_.nightModeSprite; }
    std::shared_ptr<engine::Sprite>& speedModeSprite() { return objects_.speedModeSprite; }
    std::shared_ptr<engine::Sprite>& bonusModeSprite() { return objects_.bonusModeSprite; }
    std::shared_ptr<engine::Sprite>& checkMarkHoldeRegularModeSprite() {
        return objects_.checkMarkHoldeRegularModeSprite;
    }
    std::shared_ptr<engine::Sprite>& checkMarkHolderNightModeSprite() {
        return objects_.checkMarkHolderNightModeSprite;
    }
    std::shared_ptr<engine::Sprite>& checkMarkHolderBonusModeSprite() {
        return objects_.checkMarkHolderBonusModeSprite;
    }
    std::shared_ptr<engine::Sprite>& levelStartBonusModeSprite() {
        return objects_.levelStartBonusModeSprite;
    }
    std::shared_ptr<engine::Sprite>& levelStartBonusModeBgSprite() {
        return objects_.levelStartBonusModeBgSprite;
    }
    std::shared_ptr<engine::Sprite>& levelStartSpeedModeSprite() {
        return objects_.levelStartSpeedModeSprite;
    }
    std::shared_ptr<engine::Sprite>& levelStartSpeedModeBgSprite() {
        return objects_.levelStartSpeedModeBgSprite;
    }
    std::shared_ptr<engine::Sprite>& levelStartRobotModeSprite() {
        return objects_.levelStartRobotModeSprite;
    }
    std::shared_ptr<engine::Sprite>& levelStartRobotModeBgSprite() {
        return objects_.levelStartRobotModeBgSprite;
    }
    std::shared_ptr<engine::Sprite>& redimgChek() { return objects_.redimgChek; }
    engine::Ref<engine::GameObject>& correctAttemptObj() { return objects_.correctAttemptObj; }
    engine::Ref<engine::GameObject>& correctAttemptObj_L() { return objects_.correctAttemptObj_L; }
    engine::Ref<engine::GameObject>& wrongAttemptObj() { return objects_.wrongAttemptObj; }
    engine::Ref<engine::GameObject>& wrongAttemptObj_L() { return objects_.wrongAttemptObj_L; }
    engine::Ref<engine::GameObject>& rewardContainer() { return objects_.rewardContainer; }
    std::shared_ptr<engine::AudioClip>& regularModeSound() { return objects_.regularModeSound; }
    std::shared_ptr<engine::AudioClip>& nightModeSound() { return objects_.nightModeSound; }
    std::shared_ptr<engine::AudioClip>& speedModeSound() { return objects_.speedModeSound; }
    std::shared_ptr<engine::AudioClip>& bonusModeSound() { return objects_.bonusModeSound; }
    std::shared_ptr<engine::AudioClip>& robotMultiPlayerModeSound() {
        return objects_.robotMultiPlayerModeSound;
    }
    std::shared_ptr<engine::AudioClip>& speedTransitionSound() {
        return objects_.speedTransitionSound;
    }
    std::string& notificationFont() { return objects_.notificationFont; }
    engine::Ref<engine::Animator>& timerAnimator() { return objects_.timerAnimator; }
    engine::Ref<engine::GameObject>& modeNotifyObject() { return objects_.modeNotifyObject; }
    engine::Ref<engine::GameObject>& scrollContent_1() { return objects_.scrollContent_1; }
    engine::Ref<engine::GameObject>& scrollContent_2() { return objects_.scrollContent_2; }
    engine::Ref<engine::GameObject>& scrollContent_1L() { return objects_.scrollContent_1L; }
    engine::Ref<engine::GameObject>& scrollContent_2L() { return objects_.scrollContent_2L; }
    engine::Ref<engine::GameObject>& checkMarkParent() { return objects_.checkMarkParent; }
    engine::Ref<engine::Canvas>& mePlayerCanvas() { return objects_.mePlayerCanvas; }
    engine::Ref<engine::Canvas>& otherPlayerCanvas() { return objects_.otherPlayerCanvas; }
    engine::Ref<engine::GameObject>& sec_10TimerObj() { return objects_.sec_10TimerObj; }
    engine::Ref<engine::GameObject>& watchVideoTimerObj() { return objects_.watchVideoTimerObj; }
    std::shared_ptr<engine::AudioClip>& rescueTimeAddSound() { return objects_.rescueTimeAddSound; }
    engine::Ref<engine::GameObject>& bonusCoinAnimationTemplate() {
        return objects_.bonusCoinAnimationTemplate;
    }
    engine::Ref<engine::GameObject>& bonusTextAnimationTemplate() {
        return objects_.bonusTextAnimationTemplate;
    }
    std::shared_ptr<engine::AudioClip>& greenCheckmarkSound() {
        return objects_.greenCheckmarkSound;
    }
    std::shared_ptr<engine::AudioClip>& collectItem_1Sound() { return objects_.collectItem_1Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_2Sound() { return objects_.collectItem_2Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_3Sound() { return objects_.collectItem_3Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_4Sound() { return objects_.collectItem_4Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_5Sound() { return objects_.collectItem_5Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_6Sound() { return objects_.collectItem_6Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_7Sound() { return objects_.collectItem_7Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_8Sound() { return objects_.collectItem_8Sound; }
    std::shared_ptr<engine::AudioClip>& collectItem_LastSound() {
        return objects_.collectItem_LastSound;
    }
    std::shared_ptr<engine::AudioClip>& coinCollectSound() { return objects_.coinCollectSound; }
    std::shared_ptr<engine::AudioClip>& Opponent_Word_Complete() {
        return objects_.Opponent_Word_Complete;
    }
    std::shared_ptr<engine::AudioClip>& wrongAttemptSound() { return objects_.wrongAttemptSound; }
    std::shared_ptr<engine::AudioClip>& lifeBreakSound() { return objects_.lifeBreakSound; }
    std::shared_ptr<engine::AudioClip>& timerEndResuceSound() {
        return objects_.timerEndResuceSound;
    }
    engine::Ref<engine::GameObject>& hintAnimationTemplate() {
        return objects_.hintAnimationTemplate;
    }
    engine::Ref<engine::Image>& hintFillImage() { return objects_.hintFillImage; }
    engine::Ref<engine::GameObject>& notificationObj() { return objects_.notificationObj; }
    engine::Ref<engine::Text>& combopowerTimer() { return objects_.combopowerTimer; }
    engine::Ref<engine::Image>& hintIconImage() { return objects_.hintIconImage; }
    std::vector<std::shared_ptr<engine::Sprite>>& hintIcons() { return objects_.hintIcons; }

    // LevelState (LevelState.h).
    LevelState& Level() { return level_; }
    const LevelState& Level() const { return level_; }
    bool& isHomeButtonPressed() { return level_.isHomeButtonPressed; }
    bool& isLevelCompleted() { return level_.isLevelCompleted; }
    bool& isBackButtonNotCallForHelp() { return level_.isBackButtonNotCallForHelp; }
    bool& isNextButtonPressed() { return level_.isNextButtonPressed; }
    bool& isOrientationLock() { return level_.isOrientationLock; }
    bool& isPortrait() { return level_.isPortrait; }
    bool& IsboostAvailable() { return level_.IsboostAvailable; }
    bool& isBoostTimeAdd() { return level_.isBoostTimeAdd; }
    bool& IsReviewRewardAvailable() { return level_.IsReviewRewardAvailable; }
    bool& isLevelCompleteFirstTime() { return level_.isLevelCompleteFirstTime; }
    bool& isLevelFailed() { return level_.isLevelFailed; }
    int& rescueCall() { return level_.rescueCall; }
    bool& isAdLoadInitial() { return level_.isAdLoadInitial; }
    float& initialPosScrollrect_1L() { return level_.initialPosScrollrect_1L; }
    float& initialPosScrollrect_2L() { return level_.initialPosScrollrect_2L; }

    // LevelContentState (LevelContentState.h).
    LevelContentState& Content() { return content_; }
    const LevelContentState& Content() const { return content_; }
    std::vector<std::shared_ptr<engine::Picture>>& displayTextureList() {
        return content_.displayTextureList;
    }
    std::string& jsonFileData() { return content_.jsonFileData; }
    std::optional<QJVData::RootObject>& layerDocument() { return content_.layerDocument; }
    int& totalDifference() { return content_.totalDifference; }
    std::vector<std::string>& normalDifferenceNameList() {
        return content_.normalDifferenceNameList;
    }
    std::vector<std::string>& easyCategoryList() { return content_.easyCategoryList; }
    std::vector<std::string>& mediumCategoryList() { return content_.mediumCategoryList; }
    std::vector<std::string>& hardCategoryList() { return content_.hardCategoryList; }
    std::vector<DifferenceCategory>& totalDifferenceCategoryList() {
        return content_.totalDifferenceCategoryList;
    }

    // CountdownState (Countdown.h).
    CountdownState& Clock() { return countdown_; }
    const CountdownState& Clock() const { return countdown_; }
    bool& isPauseTimeCalled() { return countdown_.isPauseTimeCalled; }
    float& modeTime() { return countdown_.modeTime; }
    float& endTime() { return countdown_.endTime; }
    float& extraTime() { return countdown_.extraTime; }
    bool& isTimeStarted() { return countdown_.isTimeStarted; }
    int& watchVideoTime() { return countdown_.watchVideoTime; }
    float& timeDifference() { return countdown_.timeDifference; }
    float& pauseTime() { return countdown_.pauseTime; }
    float& resumeTime() { return countdown_.resumeTime; }

    // FindState (FindRoutine.h).
    FindState& Finding() { return finding_; }
    const FindState& Finding() const { return finding_; }
    int& correctAttemptCount() { return finding_.correctAttemptCount; }
    engine::Color& selectedSpotOuterColor() { return finding_.selectedSpotOuterColor; }
    engine::Color& selectedSpotInnerColor() { return finding_.selectedSpotInnerColor; }
    bool& callCorrectAttempt() { return finding_.callCorrectAttempt; }
    bool& isStrachable() { return finding_.isStrachable; }
    std::string& selectedSpotShadowSprite() { return finding_.selectedSpotShadowSprite; }
    std::string& selectedSpotOuterSprite() { return finding_.selectedSpotOuterSprite; }
    std::string& selectedSpotInnerSprite() { return finding_.selectedSpotInnerSprite; }

    // MissState (MissRoutine.h).
    MissState& Missing() { return missing_; }
    const MissState& Missing() const { return missing_; }
    bool& isInfiniteAttempt() { return missing_.isInfiniteAttempt; }
    int& wrongAttemptCount() { return missing_.wrongAttemptCount; }
    bool& isWrongAttemp() { return missing_.isWrongAttemp; }

    // HintState (HintRoutine.h).
    HintState& Hinting() { return hinting_; }
    const HintState& Hinting() const { return hinting_; }
    std::string& currentShowhintDifferenceName() { return hinting_.currentShowhintDifferenceName; }
    bool& isComboPowerApplied() { return hinting_.isComboPowerApplied; }
    float& endHintTime() { return hinting_.endHintTime; }
    float& pauseHintTime() { return hinting_.pauseHintTime; }
    float& hintTimeDifference() { return hinting_.hintTimeDifference; }
    engine::Ref<engine::GameObject>& hintAnimationObj() { return hinting_.hintAnimationObj; }
    engine::Ref<engine::GameObject>& hintIdleAnim() { return hinting_.hintIdleAnim; }
    bool& isFreeAvailable() { return hinting_.isFreeAvailable; }

    // VideoState (LevelVideos.h).
    VideoState& VideoPlay() { return video_; }
    const VideoState& VideoPlay() const { return video_; }
    bool& vedioplaying() { return video_.vedioplaying; }
    bool& isAdButtonPress() { return video_.isAdButtonPress; }
    bool& isTimerWatchVideoPressed() { return video_.isTimerWatchVideoPressed; }
    bool& isOwedVideoShown() { return video_.isOwedVideoShown; }

    // NightModeState (NightTorch.h).
    NightModeState& NightMode() { return night_; }
    const NightModeState& NightMode() const { return night_; }
    std::vector<engine::Vector3>& pathPointList() { return night_.pathPointList; }
    engine::Tween& tween() { return night_.tween; }
    float& timeForPathComplete() { return night_.timeForPathComplete; }
    bool& isTogglePauseCalled() { return night_.isTogglePauseCalled; }
    bool& isNightVideoHelpDone() { return night_.isNightVideoHelpDone; }

    // SpeedModeState (SpeedSlots.h).
    SpeedModeState& SpeedMode() { return speed_; }
    const SpeedModeState& SpeedMode() const { return speed_; }
    int& speedModeCurrentAttempt() { return speed_.speedModeCurrentAttempt; }
    int& speedModePreviousAttempt() { return speed_.speedModePreviousAttempt; }
    float& SpeedModescaleValue() { return speed_.SpeedModescaleValue; }
    std::vector<int>& speedModeDataManageList() { return speed_.speedModeDataManageList; }
    std::vector<std::string>& speedModeDifferencesList() { return speed_.speedModeDifferencesList; }
    bool& ManageAttemptCallSpeedModeLessSec() { return speed_.ManageAttemptCallSpeedModeLessSec; }
    float& speedmodeTimeValue() { return speed_.speedmodeTimeValue; }

    // DuelState (RobotMode.h).
    DuelState& DuelPlay() { return duel_; }
    const DuelState& DuelPlay() const { return duel_; }
    bool& MultiplayerGameRedy() { return duel_.MultiplayerGameRedy; }
    std::vector<std::string>& QJVInfoRPCManaged() { return duel_.QJVInfoRPCManaged; }
    std::vector<std::string>& selectNameList() { return duel_.selectNameList; }
    bool& isShowLoading() { return duel_.isShowLoading; }

    // TutorialState (LevelTutorials.h).
    TutorialState& Tutorial() { return tutorial_; }
    const TutorialState& Tutorial() const { return tutorial_; }
    bool& isHelpAvailable() { return tutorial_.isHelpAvailable; }
    bool& isHelpLevel() { return tutorial_.isHelpLevel; }
    engine::Ref<engine::GameObject>& Help() { return tutorial_.Help; }
    int& lastSelectedHelpChildDifference() { return tutorial_.lastSelectedHelpChildDifference; }
    int& timerForHandAnimationHelp() { return tutorial_.timerForHandAnimationHelp; }

    // --- The level's lifecycle and screen-wide calls. ---

    bool IsHelpAvailable() const { return tutorial_.isHelpAvailable; }
    // Sets both isHelpAvailable and isHelpLevel.
    void IsHelpAvailable(bool value) {
        isHelpAvailable() = value;
        isHelpLevel() = value;
    }

    Gameplay();
    ~Gameplay() override;

    void Bind(engine::Binder& binder) override;
    // The screen's clips by their field names ({"type": "Gameplay", "wrongAttemptSound":
    // "miss", ...}); a clip left out stays unset and that sound is not played (the music
    // of a mode without a clip is silence).
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
    void WriteProperties(nlohmann::json& out) const override;

    // The level chosen for play (LevelChoice::SelectLevelData); null when none is.
    static std::shared_ptr<LevelImageData> SelectedLevel();
    // The lifecycle of this screen (activation, start routine, deactivation).
    LevelStart& levelStart() override { return *levelStart_; }
    // What the mechanisms are bound to (LevelParts).
    const LevelParts& Parts() const { return parts_; }

    // The hard-level notice; `isboost` when a start offer has already dimmed the screen.
    void ShowHardLevelNotification(bool isboost) override;
    // The level-start banner routine, started on this screen.
    void SetUpUIForLevelStartAnim() override;
    // Stops the music at once and starts the current mode's tune (bonus, speed, night, robot
    // or duel, else regular); a mode without a clip plays none.
    void SetSoundReletedMode() override;
    // Reports the mode played and names the screen for analytics; nothing without the
    // analytics hub or in the special event.
    void FireBaseEventsFunctionsCall() override;
    // Destroys every direct child of `parent` not named `ignoreName`.
    static void destroyAllChild(engine::GameObject* parent, std::string_view ignoreName);
    // Lays the top panel's circles out for `totalDifference`: evenly spaced around the
    // panel's centre, narrowing the spacing so that any count fits.
    void SetTopPanelDifferencePosition() override;

    // Resumes the countdown after `Delay` seconds (at once when 0), under another window only
    // when `isForceResume`; see Countdown.
    void ResumeTimer(float Delay, bool isForceResume) override;
    // The countdown routine; start it by name ("TimeShow").
    engine::Routine TimeShow() override;
    // Time granted to the countdown (retry, boost, combo power or the time rescue); see
    // TimeAdditions.
    void OnTimerAdded(bool isBoostTime, bool isRetryTimeAdd, bool isComboPowerTimeAdd) override;

    // The night mode's set-up and the (re)start of the torch's round; see NightTorch.
    void SetNightMode() override;
    void TorchMoveOnPath() override;

    // Pauses the countdown once; see Countdown.
    void PauseTimer() override;
    // The app pause/resume notice, leaving the app and the pause button; see Countdown.
    void OnAppPauseResumeHandle(bool IsPaused);
    void CallGamePauseScreen();
    void OnPauseButtonPressed();
    void OnPauseButton();

    // Lays the screen out for `orientation`: called when the screen becomes active and on every
    // orientation notice while it exists (LevelScreenLayout).
    void onOrientationChanged(platform::ScreenOrientation orientation) override;
    // The layout routines, started by name by onOrientationChanged.
    engine::Routine LandscapeModeActivate();
    engine::Routine PortraitModeActivate();
    // The portrait layout moved up over a bottom banner on an extra-tall screen, and back.
    void SetBannerLayoutForExtraTallDevices();
    void SetBannerLayoutForBannerHide();
    // Bound to the value-changed events of the first- and second-picture scroll views: the
    // other picture of each pair follows.
    void OnValueChangeForScoll_1();
    void OnValueChangeForScoll_2();

    // The loading routine of a level that is not a duel: waits one frame and then while an
    // interstitial is on screen, loads the level's document and pictures from the source the
    // build selects, lets the variant choice pick the patches and lays them out. Start it by
    // name ("FillImageData") and wait for its end.
    engine::Routine FillImageData() override;
    // The duel twin: the level and the variants come from the round record at `roundNo`
    // (from 0) of the profile's received records; no wait for adverts.
    engine::Routine FillImageData_Multiplayer(int roundNo) override;

    // The choice inputs of the selected level (the chosen level of the play block, its level index
    // entry, the game mode and the remote settings; built-in values for what is missing).
    static ChoiceSettings CurrentChoiceSettings();
    // The variant choice over `displayTextureList`: builds the category lists and table,
    // applies the rule the settings call for and returns the chosen pictures in choice order.
    // Creator copies take every picture that is not a background instead.
    PictureList ChooseDifferences(const ChoiceSettings& settings);
    // The rules, over the category lists as they stand (each may shuffle them and takes ids
    // out as it goes); each returns the choice text, entries "id_letter" joined by ",".
    std::string FinalDifferenceListWithHardCategory(const ChoiceSettings& settings);
    std::string FinalDifferenceListWithEasyCategory(const ChoiceSettings& settings);
    std::string FinalDifferenceListForBonusMode(const ChoiceSettings& settings);
    // The pictures a choice text names, in its order, through the difference table.
    PictureList PicturesForChoice(std::string_view choiceText) const;

    // Lays out what the loading routines produced: reads `jsonFileData`, puts the background
    // into the four holders and one copy of every chosen patch that a layer places into each
    // holder (alpha 0 in the unchanged holders, 1 in the changed ones; inactive in the speed
    // mode), names them, and sets `totalDifference` to the number placed. `levelName` names
    // the level in the report of faulty content.
    void PlaceLevelContent(const PictureList& chosen, std::string_view levelName);

    // --- Level-author test mode (creator builds; see TestScript and TestLevelLoader) ---

    // Select: the find count back to 0, the check mark switched over, and every found-mark
    // shown or hidden with the check mark's new state. Without a check mark only the count
    // is reset.
    void OnSelecetButtonPressed(engine::GameObject* imgCheckmark);
    // Shows or hides every child named with "Correct" of the four holders' containers, in the
    // order parent_1, parent_1L, parent_2, parent_2L.
    void DisableEnableAllDifference(bool isActive);
    // Next: selects the test level after the selected one in the loader's list (the same one
    // at the end of the list or when it is not listed) and opens the level screen anew; the
    // back rule closes this one without opening the chapter screen.
    void OnNextButtonPressed();
    // Wires the author buttons to Select and Next; the check mark is selectButton's child
    // "imgCheckmark", made (hidden) when the layout has none.
    void ConnectAuthorButtons() override;
    // The layer document and one picture of a test level from the test server.
    engine::Routine DownloadJsonFile(std::string path);
    engine::Routine DownloadOriginalImage(std::string path);

    // --- Taps, finds and misses ---
    //
    // The pointer handlers and the tap test (TapTest), the find routine that marks all four
    // holders (FindRoutine), the found-mark style (FoundMarkStyle) and the miss routine with
    // the hearts (MissRoutine). The members below, with the level's state above (finds,
    // templates, hearts, score texts), are the facade those classes work through.

    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // Pointer handlers: only the release is a tap (the tap test); down and drag do nothing,
    // but the screen takes them so a dragged pointer is seen as dragged.
    void OnPointerDown(const engine::PointerEvent& eventData) override;
    void OnDrag(const engine::PointerEvent& eventData) override;
    void OnPointerUp(const engine::PointerEvent& eventData) override;

    // The find routine for one holder (FindRoutine::Run); start it on this screen.
    engine::Routine ManageCorrectAttemptObj(int index, engine::GameObject* parent,
                                            const engine::GameObject* correctObj,
                                            std::string differenceName,
                                            engine::GameObject* tappedPatch,
                                            bool isOtherPlayer) override;
    // After 0.2 s shows "CorrectAttempt/" + `blastName` under the mark.
    engine::Routine callBlastAnimaTrue(engine::GameObject* mark, std::string blastName) override;
    // When `particle` exists, hides it 0.7 s later.
    engine::Routine CheckMarkParticle(engine::GameObject* particle) override;
    // Level-author build: 0.7 s later marks the first unfound difference as the opponent's.
    engine::Routine AlldifferenceDone() override;
    // The found-mark style of the player, applied to both templates.
    void ManageSelectedSpotAndColorData() override;
    void SetSelectedSpot();
    // The opponent also found `differenceName`: a second ring behind the player's, on every
    // holder.
    void MeOtherplayerDone(const std::string& differenceName);
    void ColorUpdate(engine::GameObject* parent, const std::string& differenceName);
    // The miss routine at a tapped world point (MissRoutine::Run).
    engine::Routine DeactiveWrongAttemptObj(engine::Vector3 position) override;
    // The attempt rescue granted new tries: starts "AttemptAddAnimation" by name.
    void OnAttemptAdded();
    engine::Routine AttemptAddAnimation();

    // The marks of a found difference: true when `parent`'s parent holds "Correct_" + name.
    static bool IsFoundOn(const engine::GameObject* parent, std::string_view differenceName);
    // The four holders in the tap test's order: parent_1, parent_2, parent_1L, parent_2L.
    std::array<engine::GameObject*, 4> HoldersInTapOrder() const;

    // Calls into the mechanisms of later work, each doing its minimal documented part.
    // Time added after the attempt rescue with little time left: `TimeToAdd` seconds join the
    // time left at once; see TimeAdditions.
    void AddTimerOnLastAttempAndTimerLess(float TimeToAdd) override;
    // The level's end and its progress commit; see LevelEnd and ProgressCommit.
    // "LevelCompleteAnimationComplete" is started by name.
    engine::Routine LevelCompleteAnimationComplete() override;
    void SpawnLevelComplete(bool isBonusModeRescue) override;
    void SpawnLevelFailed(bool isLevelfailed) override;
    void SpawnLevelFailedOrComplete() override;
    void ManageNextLevelPref();
    void StarFillManage();
    // Speed mode: the remaining-difference rescue replays the current slot with a full clock;
    // see TimeAdditions.
    void OnDifferenceAdded();
    // Speed mode: the play order drawn and the first difference shown, and the slot shown;
    // see SpeedSlots.
    void GenerateRandomDifference() override;
    void ShowNextDifference();
    // Speed mode: closes the current slot (found, by the opponent, for the opponent's
    // time-out) and opens the next one, the rescue or the level's end; see SpeedModeTimer.
    void ManageSpeedModeTimer(bool correctAttempt, bool isOtherPlayer, bool callflag) override;
    // Bonus mode: removes the coin and "+n" objects of a find 1 s later (BonusCoins); turns the
    // check-mark panel to its second page (BonusPageTurn).
    void DestroyBonusCoins(engine::GameObject* coin, engine::GameObject* text) override;
    void AnimationForBonusMode() override;
    // The tries tutorial (classic regular mode, first misses): starts the step by name.
    void FunctionForAttemptHelp(bool isFirstTime) override;
    // The ends of a tutorial step, called by the help windows; see LevelTutorials.
    void DestroyHelp(bool isHelpContinue);
    void AnimateTapToSelecetHelpDifference(bool isNightmode);
    void DifferenceAttemptForHandAnimationHelp();
    // A find made for the opponent (duel, computer opponent, combo power, author build); see
    // RobotMode.
    void otherPlayerPutQJV(const std::string& differenceName, bool isCurrentAttempt,
                           bool isOtherPlayer) override;
    // The robot mode's and the duel's hooks of the level screen; see RobotMode. The routines
    // are started by their own names.
    engine::Routine resetAndFillMultiplayerMode() override;
    engine::Routine RoundAnimation() override;
    void onRoundPopupRemove();
    void ShowLoading(LoadingType loadingType);
    void DisableLoading();
    engine::Routine InitSatisfationText(bool youWinflag, float delay) override;
    void DestroyOtherScreen() override;
    RobotMode& Robot() override { return robot_; }

    // The mode being played, from the profile (regular without one); the robot mode or a
    // duel (the profile's multiplayer game type); a duel.
    static GameModes CurrentMode();
    static bool IsRobotOrDuel();
    static bool IsDuel();

    // --- Hints, the free-hint timer, combo power and the level's videos ---
    //
    // The hint routine (HintRoutine), the free-hint timer (FreeHintTimer), the combo power
    // (ComboPower) and the level's rewarded videos (LevelVideos); the hint button is HintManage.

    // Uses one hint; see HintRoutine.
    void HintShow();
    // The routine that charges the hint pointing at `target`; started by HintShow.
    engine::Routine DestroyHintAnimation(engine::GameObject* target) override;
    // The combo power; see ComboPower.
    void CheckInternetConnectionContinus() override;
    void OnCombopowerButtonPressed();
    void OnCombopowerButton() override;
    void FreeComboGiven() override;
    engine::Routine DoGivenDifferenceDone(int noOfDifference) override;
    // The level's rewarded videos; see LevelVideos.
    void OnExtraTimeVideoButtonPressed();
    void AdMobAds_OnAdVideoCompleted(AdPlacement placement) override;
    void AdMobAds_OnAdVideoFailed(AdPlacement placement);
    void OnVideoAdCompleted(AdPlacement placement);

    HintRoutine& Hints() { return hints_; }
    ComboPower& Combo() override { return combo_; }
    LevelVideos& Videos() override { return videos_; }
    FindRoutine& Finds() { return finds_; }
    MissRoutine& Misses() { return misses_; }
    BonusCoins& Bonus() override { return bonus_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    LevelScreenObjects objects_;
    LevelState level_;
    LevelContentState content_;
    CountdownState countdown_;
    FindState finding_;
    MissState missing_;
    HintState hinting_;
    VideoState video_;
    NightModeState night_;
    SpeedModeState speed_;
    DuelState duel_;
    TutorialState tutorial_;
    // What the mechanisms are bound to: this screen, its objects and its records.
    LevelParts parts_{*this,    *this,    objects_, level_, content_, countdown_, finding_,
                      missing_, hinting_, video_,   night_, speed_,   duel_,      tutorial_};

    std::unique_ptr<LevelStart> levelStart_;
    std::unique_ptr<VariantChoice> variantChoice_;
    std::unique_ptr<LevelContent> levelContent_;
    std::unique_ptr<LevelScreenLayout> layout_;

    // --- Taps, finds and misses (behaviour) ---
    FindRoutine finds_{parts_};
    MissRoutine misses_{parts_};
    LevelEnd levelEnd_{parts_};
    HintRoutine hints_{parts_};
    ComboPower combo_{parts_};
    LevelVideos videos_{parts_};
    RobotMode robot_{parts_};
    BonusCoins bonus_{parts_};
    BonusPageTurn pageTurn_{objects_, content_};
};

}  // namespace spotdiff
