#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "frame/Singleton.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

class Gameplay;

// Opens the help windows by help name (the level screen's tutorials and the chapter screen's
// help cards) and carries what those windows ask of screens they do not own.
//
// Help names and the windows they open:
//   "HelpTapToSelect", "NightModeHelp", "HelpMultiplayer", "CustomizationHelp", "FunModeHelp"
//   open the window of the same name; "DifferenceSelection" opens "Hint_Help"; "HintHelp"
//   opens "HintHelp", renamed to the popup name when one is given (the chapter screen opens
//   its fun-mode pointer this way as "FunModeHelp").
// Any other name opens nothing.
//
// One per run, on the Singleton base. Main loop only.
class HelpManager : public Singleton<HelpManager> {
  public:
    // The chapter screen lives above the level screen, and the level screen's tutorial steps
    // decide what a page's action does to the level; the start-up wiring (game/GameWiring)
    // and the steps install these. An empty link does nothing, except ending a step, which
    // then clears the level screen's help flags itself so the level start never waits forever.
    struct Links {
        // The chapter screen exists (loaded, shown or hidden).
        std::function<bool()> chapterScreenExists;
        // The chapter screen opens the marker shop.
        std::function<void()> openMarkerShop;
        // The chapter screen is hidden and shown again as the fun-mode chapter screen.
        std::function<void()> reopenChapterScreenForFunMode;
        // Ends the level screen's open tutorial step.
        std::function<void(Gameplay&)> destroyHelp;
        // Makes the difference the tutorial page points at found (`isNightMode` for the
        // night page).
        std::function<void(Gameplay&, bool isNightMode)> animateTapToSelectHelpDifference;
        // Makes the difference the idle hand points at found.
        std::function<void(Gameplay&)> differenceAttemptForHandAnimationHelp;
    };
    static inline Links links;

    // Laid out with the manager's window; nothing reads it.
    engine::Ref<engine::Text> HintText;

    // The window a help name opens; none for a name outside the table.
    static std::optional<std::string> WindowForHelp(std::string_view HelpName);

    // Opens the window for `HelpName` on the window stack and returns it; null for a name
    // outside the table (nothing opens) or when the stack cannot open it.
    engine::GameObject* SpawnHelp(const std::string& HelpName, const std::string& PopupName = "");

    // Starts SpawnHelpPopUPWithDelay on the manager.
    void SpawnPopupWithDelay(const std::string& PopupName);
    // Waits 0.55 s; for "CustomizationHelp", while the chapter screen exists, opens its marker
    // shop.
    engine::Routine SpawnHelpPopUPWithDelay(std::string PopupName);

    // Ends the level screen's tutorial step (links.destroyHelp, else clears its help flags).
    static void EndStep(Gameplay& screen);

    static constexpr double kPopupDelaySeconds = 0.55;
};

}  // namespace spotdiff
