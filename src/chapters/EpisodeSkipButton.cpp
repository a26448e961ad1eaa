/*
 * Shows the skip offer on a level's button and, after a skip, redraws that button and the one
 * after it. The level number travels in the objects' names: Manage parses it from the button's
 * name for the tap listener, and OnSkipped finds the buttons by the number written as text. The
 * buttons must therefore keep their plain numbers as names.
 */
#include "chapters/EpisodeSkipButton.h"

#include <string>

#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeReads.h"
#include "chapters/Episodes.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "play/ResultWindowsPort.h"
#include "profile/LevelImageData.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

void EpisodeSkipButton::Manage(engine::GameObject& button) {
    const int levelNo = ExtentionMenthods::TryParseInt(button.Name(), 0);
    engine::GameObject* skip = button.FindChild("skip_Video_Coin");
    // Level 50 leaves 0 and stops here, while 51 leaves 1 and goes on.
    if (skip == nullptr || levelNo % 25 == 0)
        return;
    skip->SetActive(true);
    auto* tap = skip->GetComponent<engine::Button>();
    if (tap == nullptr)
        return;
    // A restyled button is drawn again: one listener at a time.
    tap->RemoveAllListeners();
    // The number is copied into the listener, so a tap does not depend on the button's name at
    // that time. The input gate is tested when the tap comes, not when the button is drawn.
    tap->AddListener([levelNo] {
        if (!InputController::canInput())
            return;
        InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
        EpisodeObjects::PlayTap();
        // The skip offer is a result window; without one the skip button does nothing.
        Port<ResultWindowsPort>().OpenSkipOffer(levelNo);
    });
}

void EpisodeSkipButton::OnSkipped(Episodes& screen, int skippedLevel, bool event) {
    engine::GameObject* container = nullptr;
    if (event) {
        // The event grid stands in the chapter list, where the event list put it.
        engine::GameObject* list = EpisodeObjects::List(screen);
        container = list != nullptr ? list->FindChild(Episodes::kEventGridName) : nullptr;
    } else {
        // The index is needed only to learn which chapter's grid holds the level, so the event
        // case does without it.
        const LevelImageData* entry = EpisodeReads::EntryAt(skippedLevel);
        if (entry == nullptr)
            return;
        container = EpisodeObjects::Grid(screen, entry->chapterNo);
    }
    if (container == nullptr)
        return;
    // Both numbers are looked up in the skipped level's container. Skipping 23 redraws 23 and 24;
    // a following level that has no button there is passed over.
    for (const int levelNo : {skippedLevel, skippedLevel + 1}) {
        engine::GameObject* button = container->FindChild(std::to_string(levelNo));
        if (button == nullptr)
            continue;
        if (event)
            screen.EventLevelDataDisplay(*button);
        else
            screen.LevelDataDisplay(*button);
        // The components are switched on after the redraw, so they end up on whatever the drawing
        // did to them.
        if (auto* tap = button->GetComponent<engine::Button>())
            tap->SetEnabled(true);
        if (auto* image = button->GetComponent<engine::Image>())
            image->SetEnabled(true);
    }
}

}  // namespace spotdiff
