#include "results/VideoClosePopup.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

bool VideoClosePopup::OnBackButton() {
    if (isContinuePressed)
        return true;
    OnContinueButton();
    return false;
}

void VideoClosePopup::OnContinueButton() {
    if (isContinuePressed)
        return;
    // Marked first: the back rule asks this window again while closing it.
    isContinuePressed = true;
    if (auto* current = engine::Engine::Current())
        current->Settings().SetInt("VideoClosePopupDone", 1);
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
