#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "platform/DeviceOrientation.h"
#include "profile/AdPlacement.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

class BonusCoins;
class ComboPower;
class LevelStart;
class LevelVideos;
class RobotMode;

// The level screen's own calls as its mechanisms make them: one mechanism reaches another,
// or a screen-wide step, through the screen that binds them all (the level screen, Gameplay,
// answers every call). A mechanism holds these through its LevelParts, so it never depends on
// the screen's class itself. Each call behaves as the screen's method of the same name.
//
// Main loop only.
class LevelScreenCalls {
  public:
    // The mechanisms the screen holds.
    virtual BonusCoins& Bonus() = 0;
    virtual ComboPower& Combo() = 0;
    virtual LevelVideos& Videos() = 0;
    virtual RobotMode& Robot() = 0;
    virtual LevelStart& levelStart() = 0;

    // The countdown (Countdown, TimeAdditions).
    virtual void PauseTimer() = 0;
    virtual void ResumeTimer(float Delay, bool isForceResume) = 0;
    virtual engine::Routine TimeShow() = 0;
    virtual void OnTimerAdded(bool isBoostTime, bool isRetryTimeAdd, bool isComboPowerTimeAdd) = 0;
    virtual void AddTimerOnLastAttempAndTimerLess(float TimeToAdd) = 0;

    // The level's start (LevelStart and the screen-wide steps it runs).
    virtual void ShowHardLevelNotification(bool isboost) = 0;
    virtual void SetUpUIForLevelStartAnim() = 0;
    virtual void SetSoundReletedMode() = 0;
    virtual void FireBaseEventsFunctionsCall() = 0;
    virtual void SetTopPanelDifferencePosition() = 0;
    virtual void onOrientationChanged(platform::ScreenOrientation orientation) = 0;
    virtual engine::Routine FillImageData() = 0;
    virtual engine::Routine FillImageData_Multiplayer(int roundNo) = 0;
    virtual void ConnectAuthorButtons() = 0;
    virtual void ManageSelectedSpotAndColorData() = 0;

    // Finds and their marks (FindRoutine).
    virtual engine::Routine ManageCorrectAttemptObj(int index, engine::GameObject* parent,
                                                    const engine::GameObject* correctObj,
                                                    std::string differenceName,
                                                    engine::GameObject* tappedPatch,
                                                    bool isOtherPlayer) = 0;
    virtual engine::Routine callBlastAnimaTrue(engine::GameObject* mark, std::string blastName) = 0;
    virtual engine::Routine CheckMarkParticle(engine::GameObject* particle) = 0;
    virtual engine::Routine AlldifferenceDone() = 0;

    // Misses (MissRoutine).
    virtual engine::Routine DeactiveWrongAttemptObj(engine::Vector3 position) = 0;

    // The level's end (LevelEnd).
    virtual engine::Routine LevelCompleteAnimationComplete() = 0;
    virtual void SpawnLevelComplete(bool isBonusModeRescue) = 0;
    virtual void SpawnLevelFailed(bool isLevelfailed) = 0;
    virtual void SpawnLevelFailedOrComplete() = 0;

    // The modes: speed slots, bonus coins and pages, the night torch, the computer opponent
    // and duels (SpeedModeTimer, SpeedSlots, BonusCoins, BonusPageTurn, NightTorch, RobotMode).
    virtual void GenerateRandomDifference() = 0;
    virtual void ManageSpeedModeTimer(bool correctAttempt, bool isOtherPlayer, bool callflag) = 0;
    virtual void DestroyBonusCoins(engine::GameObject* coin, engine::GameObject* text) = 0;
    virtual void AnimationForBonusMode() = 0;
    virtual void SetNightMode() = 0;
    virtual void TorchMoveOnPath() = 0;
    virtual void otherPlayerPutQJV(const std::string& differenceName, bool isCurrentAttempt,
                                   bool isOtherPlayer) = 0;
    virtual engine::Routine resetAndFillMultiplayerMode() = 0;
    virtual engine::Routine RoundAnimation() = 0;
    virtual engine::Routine InitSatisfationText(bool youWinflag, float delay) = 0;
    virtual void DestroyOtherScreen() = 0;

    // Tutorials (LevelTutorials).
    virtual void FunctionForAttemptHelp(bool isFirstTime) = 0;

    // Hints, combo power and the level's videos (HintRoutine, ComboPower, LevelVideos).
    virtual engine::Routine DestroyHintAnimation(engine::GameObject* target) = 0;
    virtual void CheckInternetConnectionContinus() = 0;
    virtual void OnCombopowerButton() = 0;
    virtual void FreeComboGiven() = 0;
    virtual engine::Routine DoGivenDifferenceDone(int noOfDifference) = 0;
    virtual void AdMobAds_OnAdVideoCompleted(AdPlacement placement) = 0;

  protected:
    LevelScreenCalls() = default;
    LevelScreenCalls(const LevelScreenCalls&) = default;
    LevelScreenCalls& operator=(const LevelScreenCalls&) = default;
    ~LevelScreenCalls() = default;
};

}  // namespace spotdiff
