/*
 * Leads the popup's close button through a delayed press to the back rule, and lets the home
 * screen look for its next popup once this one is disabled.
 */
#include "frame/windows/BrightnessPopup.h"

#include "frame/HomeScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

void BrightnessPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

void BrightnessPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(*this, "OnCloseButton", [this] { OnCloseButton(); },
                         {kCloseBlockSeconds, ButtonPattern::Sound::Close});
}

void BrightnessPopup::OnCloseButton() {
    // True passes the rule's input gate, which the button's own block may still hold closed.
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void BrightnessPopup::OnDisable() {
    Port<HomeScreenPort>().LookForNextPopup();
}

}  // namespace spotdiff
