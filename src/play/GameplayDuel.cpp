/*
 * Gives the level screen its duel and robot entry points: each method passes its arguments
 * unchanged to `robot_`, and where the result is a routine it is handed back for the caller to
 * run, not started here.
 */
#include "play/Gameplay.h"
#include "play/RobotMode.h"

namespace spotdiff {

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

}  // namespace spotdiff
