/*
 * Runs the three buttons of the locked-chapter notice in two steps: a pressed handler, bound to
 * the layout by name, passes its action to ButtonPattern::Press, which runs it after the button
 * delay. OK and close end in the same CloseTop and differ only in their sound, while the coin
 * action leaves the notice open under the shop.
 */
#include "chapters/EpisodeLockedPopup.h"

#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

void CloseTop() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace

// These names are the link to the layout, so a handler renamed here must be renamed there as well.
void EpisodeLockedPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnAddCoinButtonPressed", [this] { OnAddCoinButtonPressed(); });
}

void EpisodeLockedPopup::OnOkButtonPressed() {
    ButtonPattern::Press(
        *this, "OnOkButton", [this] { OnOkButton(); }, ButtonPattern::kTap);
}

void EpisodeLockedPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void EpisodeLockedPopup::OnAddCoinButtonPressed() {
    ButtonPattern::Press(
        *this, "OnAddCoinButton", [this] { OnAddCoinButton(); }, ButtonPattern::kTap);
}

void EpisodeLockedPopup::OnOkButton() {
    CloseTop();
}

void EpisodeLockedPopup::OnCloseButton() {
    CloseTop();
}

void EpisodeLockedPopup::OnAddCoinButton() {
    if (StackManager* stack = StackManager::Instance())
        stack->SpawnUIScreen("CoinShopPopup", false, 0.0f, true);
}

}  // namespace spotdiff
