#include "play/Gameplay.h"

#include <string>
#include <string_view>

#include "engine/Animator.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "frame/Constants.h"

namespace {

constexpr const char* kPortrait = "portraitModeObj";
constexpr const char* kLandscape = "landscapeModeObj";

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

}  // namespace

void Gameplay::Bind(engine::Binder& binder) {
    const std::string top = In(kPortrait, "TopBar");
    const std::string panel = In(kPortrait, "TopPanel");
    const std::string pictures = In(kPortrait, "Pictures");
    const std::string picturesL = In(kLandscape, "Pictures");
    const std::string bottom = In(kPortrait, "BottomBar");

    binder.Object(kPortrait, portraitModeObj);
    binder.Object(kLandscape, landscapeModeObj);
    binder.Element(In(pictures, "scrollRect_1"), scrollRect_1);
    binder.Element(In(pictures, "scrollRect_2"), scrollRect_2);
    binder.Element(In(picturesL, "scrollRect_1L"), scrollRect_1L);
    binder.Element(In(picturesL, "scrollRect_2L"), scrollRect_2L);
    binder.Object(In(pictures, "scrollRect_1/Content_1/img_photo"), parent_1);
    binder.Object(In(pictures, "scrollRect_2/Content_2/img_photo"), parent_2);
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/img_photo"), parent_1L);
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/img_photo"), parent_2L);

    binder.Object(In(panel, "regularAndNightModeObj"), regularAndNightModeObj);
    binder.Object(In(panel, "bonusModeObj"), bonusModeObj);
    binder.Object(In(panel, "speedModeObj"), speedModeObj);
    binder.Object(In(panel, "MultiSpeedModeObj"), MultiSpeedModeObj);
    binder.Object(In(panel, "RobotModeObj"), RobotModeObj);
    binder.Object(In(panel, "bonusModePaggingObj_P"), bonusModePaggingObj_P);
    binder.Object(In(kLandscape, "bonusModePaggingObj_L"), bonusModePaggingObj_L);
    binder.Object(In(top, "OfflineModeObj"), OfflineModeObj);
    binder.Object(In(top, "MultiPlayerModeObj"), MultiPlayerModeObj);
    binder.Element(In(top, "MultiPlayerModeObj/MePlayer/MeScoreText"), MeScoreText);
    binder.Element(In(top, "MultiPlayerModeObj/OtherPlayer/OtherScoreText"), OtherScoreText);

    const std::string offline = In(top, "OfflineModeObj");
    binder.Object(In(offline, "pauseBtn_Top"), pauseBtn_Top);
    binder.Object(In(offline, "mainTimerObj"), mainTimerObj);
    binder.Element(In(offline, "mainTimerObj/timerText"), timerText);
    binder.Element(In(offline, "mainTimerObj/ClockFace"), timerAnimator);
    binder.Object(In(offline, "mainAttemptObj"), mainAttemptObj);
    binder.Object(In(offline, "mainAttemptObj/heartParent"), heartParent);
    binder.Object(In(offline, "mainAttemptObj/infiniteHeart"), infiniteHeart);

    binder.Object(In(bottom, "pauseBtn_Bottum"), pauseBtn_Bottum);
    binder.Object(In(bottom, "Hintbtn_Bottum"), Hintbtn_Bottum);
    binder.Object(In(bottom, "combopowerObj"), combopowerObj);
    binder.Element(In(bottom, "extraTimeOffer/videoSecText"), videoSecText);

    binder.Object(In(kPortrait, "correctAttemptObj"), correctAttemptObj);
    binder.Object(In(kLandscape, "correctAttemptObj_L"), correctAttemptObj_L);
    binder.Object(In(kPortrait, "wrongAttemptObj"), wrongAttemptObj);
    binder.Object(In(kLandscape, "wrongAttemptObj_L"), wrongAttemptObj_L);

    binder.Object("bonusBlackBg", bonusBlackBg);
    binder.Object("bonusBlackBg_L", bonusBlackBg_L);
    binder.Object("levelStartAnimObj", levelStartAnimObj);
    binder.Object("SpeedModelevelStartAnimObj", SpeedModelevelStartAnimObj);
    binder.Object("BonusModelevelStartAnimObj", BonusModelevelStartAnimObj);
    binder.Object("RobotModelevelStartAnimObj", RobotModelevelStartAnimObj);
    binder.Object("nightModeStartAnimObj", nightModeStartAnimObj);
    binder.Object("nightModeBannerObj", nightModeBannerObj);
    binder.Object("hardLevelNotificationObj", hardLevelNotificationObj);
    binder.Object("rewardContainer", rewardContainer);
    binder.Object("selectButton", selectButton);
    binder.Object("nxtButton", nxtButton);
    binder.Element("", gameplayCanvasGroup);
    binder.Element("BackGround", backGroundImage);

    SpriteOf(binder, "regularModeSprite", regularModeSprite);
    SpriteOf(binder, "nightModeSprite", nightModeSprite);
    SpriteOf(binder, "speedModeSprite", speedModeSprite);
    SpriteOf(binder, "bonusModeSprite", bonusModeSprite);
    SpriteOf(binder, "checkMarkHoldeRegularModeSprite", checkMarkHoldeRegularModeSprite);
    SpriteOf(binder, "checkMarkHolderNightModeSprite", checkMarkHolderNightModeSprite);
    SpriteOf(binder, "checkMarkHolderBonusModeSprite", checkMarkHolderBonusModeSprite);
    SpriteOf(binder, "levelStartBonusModeSprite", levelStartBonusModeSprite);
    SpriteOf(binder, "levelStartBonusModeBgSprite", levelStartBonusModeBgSprite);
    SpriteOf(binder, "levelStartSpeedModeSprite", levelStartSpeedModeSprite);
    SpriteOf(binder, "levelStartSpeedModeBgSprite", levelStartSpeedModeBgSprite);
    SpriteOf(binder, "levelStartRobotModeSprite", levelStartRobotModeSprite);
    SpriteOf(binder, "levelStartRobotModeBgSprite", levelStartRobotModeBgSprite);
    SpriteOf(binder, "redimgChek", redimgChek);
}

void Gameplay::Awake() {
    if (!Instance)
        Instance = this;
}

void Gameplay::OnEnable() {
    if (!Instance)
        Instance = this;
}

void Gameplay::onOrientationChanged(engine::ScreenOrientation) {}

void Gameplay::PauseTimer() {
    if (isPauseTimeCalled)
        return;
    isPauseTimeCalled = true;
    Constants::isGamePlaying = false;
}
