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

    // Ends the level screen's tutorial step (TutorialStepPort::DestroyHelp).
    static void EndStep(Gameplay& screen);

    static constexpr double kPopupDelaySeconds = 0.55;
};

}  // namespace spotdiff
