#include "results/RescueTimePopup.h"

#include "frame/windows/StackManager.h"

namespace spotdiff {

bool RescueTimePopup::OnBackButton() {
    if (isButtonClicked)
        return true;
    OnCloseButton();
    return false;
}

void RescueTimePopup::OnCloseButton() {
    if (isButtonClicked)
        return;
    // Marked first: the back rule asks this window again while closing it, and must then
    // answer "close" instead of declining a second time.
    isButtonClicked = true;
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
