/*
 * Runs the OK button of a help card, whose `PopupName` is read from the layout. A press passes the
 * input check, goes through the button pattern and reaches InvokeOnOK, which does the card's
 * action and then closes it through the window stack. Hiding the card, by whatever route, runs
 * OnDisable, which frees the rotation and ends the tutorial step on an existing level screen.
 */
#include "play/HelpPopup.h"

#include <nlohmann/json.hpp>

#include "engine/PropertyReader.h"
#include "frame/ChapterScreenPort.h"
#include "frame/GameType.h"
#include "frame/Ports.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kFunModeHelp = "FunModeHelp";
constexpr const char* kCustomizationHelp = "CustomizationHelp";

void SetFunMode() {
    LevelSelection::SetGameType(GameType::FunMode);
}

// One close through the back rule, unless the home screen (which the rule would hide) or
// nothing is on top.
void CloseTop() {
    StackManager* stack = StackManager::Instance();
    // The order matters: the name is asked for only once a screen is known to be on top.
    if (stack == nullptr || stack->PeekScreen() == nullptr || stack->PeekScreenName() == "MainMenu")
        return;
    stack->OnBackButtonPressed(true);
}

}  // namespace

void HelpPopup::Bind(engine::Binder& binder) {
    binder.Handler("OKButtonPress", [this] { OKButtonPress(); });
}

void HelpPopup::WriteProperties(nlohmann::json& out) const {
    out["PopupName"] = PopupName;
}

void HelpPopup::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "HelpPopup");
    reader.String("PopupName", PopupName);
    reader.ReportUnknownKeys();
}

void HelpPopup::OKButtonPress() {
    if (!InputController::canInput())
        return;
    if (PopupName == kFunModeHelp)
        SetFunMode();
    ButtonPattern::Press(
        *this, "InvokeOnOK", [this] { InvokeOnOK(); }, ButtonPattern::kTap);
}

void HelpPopup::InvokeOnOK() {
    // Copied: the first close may destroy this card.
    const std::string name = PopupName;
    if (name == kFunModeHelp) {
        // Set before the reopen, so the chapter screen comes back with fun mode already chosen.
        SetFunMode();
        Port<ChapterScreenPort>().ReopenForFunMode();
        if (Gameplay* screen = Gameplay::Existing())
            screen->isHomeButtonPressed() = true;
        // With home, two windows and the card, the loop closes the card and one window, and the
        // last CloseTop closes the other. With only home below the card, the first close removes
        // the card and the other two stop at "MainMenu".
        for (int i = 0; i < kFunModeExtraCloses; ++i)
            CloseTop();
    } else if (name == kCustomizationHelp) {
        InputController::DisableInputForDelay(kCustomizationBlockSeconds);
        // The delay runs on the manager, not on this card, so closing the card below does not cut
        // it off.
        if (HelpManager* manager = HelpManager::Instance())
            manager->SpawnPopupWithDelay(kCustomizationHelp);
    }
    // Safe to reach after the card's destruction only while nothing after the first close uses a
    // member: CloseTop is a free function and `name` is a local.
    CloseTop();
}

// Without a level screen nothing is released, not even the orientation detector.
void HelpPopup::OnDisable() {
    Gameplay* screen = Gameplay::Existing();
    if (screen == nullptr)
        return;
    screen->isOrientationLock() = false;
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->UnlockOrientation(true, 0.0f);
    HelpManager::EndStep(*screen);
}

}  // namespace spotdiff
