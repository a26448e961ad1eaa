#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/GameType.h"

namespace Quillmoor::Controllers {
class StackManager;
}

namespace spotdiff {

// The no-connection popup (windows "ConnectionLostPopup" and "ConnectionPopupDownlodImages").
// Besides closing, it offers a shortcut into the mode the player is not in: on its first
// frame a fun-mode game shows only the classic button and a classic game only the fun-mode
// button; duel and event games keep both buttons as authored.
//
// The game type is the profile controller's and the mode entry the home screen's (through the
// player-record and home-screen ports): without a profile no button is hidden, without a home
// screen the shortcut only unwinds and says so in the log.
//
// A shortcut closes the popup, sets the game type, closes windows through the back rule until
// the home screen is on top, and then starts the mode from the home screen as its own button
// would (input blocked 1 s, tap sound, chapter screen 0.2 s later). The unwinding is bounded:
// it stops when the stack is empty, when a window does not leave (its back method refused,
// or the window below comes back on top, as a running level does with its pause window), or
// after as many steps as the stack was deep; the mode is started from wherever it stopped.
//
// Layout handlers: "OnCloseButtonPressed", "OnFunModesButtonPressed",
// "OnClassicModesButtonPressed". Layout keys: "isForDownloading", "funmodeButtonObj" and
// "classicmodeButtonObj" (object paths relative to the controller's object).
class ConnectionLostPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    // Set by the level-complete window when it opens the download variant; nothing reads it.
    bool isForDownloading = false;
    // The button that leads to the fun mode.
    engine::Ref<engine::GameObject> funmodeButtonObj;
    // The button that leads to the classic mode.
    engine::Ref<engine::GameObject> classicmodeButtonObj;

    void Bind(engine::Binder& binder) override;
    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

    // Close button: the button pattern with 0.5 s and the close sound.
    void OnCloseButtonPressed();
    // Fun-mode shortcut: the button pattern with 0.5 s and the tap sound.
    void OnFunModesButtonPressed();
    // Classic shortcut: while input is open, runs the action after the button delay with no
    // input block and no sound (the home screen's action it leads to plays the tap). A second
    // press while the action is pending is ignored.
    void OnClassicModesButtonPressed();

    // Actions, run by name after the button delay.
    void OnCloseButton();
    void OnFunModesButton();
    void OnClassicModesButton();

    // Closes the top window through the back rule (with true) until "MainMenu" is on top,
    // within the bounds above. True when "MainMenu" ended on top.
    static bool UnwindToHomeScreen(Quillmoor::Controllers::StackManager& stack);

  protected:
    void Start() override;

  private:
    void ModeShortcut(GameType type);
};

}  // namespace spotdiff
