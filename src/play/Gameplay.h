#pragma once

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "engine/Ref.h"

// The level screen (window "Gameplay") and the state of the level being played. A new screen
// is made for every level and destroyed when the level's windows are unwound, so every level
// starts from these defaults.
//
// The flags below are what the window stack's back rule and the windows above the level read
// and set; the rest of the level's state grows here with the play mechanisms. Main loop only.
class Gameplay : public engine::Behaviour {
  public:
    // The level screen while one exists: claimed by the first screen to come up, and read as
    // null from the moment that screen is destroyed. A later screen claims it when the slot is
    // empty.
    static inline engine::Ref<Gameplay> Instance;

    // The hint balance may have changed (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnHintStatusUpdate;
    // A hint is used while a picture is zoomed (the zoom resets). No arguments.
    static inline engine::Notice<> OnHintUseStatus;

    // The home button was pressed: the back rule closes the screen instead of pausing, and
    // the result windows leave it to the home path.
    bool isHomeButtonPressed = false;
    // The level has been won.
    bool isLevelCompleted = false;
    // The back key must not pause the level (classic level 1 and tutorial steps).
    bool isBackButtonNotCallForHelp = false;
    // The next-level button closed the screen; the back rule then opens no chapter screen.
    bool isNextButtonPressed = false;
    // The screen locked the orientation to portrait for a window above it; that window
    // releases the lock when it closes.
    bool isOrientationLock = false;
    // The countdown is paused.
    bool isPauseTimeCalled = false;

    // Pauses the countdown: marks it paused and tells the game that no countdown runs. A second
    // call while paused does nothing.
    void PauseTimer();

  protected:
    void Awake() override;
    void OnEnable() override;
};
