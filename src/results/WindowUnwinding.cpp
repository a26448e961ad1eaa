/*
 * Takes windows off the stack directly, for exits that choose their own next window. RemoveTop
 * does a single step and reports whether the stack shrank, and the two unwinding loops end as soon
 * as it says no. The duel exit builds on the home unwinding, while LeaveLevelByBackRule goes
 * through the stack's own back handling instead.
 */
#include "results/WindowUnwinding.h"

#include <string>

#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/Gameplay.h"

namespace spotdiff {

bool WindowUnwinding::RemoveTop(StackManager& stack) {
    const std::size_t before = stack.GameWindowStack.size();
    if (before == 0)
        return false;
    engine::GameObject* window = stack.PopScreeen();
    // The size is compared because a null result alone cannot tell a refused pop from an entry
    // whose window is already gone.
    if (stack.GameWindowStack.size() >= before)
        return false;
    if (window == nullptr)
        return true;  // a destroyed entry: gone already
    if (stack.GetPrespawnedScreenData(window) != nullptr)
        window->SetActive(false);
    else
        engine::Object::Destroy(window);
    return true;
}

void WindowUnwinding::TakeOff(StackManager& stack, engine::GameObject& window) {
    if (stack.PeekScreen() == &window) {
        stack.PopScreeen();
        stack.ManageUIInput(false);
    }
    if (stack.GetPrespawnedScreenData(&window) != nullptr)
        window.SetActive(false);
    else
        engine::Object::Destroy(&window);
}

void WindowUnwinding::ToLevelScreen(StackManager& stack) {
    while (!stack.GameWindowStack.empty()) {
        // The name is read before the removal, since afterwards the top is another window. With
        // MainMenu, Chapters, Gameplay, Result from the bottom up, Result and Gameplay go and
        // Chapters stays.
        const std::string name = stack.PeekScreenName();
        if (name.find("MainMenu") != std::string::npos)
            return;
        const bool levelScreen = name.find("Gameplay") != std::string::npos;
        if (!RemoveTop(stack) || levelScreen)
            return;
    }
}

void WindowUnwinding::ToHomeWindow(StackManager& stack,
                                   engine::Ref<engine::GameObject>& previousScreen) {
    previousScreen = engine::Ref<engine::GameObject>(stack.PeekScreen());
    while (!stack.GameWindowStack.empty() && stack.PeekScreenName() != "MainMenu") {
        if (!RemoveTop(stack))
            return;
        previousScreen = engine::Ref<engine::GameObject>(stack.PeekScreen());
    }
}

void WindowUnwinding::ToOpponentSearch(StackManager& stack,
                                       engine::Ref<engine::GameObject>& previousScreen) {
    ToHomeWindow(stack, previousScreen);
    stack.SpawnUIScreen("MainMenu", false, true);
    DuelPort& duel = Port<DuelPort>();
    duel.ClearRematch();
    duel.FindOpponent();
}

void WindowUnwinding::LeaveLevelByBackRule(StackManager& stack, int closes) {
    // The mark must be set before the first close, as the level screen may go in the loop below.
    if (Gameplay* level = Gameplay::Existing())
        level->isHomeButtonPressed() = true;
    for (int step = 0; step < closes; ++step)
        stack.OnBackButtonPressed(true);
}

}  // namespace spotdiff
