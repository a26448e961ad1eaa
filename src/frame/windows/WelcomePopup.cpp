/*
 * Passes the claim button press to the stack manager's back handling, or ignores it when no stack
 * manager exists.
 */
#include "frame/windows/WelcomePopup.h"

#include "frame/windows/StackManager.h"

namespace spotdiff {

void WelcomePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnClaimButtonPressed", [this] { OnClaimButtonPressed(); });
}

void WelcomePopup::OnClaimButtonPressed() {
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
