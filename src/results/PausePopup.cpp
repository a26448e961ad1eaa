#include "results/PausePopup.h"

#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/TimerWatch.h"

namespace spotdiff {

void PausePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnResumeButton", [this] { OnResumeButton(); });
}

void PausePopup::OnEnable() {
    TimerWatch* face = TimerWatch::instance();
    pausedTick_ = face != nullptr && face->IsTikSoundPlaying();
    if (pausedTick_)
        face->PauseTikSound();
}

void PausePopup::OnDisable() {
    if (Gameplay* level = Gameplay::Existing()) {
        level->ResumeTimer(0.0f, true);
        if (level->isOrientationLock) {
            level->isOrientationLock = false;
            if (OrientationDetector* orientation = OrientationDetector::Existing())
                orientation->UnlockOrientation(true, 0.0f);
        }
    }
    if (pausedTick_)
        if (TimerWatch* face = TimerWatch::instance())
            face->PlayTikSound();
    pausedTick_ = false;
}

void PausePopup::OnResumeButton() {
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
