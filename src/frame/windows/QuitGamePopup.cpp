/*
 * Bind ties the layout's handler names to the two press methods, which hand their action to
 * ButtonPattern; the action then acts on the current StackManager, or does nothing when there is
 * none.
 */
#include "frame/windows/QuitGamePopup.h"

#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void QuitGamePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnYesButtonPressed", [this] { OnYesButtonPressed(); });
    binder.Handler("OnNoButtonPressed", [this] { OnNoButtonPressed(); });
}

void QuitGamePopup::OnYesButtonPressed() {
    ButtonPattern::Press(
        *this, "OnYesButton", [this] { OnYesButton(); }, ButtonPattern::kTap);
}

void QuitGamePopup::OnNoButtonPressed() {
    ButtonPattern::Press(
        *this, "OnNoButton", [this] { OnNoButton(); }, ButtonPattern::kTap);
}

void QuitGamePopup::OnYesButton() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    // The stack owns the delayed move, so it still happens after this popup is destroyed.
    stack->QuitGame(kQuitDelay);
    // True closes the popup whatever the input gate says, which matters because the press itself
    // blocks input for a while.
    stack->OnBackButtonPressed(true);
}

void QuitGamePopup::OnNoButton() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
