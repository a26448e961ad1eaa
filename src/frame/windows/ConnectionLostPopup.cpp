/*
 * Runs the connection-lost popup: a close button and two shortcuts into the other game mode. Start
 * shows the shortcut for the mode not being played. Each press goes through ButtonPattern to a
 * delayed action; the close action only closes the top window, while both shortcuts share
 * ModeShortcut. That one closes the popup, stores the new mode, closes windows until the home
 * screen is on top, and asks the home screen to enter the mode.
 */
#include "frame/windows/ConnectionLostPopup.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "frame/HomeScreenPort.h"
#include "frame/PlayerRecordPort.h"
#include "frame/Ports.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

const std::string kHomeScreen = "MainMenu";

// A null or destroyed object is passed over, so the layout may leave either button out.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* live = object.Get())
        live->SetActive(shown);
}

// Closes whichever window is on top, which need not be this popup. True passes the input gate, as
// the press that led here may still be blocking input.
void CloseTopWindow() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace

void ConnectionLostPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnFunModesButtonPressed", [this] { OnFunModesButtonPressed(); });
    binder.Handler("OnClassicModesButtonPressed", [this] { OnClassicModesButtonPressed(); });
}

void ConnectionLostPopup::WriteProperties(nlohmann::json& out) const {
    // A missing object, or one without a path from this popup's object, becomes an empty string,
    // which ReadProperties takes as no object.
    const auto pathOf = [this](const engine::Ref<engine::GameObject>& object) {
        const engine::GameObject* live = object.Get();
        if (live == nullptr)
            return std::string();
        return engine::RelativePath(*gameObject(), *live).value_or(std::string());
    };
    out["isForDownloading"] = isForDownloading;
    out["funmodeButtonObj"] = pathOf(funmodeButtonObj);
    out["classicmodeButtonObj"] = pathOf(classicmodeButtonObj);
}

void ConnectionLostPopup::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "ConnectionLostPopup");
    reader.Bool("isForDownloading", isForDownloading);
    const auto readObject = [this, &reader](std::string_view key,
                                            engine::Ref<engine::GameObject>& out) {
        std::string path;
        // When no string is read the reference stays as it was. An empty path clears it, and a
        // path that leads nowhere clears it and reports an error.
        if (!reader.String(key, path))
            return;
        out.Reset();
        if (path.empty())
            return;
        if (engine::GameObject* found = engine::FindRelative(*gameObject(), path))
            out = found;
        else
            reader.Error(key, "no object at \"" + path + "\"");
    };
    readObject("funmodeButtonObj", funmodeButtonObj);
    readObject("classicmodeButtonObj", classicmodeButtonObj);
    reader.ReportUnknownKeys();
}

void ConnectionLostPopup::Start() {
    const std::optional<GameType> type = Port<PlayerRecordPort>().CurrentGameType();
    // Without a current game type, or with one not named below, both buttons stay as the layout
    // set them.
    if (!type)
        return;
    if (*type == GameType::FunMode) {
        SetShown(funmodeButtonObj, false);
        SetShown(classicmodeButtonObj, true);
    } else if (*type == GameType::NormalMode) {
        SetShown(funmodeButtonObj, true);
        SetShown(classicmodeButtonObj, false);
    }
}

void ConnectionLostPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void ConnectionLostPopup::OnFunModesButtonPressed() {
    ButtonPattern::Press(
        *this, "OnFunModesButton", [this] { OnFunModesButton(); }, ButtonPattern::kTap);
}

void ConnectionLostPopup::OnClassicModesButtonPressed() {
    // With neither block nor sound, only ButtonPattern's test for a pending action keeps a second
    // press from queuing this one twice.
    ButtonPattern::Press(*this, "OnClassicModesButton", [this] { OnClassicModesButton(); },
                         {0.0f, ButtonPattern::Sound::None});
}

void ConnectionLostPopup::OnCloseButton() {
    CloseTopWindow();
}

void ConnectionLostPopup::OnFunModesButton() {
    ModeShortcut(GameType::FunMode);
}

void ConnectionLostPopup::OnClassicModesButton() {
    ModeShortcut(GameType::NormalMode);
}

void ConnectionLostPopup::ModeShortcut(GameType type) {
    // Closing the popup may destroy this object; its memory stays valid until the frame ends,
    // and nothing below needs it alive.
    CloseTopWindow();
    // Stored before the unwinding, so code that runs while the windows close, and EnterMode after
    // it, can already read the new mode.
    Port<PlayerRecordPort>().SetGameType(type);
    if (StackManager* stack = StackManager::Instance())
        UnwindToHomeScreen(*stack);
    // Tried even when the unwinding stopped short of the home screen, whose result is not looked
    // at here.
    if (!Port<HomeScreenPort>().EnterMode(type)) {
        engine::LogWarning("ConnectionLostPopup") << "no home screen to start the chosen mode from";
        return;
    }
}

bool ConnectionLostPopup::UnwindToHomeScreen(StackManager& stack) {
    // Each window that leaves normally uncovers one below it, so reaching the bottom takes
    // fewer steps than the stack is deep; more steps mean windows keep reappearing.
    const std::size_t limit = stack.GameWindowStack.size();
    // References rather than plain pointers: a window destroyed by its close then reads as null
    // and cannot be mistaken for a new one at the same address.
    std::vector<engine::Ref<engine::GameObject>> seen;
    // With MainMenu, A and B stacked the limit is 3: step 0 closes B, step 1 closes A, and step 2
    // finds MainMenu and returns true.
    for (std::size_t step = 0; step < limit; ++step) {
        engine::GameObject* top = stack.PeekScreen();
        if (top == nullptr)
            return false;
        if (top->Name() == kHomeScreen)
            return true;
        seen.emplace_back(top);
        stack.OnBackButtonPressed(true);
        engine::GameObject* next = stack.PeekScreen();
        // Compares with every window tried so far, not just the last, so two windows that keep
        // uncovering each other are caught too. A window that refuses to close is caught in the
        // same step, as it was added just before.
        for (const engine::Ref<engine::GameObject>& earlier : seen) {
            if (next != nullptr && earlier.Get() == next) {
                engine::LogWarning("ConnectionLostPopup")
                    << "window \"" << next->Name()
                    << "\" stays on top; the way back to the home screen ends there";
                return false;
            }
        }
    }
    // Reached when the steps are used up, or at once with an empty stack, where top is null and
    // the answer is false.
    engine::GameObject* top = stack.PeekScreen();
    return top != nullptr && top->Name() == kHomeScreen;
}

}  // namespace spotdiff
