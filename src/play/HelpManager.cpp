/*
 * Opens help windows by looking a help name up in a fixed table and spawning the matching window
 * on the window stack. It also carries requests back the other way: help windows call EndStep or
 * the TutorialStepPort methods, and these end in tutorial methods of the Gameplay screen passed
 * in. The port methods defined here keep no state and forward straight to that screen. One further
 * path, the delayed popup, runs as a routine on the manager and ends at the chapter screen's
 * marker shop.
 */
#include "play/HelpManager.h"

#include <array>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/TutorialStepPort.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

struct HelpWindow {
    std::string_view help;
    std::string_view window;
};

constexpr std::array kHelpWindows{
    HelpWindow{"HelpTapToSelect", "HelpTapToSelect"},
    HelpWindow{"NightModeHelp", "NightModeHelp"},
    HelpWindow{"HelpMultiplayer", "HelpMultiplayer"},
    HelpWindow{"CustomizationHelp", "CustomizationHelp"},
    HelpWindow{"FunModeHelp", "FunModeHelp"},
    HelpWindow{"DifferenceSelection", "Hint_Help"},
    HelpWindow{"HintHelp", "HintHelp"},
};

}  // namespace

// Searches the table from the top for an exact, case-sensitive match and returns an owned copy of
// the window name.
std::optional<std::string> HelpManager::WindowForHelp(std::string_view HelpName) {
    for (const HelpWindow& row : kHelpWindows)
        if (row.help == HelpName)
            return std::string(row.window);
    return std::nullopt;
}

engine::GameObject* HelpManager::SpawnHelp(const std::string& HelpName,
                                           const std::string& PopupName) {
    // The name is resolved before the stack is looked up, so an unknown name is logged as such
    // even when there is no stack.
    const std::optional<std::string> window = WindowForHelp(HelpName);
    if (!window) {
        engine::LogWarning("HelpManager") << "no help window is named \"" << HelpName << "\"";
        return nullptr;
    }
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr) {
        engine::LogWarning("HelpManager") << "no window stack: \"" << HelpName << "\" not opened";
        return nullptr;
    }
    engine::GameObject* opened = stack->SpawnUIScreen(*window, false, 0.0f, true);
    // A `PopupName` given with another help name is ignored, and an empty one leaves the window
    // its own name.
    if (opened != nullptr && HelpName == "HintHelp" && !PopupName.empty())
        opened->SetName(PopupName);
    return opened;
}

void HelpManager::SpawnPopupWithDelay(const std::string& PopupName) {
    StartCoroutine("SpawnHelpPopUPWithDelay", SpawnHelpPopUPWithDelay(PopupName));
}

// `PopupName` is taken by value because the routine outlives the reference its starter was given.
engine::Routine HelpManager::SpawnHelpPopUPWithDelay(std::string PopupName) {
    co_await engine::WaitForSeconds(kPopupDelaySeconds);
    // Tested after the wait, so other names also wait 0.55 s and then end without effect.
    if (PopupName != "CustomizationHelp")
        co_return;
    ChapterScreenPort& chapters = Port<ChapterScreenPort>();
    // Asked after the wait, since the chapter screen may have gone in the meantime.
    if (chapters.Exists())
        chapters.OpenMarkerShop();
}

void HelpManager::EndStep(Gameplay& screen) {
    Port<TutorialStepPort>().DestroyHelp(screen);
}

void TutorialStepPort::DestroyHelp(Gameplay& screen) {
    screen.DestroyHelp(false);
}

void TutorialStepPort::AnimateTapToSelecetHelpDifference(Gameplay& screen, bool isNightMode) {
    screen.AnimateTapToSelecetHelpDifference(isNightMode);
}

void TutorialStepPort::DifferenceAttemptForHandAnimationHelp(Gameplay& screen) {
    screen.DifferenceAttemptForHandAnimationHelp();
}

}  // namespace spotdiff
