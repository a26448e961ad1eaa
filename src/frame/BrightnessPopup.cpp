/*
 * Closes the popup by way of the stack: the bound press handler passes its action to
 * ButtonPattern, that action asks the stack manager to go back, and being disabled makes an
 * existing home screen check for other popups.
 */
#include "frame/BrightnessPopup.h"

#include "frame/ButtonPattern.h"
#include "frame/StackManager.h"
#include "home/MainMenu.h"

void BrightnessPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

void BrightnessPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(*this, "OnCloseButton", [this] { OnCloseButton(); },
                         {kCloseBlockSeconds, ButtonPattern::Sound::Close});
}

void BrightnessPopup::OnCloseButton() {
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void BrightnessPopup::OnDisable() {
    if (MainMenu* home = MainMenu::Existing())
        home->CheckForOtherPopups();
}
