#include "results/RescueAttemptPopup.h"

#include "frame/windows/StackManager.h"

namespace spotdiff {

bool RescueAttemptPopup::OnBackButton() {
    if (isButtonClicked)
        return true;
    OnCloseButton();
    return false;
}

void RescueAttemptPopup::OnCloseButton() {
    if (isButtonClicked)
        return;
    // Marked first: the back rule asks this window again while closing it, and must then
    // answer "close" instead of declining a second time.
    isButtonClicked = true;
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
