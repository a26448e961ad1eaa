#include "play/Gameplay.h"

#include "frame/Constants.h"

void Gameplay::Awake() {
    ClaimIfFree(this);
}

void Gameplay::OnEnable() {
    ClaimIfFree(this);
}

void Gameplay::onOrientationChanged(platform::ScreenOrientation) {}

void Gameplay::PauseTimer() {
    if (isPauseTimeCalled)
        return;
    isPauseTimeCalled = true;
    Constants::isGamePlaying() = false;
}
