#include "play/Gameplay.h"

#include "frame/Constants.h"

void Gameplay::Awake() {
    if (!Instance)
        Instance = this;
}

void Gameplay::OnEnable() {
    if (!Instance)
        Instance = this;
}

void Gameplay::onOrientationChanged(platform::ScreenOrientation) {}

void Gameplay::PauseTimer() {
    if (isPauseTimeCalled)
        return;
    isPauseTimeCalled = true;
    Constants::isGamePlaying = false;
}
