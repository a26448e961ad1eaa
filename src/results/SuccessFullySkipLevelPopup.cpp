#include "results/SuccessFullySkipLevelPopup.h"

#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

void SuccessFullySkipLevelPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
}

void SuccessFullySkipLevelPopup::OnOkButtonPressed() {
    ButtonPattern::Press(*this, "OnOkButton", [this] { OnOkButton(); });
}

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
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack == nullptr)
        return;
    // The skip offer this notice answers goes with it; any other window stays. Decided
    // before the first close, which the back rule may only queue.
    const auto& windows = stack->GameWindowStack;
    bool offerBelow = false;
    for (std::size_t i = 1; i < windows.size(); ++i) {
        if (windows[i].Get() == gameObject())
            offerBelow = windows[i - 1] && windows[i - 1]->Name() == "StuckOnLevelPopup";
    }
    stack->OnBackButtonPressed(true);
    if (offerBelow)
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
