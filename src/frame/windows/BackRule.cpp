/*
 * Decides what a back press, or a close asked for by code, does to the window stack. OnBackKey
 * sorts out the special windows and passes the others to the stack, whose OnBackButtonPressed
 * leads to Run. Run lets one Chain work at a time, and Drain then works off the closes queued
 * meanwhile. Chain chooses between closing a full screen, dropping a dead entry, respecting a veto
 * and CloseByName. The queue and its two flags belong to one BackRule object, while the key path
 * and the closing steps are static and work on the stack they are given.
 */
#include "frame/windows/BackRule.h"

#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "frame/ExtentionMenthods.h"
#include "frame/LevelScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/BackHandler.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"

namespace Quillmoor::Controllers {

using spotdiff::ExtentionMenthods;

namespace {

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kEpisodes = "Episodes";

}  // namespace

void BackRule::OnBackKey() {
    if (!InputController::canInput())
        return;
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->PeekScreen() == nullptr)
        return;
    const std::string top = stack->PeekScreenName();
    if (top == kMainMenu) {
        // Returning after this keeps the rule away from the home screen, which CloseFullScreen
        // would otherwise hide.
        stack->SpawnUIScreen("QuitGamePopup", false, 0.0f, true);
        return;
    }
    if (top == "GDPRPopup")
        return;
    if (stack->IsActiveAndEnabled() && !InputController::isLoading())
        stack->OnBackButtonPressed(false);
}

bool BackRule::AllowsClose(engine::GameObject& window) {
    for (BackHandler* handler : window.GetComponents<BackHandler>()) {
        // The first handler with a matching name decides, and later ones are not asked. Without a
        // match the window may close.
        if (handler->BackWindowName() == window.Name())
            return handler->OnBackButtonPressed();
    }
    return true;
}

void BackRule::Run(StackManager& stack, bool ignoreInput) {
    if (running_) {
        // The stack may be gone when the entry's turn comes, so it is held by a reference that is
        // tested first. With ignoreInput false the queued call meets the gate in Chain again,
        // where the block set by the current run can still be in force.
        queued_.push_back([live = engine::Ref<StackManager>(&stack), ignoreInput] {
            if (live)
                live->OnBackButtonPressed(ignoreInput);
        });
        return;
    }
    {
        // Cleared on the way out even when a step throws, so closes are not queued forever.
        struct RunningMark {
            bool& running;
            ~RunningMark() { running = false; }
        } mark{running_};
        running_ = true;
        Chain(stack, ignoreInput);
    }
    // Must stay outside the scope above: running_ is false again here, so a queued close starts
    // its own run. With the flag still set it would be queued anew each time and the loop in Drain
    // would not end.
    Drain();
}

bool BackRule::Defer(std::function<void()> close) {
    if (!running_)
        return false;
    queued_.push_back(std::move(close));
    return true;
}

void BackRule::Drain() {
    // A queued close that calls Run comes back here. Leaving at once hands anything it queued to
    // the outer loop, which keeps the order asked for.
    if (draining_)
        return;
    struct DrainingMark {
        bool& draining;
        ~DrainingMark() { draining = false; }
    } mark{draining_};
    draining_ = true;
    while (!queued_.empty()) {
        std::function<void()> next = std::move(queued_.front());
        // Removed before it runs, so a close that throws is not repeated by a later drain.
        queued_.pop_front();
        next();
    }
}

void BackRule::Chain(StackManager& stack, bool ignoreInput) {
    if (ignoreInput || (InputController::canInput() && !InputController::isLoading())) {
        InputController::DisableInputForDelay(kBackBlock);
        engine::GameObject* window = stack.PeekScreen();
        const PrespawedScreen* record = stack.GetPrespawnedScreenData(window);
        if (record != nullptr && window != nullptr && record->isScreen) {
            CloseFullScreen(stack, *window);
        } else if (window == nullptr) {
            // A destroyed window left on top is no window any more: drop its entry so the
            // stack does not stay stuck under it.
            if (!stack.GameWindowStack.empty())
                stack.PopScreeen();
            stack.ManageUIInput(false);
        } else if (!AllowsClose(*window)) {
            // The window stays; whatever its own back method did is the whole effect.
            stack.ManageUIInput(false);
        } else {
            CloseByName(stack, *window);
        }
    }
    stack.CallBoost = false;
}

void BackRule::CloseFullScreen(StackManager& stack, engine::GameObject& window) {
    if (window.Name() == kMainMenu) {
        // The home screen stays at the bottom, hidden, until it is opened by name.
        stack.ManageUIInput(false);
        window.SetActive(false);
        return;
    }
    const std::string name = window.Name();
    stack.PopScreeen();
    ExtentionMenthods::OnWindowDespawned(&window);
    // Has to follow the pop, since only then is the window below on top. The closed window itself
    // is hidden last, after the notice.
    stack.ReshowTop();
    StackManager::OnScreenStatusChangedEvent.Raise(false, name);
    stack.ManageUIInput(false);
    window.SetActive(false);
}

void BackRule::CloseByName(StackManager& stack, engine::GameObject& window) {
    // The reference, the name and the pre-placed state are all taken before the close, because the
    // steps below may destroy the window or change its record, while the notice and the dismissal
    // still need them.
    const engine::Ref<engine::GameObject> live(&window);
    const std::string name = window.Name();
    const bool prePlaced = stack.GetPrespawnedScreenData(&window) != nullptr;
    Closing closing;

    if (name == kEpisodes) {
        // Closing without the back rule hides it and announces the closing.
        stack.DeSpawnTop();
        stack.SpawnUIScreen(kMainMenu, false, 0.0f, true);
        closing.dismissAfter = true;
    } else if (!spotdiff::Port<spotdiff::LevelScreenPort>().CloseOwnedWindow(stack, window,
                                                                             closing)) {
        stack.PopScreeen();
        ExtentionMenthods::OnWindowDespawned(&window);
        closing.dismissAfter = true;
    }

    StackManager::OnScreenStatusChangedEvent.Raise(false, name);
    for (const std::string& other : closing.alsoClosed)
        StackManager::OnScreenStatusChangedEvent.Raise(false, other);
    stack.ManageUIInput(false);
    // A close by the level side that leaves dismissAfter false keeps the window as that side left
    // it. The reference is tested because the close or a listener of the notices may already have
    // destroyed the window.
    if (closing.dismissAfter && live) {
        if (prePlaced)
            live->SetActive(false);
        else
            engine::Object::Destroy(live);
    }
}

}  // namespace Quillmoor::Controllers
