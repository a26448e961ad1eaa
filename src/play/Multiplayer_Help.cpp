/*
 * Picks the explanation text when the window is enabled and does the closing work in OnDisable.
 * The button only asks the window stack to go back, so the closing work hangs on the window being
 * disabled, whichever way that happens.
 */
#include "play/Multiplayer_Help.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void Multiplayer_Help::Bind(engine::Binder& binder) {
    binder.Element("MainContent/HintText", HintText);
    binder.Handler("OnCancleButtonPress", [this] { OnCancleButtonPress(); });
}

void Multiplayer_Help::OnEnable() {
    if (HintText)
        LocalizationExtention::setTextWithID(HintText.Get(),
                                             Gameplay::IsDuel() ? "txtHelp13" : "txtHelp12");
}

void Multiplayer_Help::OnCancleButtonPress() {
    if (!InputController::canInput())
        return;
    // Input is blocked before the window closes, so a quick second tap fails the check above and
    // cannot go back twice.
    InputController::DisableInputForDelay(0.5f);
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void Multiplayer_Help::OnDisable() {
    // Without a level screen the lock and the tutorial step are skipped, but the setting is still
    // stored.
    Gameplay* screen = Gameplay::Existing();
    if (screen != nullptr)
        screen->isOrientationLock() = false;
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->UnlockOrientation(true, 0.0f);
    if (auto* current = engine::Engine::Current())
        current->Settings().SetInt("HelpMultiplayerMode", kSeenBoth);
    if (Constants::isAIPlayer())
        Port<DuelPort>().AIResetForSeedMode();
    if (screen != nullptr)
        HelpManager::EndStep(*screen);
}

}  // namespace spotdiff
