#include "results/RescueRemainingPopup.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

bool RescueRemainingPopup::OnBackButton() {
    if (isButtonClicked)
        return true;
    OnCloseButton();
    return false;
}

void RescueRemainingPopup::OnCloseButton() {
    if (isButtonClicked)
        return;
    // Marked first: the back rule asks this window again while closing it, and must then
    // answer "close" instead of declining a second time.
    isButtonClicked = true;
    if (auto* current = engine::Engine::Current())
        current->Settings().SetInt("RescueTime", 1);
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
