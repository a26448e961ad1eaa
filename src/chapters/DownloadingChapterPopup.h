#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/GameType.h"

namespace engine {
class Text;
}

namespace spotdiff {

// The chapter download popup (window "DownloadingChapterPopup"), opened over the chapter screen
// while the next chapter's content is fetched: it shows how far an archive fetch has come and
// offers the other modes, a duel or just closing it. The content fetchers close it themselves
// (through the back rule, when it is on top) once the chapter is complete or the fetch cannot
// go on; the popup never starts, stops or changes a fetch.
//
// Contract:
// - First frame: the game type picks the mode button (fun mode shows only the classic button,
//   classic only the fun-mode button, any other type leaves the layout's choice). A store-pack
//   chapter (the fetched chapter at most Constants::lastPADChapter) or no fetch at all leaves
//   the percentage empty for good. An archive chapter shows the share of its levels on the
//   device at once and again every 1.5 s while the window lives, whatever chapter the download
//   state names by then (0% once the state is reset while the popup stays open).
// - Percentage: index entries of the fetched chapter with content available, over
//   `totalLevels` (the remote levels per chapter), in 32-bit floating point, times 100,
//   truncated: "96%" for 24 of 25. With no positive chapter size the label stays empty.
// - Fun modes and classic: close this popup through the back rule, set the game type, unwind
//   the stack to "MainMenu" with the stopping unwinding (it ends on an empty stack and when a
//   window will not leave, so it can never loop), show the home screen and hand over to its
//   entry for that mode, which opens the mode's chapter screen again. The fetch goes on.
// - Duel: offline opens "ConnectionLostPopup" and nothing else; reaching the duel unlock level
//   stores "is_Multiplayer_Unlocked" = 1; a player past the demo duels without the unlock gets
//   "UnlockMultiplayer"; otherwise input is held, the duel service asked to connect, the stack
//   unwound to "MainMenu" and the opponent search "opponentFindScreen" opened over it.
// - Close: closes the popup through the back rule; the fetch goes on.
//
// Every button needs the input gate open. Fun modes, duel and close block input for 0.5 s and
// sound (tap, tap, close); the classic button neither blocks nor sounds. The mode and close
// actions run by name after Constants::MethodInvokeDelay; the duel routine starts at once.
//
// Layout elements: "MainContent/Percentage" (percentageText), "MainContent/BtnFunModes"
// (funmodeButtonObj), "MainContent/BtnClassic" (classicmodeButtonObj). Handlers:
// "OnFunModesButtonPressed", "OnClassicModesButtonPressed", "OnMultiplayerButtonPressed",
// "OnCloseButtonPressed".
//
// What lies above the chapters is reached through ports: the unwinding is the result windows'
// (ResultWindowsPort::UnwindToHome), the mode entry the home screen's (HomeScreenPort), the
// duel's connection and rematch mark the duel layer's (DuelPort); one nobody answers is
// skipped, and what it would have done does not happen.
//
// Main loop only.
class DownloadingChapterPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr const char* kWindowName = "DownloadingChapterPopup";
    // Seconds between two counts of an archive chapter's levels.
    static constexpr double kRefreshSeconds = 1.5;
    // The duel routine's input block and its two waits.
    static constexpr float kDuelInputBlock = 1.0f;
    static constexpr double kDuelConnectWait = 0.3;
    static constexpr double kDuelUnwindWait = 0.4;

    engine::Ref<engine::Text> percentageText;
    engine::Ref<engine::GameObject> funmodeButtonObj;
    engine::Ref<engine::GameObject> classicmodeButtonObj;
    // Levels of the fetched chapter on the device at the last count.
    int32_t noOfLevelDownload = 1;
    // Levels per chapter, set on the first frame of an archive fetch.
    int32_t totalLevels = 1;
    // The last top window looked at while the stack was unwound.
    engine::Ref<engine::GameObject> previousScreen;

    void Bind(engine::Binder& binder) override;

    // Recounts the fetched chapter's levels on the device and shows the percentage.
    void ShowPrograss();

    // Pressed handlers.
    void OnFunModesButtonPressed();
    void OnClassicModesButtonPressed();
    void OnMultiplayerButtonPressed();
    void OnCloseButtonPressed();
    // Actions, run by name after the button delay.
    void OnFunModesButton();
    void OnClassicModesButton();
    void OnCloseButton();
    // The duel routine.
    engine::Routine OnMultiplayerButton();

    // Unwinds the window stack to "MainMenu" (nothing when the stack is empty or this window
    // is gone), keeping the last top window in previousScreen.
    void DestroyOtherScreen();

    // The share of `available` levels out of `total` as the popup shows it, in whole percent
    // truncated toward zero; `total` must be positive.
    static int Percentage(int available, int total);

  protected:
    void Start() override;

  private:
    void SwitchMode(GameType type);
    void UnwindToHome();
};

}  // namespace spotdiff
