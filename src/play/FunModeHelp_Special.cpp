/*
 * Closes the card when OK is pressed, with the button pattern standing between the bound handler
 * and the actual close.
 */
#include "play/FunModeHelp_Special.h"

#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void FunModeHelp_Special::Bind(engine::Binder& binder) {
    binder.Handler("OKButtonPress", [this] { OKButtonPress(); });
}

void FunModeHelp_Special::OKButtonPress() {
    ButtonPattern::Press(
        *this, "OKButton", [this] { OKButton(); }, ButtonPattern::kClose);
}

void FunModeHelp_Special::OKButton() {
    // Without a stack manager the press closes nothing.
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
