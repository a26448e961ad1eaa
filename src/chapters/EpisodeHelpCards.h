#pragma once

#include "engine/Routine.h"

namespace spotdiff {

class Episodes;

// The help cards the chapter screen opens over itself, each once per install (stored keys,
// 0 when absent):
//   - the customise card "CustomizationHelp" for a classic player with 15 completed levels
//     ("custpmizationHelp");
//   - from the second play session, the customise pointer "HintHelp" at the customise button,
//     raised above the overlay, for a classic player with 5 completed levels
//     ("customizeSecondhelp", stored only when the pointer opened);
//   - the fun-mode pointer over level button 1 for a new fun-mode player whose newest chapter
//     is 1 ("FirstTimeFunMode"; a fun-mode player further on just stores it);
//   - the special fun-mode card "FunModeHelp_Special" ("FunModeSpecialHelp").
// The cards open through the help manager: the customise card as the help card whose OK opens
// the marker shop, each pointer set to show its own text (the customise pointer with the hand).
// The card on show is the screen's `Help`. At every showing, 1 s on and before any card, the
// window canvas's reference resolution becomes 640 x 1136 and the screen is locked to portrait
// (a hard lock, cards or not, also when another window is on top by then); the level screen
// releases rotation when it opens. The fun-mode pointer closes at the first touch or click
// anywhere: the watch lowers level button 1 again and takes that pointer, and only that one,
// off the stack; a window opened above the pointer is never taken instead.
//
// Runs on the chapter screen, so hiding it stops the routine. Main loop only.
class EpisodeHelpCards {
  public:
    static constexpr const char* kCustomiseDoneKey = "custpmizationHelp";
    static constexpr const char* kPointerDoneKey = "customizeSecondhelp";
    static constexpr const char* kFunModeDoneKey = "FirstTimeFunMode";
    static constexpr const char* kSpecialDoneKey = "FunModeSpecialHelp";
    static constexpr const char* kFunModePointerName = "FunModeHelp";

    // Each time the screen becomes active: 1 s on, the first card that applies.
    static engine::Routine CustomizationHelp(Episodes& screen);
    // The special fun-mode card, when the chapter screen is on top.
    static void OpenFunmodeHelpPopup(Episodes& screen);
    // Every frame while the screen is active: closes the fun-mode pointer at a touch.
    static void WatchTaps(Episodes& screen);
};

}  // namespace spotdiff
