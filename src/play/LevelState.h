#pragma once

namespace spotdiff {

// The level's own state on the level screen: how it ends, how it was left and what the windows
// above it set. Defaults are the values of a new level.
struct LevelState {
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

    // The screen is in the portrait layout.
    bool isPortrait = true;

    // The start boost window is open; that window clears it when it is hidden.
    bool IsboostAvailable = false;

    // The player took the start boost (set by the boost window).
    bool isBoostTimeAdd = false;

    // The review-reward window is open; that window clears it when it is hidden.
    bool IsReviewRewardAvailable = false;

    // The level was not completed before this play (every game type but the special event).
    bool isLevelCompleteFirstTime = false;

    // The level has been lost.
    bool isLevelFailed = false;

    // Rescue windows opened in this level.
    int rescueCall = 0;

    // The banner layout has not been applied yet in this level (the banner controller clears
    // it).
    bool isAdLoadInitial = false;

    // Landscape x positions of the two scroll views; set to -325 and 325 at the start.
    float initialPosScrollrect_1L = 0.0f;
    float initialPosScrollrect_2L = 0.0f;
};

}  // namespace spotdiff
