/*
 * Connects the chapter screen's named button handlers to their actions, and fits the middle
 * container and the fun-mode bottom bar to a shown or hidden banner. A press normally goes through
 * ButtonPattern::Press, which is handed the action to run. The shop press is different: if a
 * customise pointer is up, it takes that down first and then schedules its action itself. Windows
 * are opened through one helper that asks the window stack beforehand, and both banner layouts
 * share one placing function that takes the banner's state as a flag.
 */
#include "chapters/EpisodeSideButtons.h"

#include <string>

#include "chapters/EpisodeObjects.h"
#include "chapters/Episodes.h"
#include "engine/Bindings.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Log.h"
#include "frame/Constants.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Hint_Help.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Without a window stack this does nothing and logs nothing; a window the stack cannot spawn
// leaves a warning with its name.
void Open(const char* window) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    if (!stack->CanSpawnUIScreen(window)) {
        engine::LogWarning("Episodes") << "no window \"" << window << "\" to open";
        return;
    }
    stack->SpawnUIScreen(window, false, 0.0f, true);
}

// The fun-mode case is recognised by the bars being active, not by the game type, so the bars must
// be switched before this runs, as Episodes::EpisodeSetUI does.
void Place(Episodes& screen, bool bannerShown) {
    engine::GameObject& self = *screen.gameObject();
    engine::GameObject* middle = self.FindChild("SafeArea/Container/MiddleContainer");
    engine::GameObject* bars = screen.funmodeTopBottomObj.Get();
    const bool withBars = bars != nullptr && bars->ActiveSelf();
    if (withBars) {
        if (engine::GameObject* bottom = bars->FindChild("FunmodeBottom"))
            bottom->rect().SetAnchoredPosition({0.0f, bannerShown ? 96.0f : -4.0f});
    }
    if (middle != nullptr) {
        // FunModeBottomRoom takes 76 units off in landscape, so with the bars 197 becomes 121 and
        // 140 becomes 64. Without the bars the orientation plays no part.
        const float offset = withBars ? Episodes::FunModeBottomRoom(bannerShown ? 197.0f : 140.0f)
                                      : (bannerShown ? 107.0f : 0.0f);
        middle->rect().SetOffsetMin({0.0f, offset});
    }
}

}  // namespace

void EpisodeSideButtons::Bind(Episodes& screen, engine::Binder& binder) {
    // The handlers keep this plain pointer, so the screen has to outlive the binder's use of them.
    Episodes* self = &screen;
    binder.Handler("OnBackButtonPressed",
                   [self] { ButtonPattern::Press(*self, "OnBackButton", [] { OnBackButton(); }); });
    binder.Handler("OnAddCoinButtonPressed", [self] {
        ButtonPattern::Press(*self, "OnAddCoinButton", [] { OnAddCoinButton(); });
    });
    binder.Handler("OnSpotShopButtonPressed", [self] { OnSpotShopButtonPressed(*self); });
    binder.Handler("OnComingsoonButtonPressed", [self] {
        ButtonPattern::Press(*self, "OnComingsoonButton", [] { OnComingsoonButton(); });
    });
    binder.Handler("OnClassicButtonPressed", [self] {
        ButtonPattern::Press(*self, "OnClassicButton", [self] { OnClassicButton(*self); });
    });
}

void EpisodeSideButtons::OnBackButton() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void EpisodeSideButtons::OnAddCoinButton() {
    Open("CoinShopPopup");
}

void EpisodeSideButtons::OnSpotShopButton() {
    Open("CustomizeShopPopup");
}

void EpisodeSideButtons::OnComingsoonButton() {
    // The house-advert controller is not part of this build: no advert is ever available.
}

void EpisodeSideButtons::OnClassicButton(Episodes& screen) {
    // The type has to be set before the screen is switched off and on, because Episodes::OnEnable
    // lays out the screen and picks the list to build from the current game type.
    LevelSelection::SetGameType(GameType::NormalMode);
    screen.SetEnabled(false);
    screen.SetEnabled(true);
}

void EpisodeSideButtons::OnSpotShopButtonPressed(Episodes& screen) {
    // The gate is tested before anything is touched, so a press that comes while it is closed
    // leaves the pointer up as well.
    if (!InputController::canInput())
        return;
    engine::GameObject* help = screen.Help.Get();
    engine::Button* customize = screen.btn_Customize.Get();
    // The pointer counts as showing on this button only when the help object bears this exact name
    // and the button carries a canvas of its own; in any other case the plain pattern at the end
    // handles the press.
    if (help != nullptr && help->Name() == "HintHelp" && customize != nullptr &&
        customize->gameObject()->GetComponent<engine::Canvas>() != nullptr) {
        engine::GameObject& button = *customize->gameObject();
        // The raycaster goes before the canvas, since it works on that canvas.
        if (auto* receiver = button.GetComponent<engine::GraphicRaycaster>())
            engine::Object::Destroy(receiver);
        engine::Object::Destroy(button.GetComponent<engine::Canvas>());
        // This is set ahead of the back press below, which is what closes the pointer.
        if (Hint_Help* pointer = help->GetComponent<Hint_Help>())
            pointer->IsBackAllow = true;
        if (StackManager* stack = StackManager::Instance())
            stack->OnBackButtonPressed(true);
        // The pointer's close went through the back rule, which closed the input gate behind
        // it; this press was already let through above, so it goes on past that gate.
        if (screen.IsInvoking("OnSpotShopButton"))
            return;
        // A shop action that is already waiting has returned above, so it is not queued twice.
        // From here the pattern's steps are done by hand: close the gate, play the tap, run the
        // action after the delay.
        InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
        EpisodeObjects::PlayTap();
        screen.Invoke("OnSpotShopButton", Constants::MethodInvokeDelay(),
                      [] { OnSpotShopButton(); });
        return;
    }
    ButtonPattern::Press(screen, "OnSpotShopButton", [] { OnSpotShopButton(); });
}

void EpisodeSideButtons::SetBannerLayoutForEpisode(Episodes& screen) {
    Place(screen, true);
}

void EpisodeSideButtons::SetBannerHideLayoutForEpisode(Episodes& screen) {
    Place(screen, false);
}

}  // namespace spotdiff
