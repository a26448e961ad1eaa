#include "results/SuccessFullySkipLevelPopup.h"

#include "frame/windows/StackManager.h"

namespace spotdiff {

bool SuccessFullySkipLevelPopup::OnBackButton() {
    if (isButtonClicked)
        return true;
    OnOkButton();
    return false;
}

void SuccessFullySkipLevelPopup::OnOkButton() {
    if (isButtonClicked)
        return;
    // Marked first: the back rule asks this window again while closing it.
    isButtonClicked = true;
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
