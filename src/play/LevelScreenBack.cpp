/*
 * Decides what going back does to the level screen and to the result windows over it. Close picks
 * the case from the window's name and, for the level screen, from its controller's flags; a false
 * answer means nothing was touched. In each closing the stack entry goes first, before a window is
 * dismissed or "Episodes" opens. UnwindToLevelScreen hands the names it took down back through the
 * closing record.
 */
#include "play/LevelScreenBack.h"

#include <algorithm>

#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/LevelParts.h"
#include "play/LevelState.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::BackRule;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kEpisodes = "Episodes";
constexpr const char* kGameplay = "Gameplay";
// Screens that force portrait lay the interface out for this reference screen.
constexpr engine::Vector2 kPortraitReference{640.0f, 1136.0f};

// A substring test, so a longer name such as "LevelFailPopup" counts too, whereas "Gameplay" must
// match exactly.
bool IsResultWindow(const std::string& name) {
    return name.find("LevelFail") != std::string::npos ||
           name.find("LevelComplete") != std::string::npos;
}

// The level screen's state: the controller on the window itself, else the current level
// screen's.
Gameplay* LevelScreenOf(engine::GameObject& window) {
    if (Gameplay* own = window.GetComponent<Gameplay>())
        return own;
    return Gameplay::Existing();
}

// Hides a pre-placed window, destroys a loaded one.
void Dismiss(StackManager& stack, engine::GameObject* window) {
    if (stack.GetPrespawnedScreenData(window) != nullptr)
        window->SetActive(false);
    else
        engine::Object::Destroy(window);
}

}  // namespace

bool LevelScreenBack::Close(StackManager& stack, engine::GameObject& window,
                            BackRule::Closing& closing) {
    const std::string name = window.Name();
    if (name == kGameplay) {
        Gameplay* level = LevelScreenOf(window);
        // A missing controller counts as a running level. That is also why the code after this
        // block may use `level` without a null check.
        const bool levelRunning =
            level == nullptr || !(level->isHomeButtonPressed() || level->isLevelCompleted());
        if (levelRunning) {
            // The level stays open and on the stack; only the pause window opens over it.
            if (level == nullptr || !level->isBackButtonNotCallForHelp())
                PauseLevel(stack, level != nullptr ? &level->Parts() : nullptr);
            return true;
        }
        stack.PopScreeen();
        const UserProfile* profile = UserProfile::Instance();
        const bool duel = profile != nullptr && profile->_GameType() == GameType::MultiplayerMode;
        if (!duel && !level->isNextButtonPressed())
            stack.SpawnUIScreen(kEpisodes, false, 0.0f, true);
        level->isNextButtonPressed() = false;
        closing.dismissAfter = true;
        return true;
    }
    if (!IsResultWindow(name))
        return false;
    stack.PopScreeen();
    engine::Object::Destroy(&window);
    const Gameplay* levelScreen = Gameplay::Existing();
    // With the home button pressed, the windows below stay and "Episodes" is not opened here.
    // Without a level screen the unwinding is still tried.
    if (levelScreen == nullptr || !levelScreen->Level().isHomeButtonPressed) {
        UnwindToLevelScreen(stack, closing.alsoClosed);
        stack.SpawnUIScreen(kEpisodes, false, 0.0f, true);
    }
    return true;
}

// Each step stands alone: a missing level, canvas, scaler or detector skips only its own step, and
// the popup opens regardless.
void LevelScreenBack::PauseLevel(StackManager& stack, const LevelParts* level) {
    if (level != nullptr) {
        level->screen.PauseTimer();
        level->level.isOrientationLock = true;
    }
    if (engine::GameObject* canvas = stack.UICanvas.Get()) {
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
            scaler->SetReferenceResolution(kPortraitReference);
    }
    if (OrientationDetector* orientation = OrientationDetector::Instance())
        orientation->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
    stack.SpawnUIScreen("PausePopup", false, 0.0f, true);
}

void LevelScreenBack::UnwindToLevelScreen(StackManager& stack, std::vector<std::string>& closed) {
    // Looked up first, because the loop below would otherwise empty the whole stack in search of
    // the level screen. With Home, Gameplay and Popup stacked bottom to top, it closes Popup, then
    // Gameplay, and leaves Home.
    const bool levelScreenStacked =
        std::any_of(stack.GameWindowStack.begin(), stack.GameWindowStack.end(),
                    [](const engine::Ref<engine::GameObject>& entry) {
                        return entry && entry->Name() == kGameplay;
                    });
    if (!levelScreenStacked)
        return;
    while (!stack.GameWindowStack.empty()) {
        engine::GameObject* window = stack.PopScreeen();
        if (window == nullptr)
            continue;
        // Copied before Dismiss, which may destroy the window, because the name is still needed
        // twice afterwards.
        const std::string name = window->Name();
        Dismiss(stack, window);
        closed.push_back(name);
        if (name == kGameplay)
            return;
    }
}

}  // namespace spotdiff
