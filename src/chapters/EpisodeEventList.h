#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

class Episodes;

// The special event's list (game type SpecialEvent, behind the built-in event switch): the
// chapter list replaced by one event row and the grid of its event levels, with vertical
// scrolling off.
//
// One button per event index entry, named by its level number, open up to the newest event
// level, the last event level (25) with its gift mark, drawn in the classic look over the event
// index with the event's name rule (the newest level shows the skip offer unless it ends a
// chapter). A tap presses through the button pattern (ButtonPattern::Press, action
// "buttonTapForEvent"): the event level is chosen with its replay flag and the mode its name
// gives, and the screen hands over to the level screen; the game type stays the event's.
//
// Main loop only.
class EpisodeEventList {
  public:
    static engine::Routine Fill(Episodes& screen);
    static void GenerateButtons(Episodes& screen);
    static void DrawButton(Episodes& screen, engine::GameObject& button);
    static void OnPressed(Episodes& screen, engine::Ref<engine::GameObject> button);
    // The press's action: chooses the event level and hands over.
    static engine::Routine ChooseAndLeave(Episodes& screen, engine::Ref<engine::GameObject> button);
};

}  // namespace spotdiff
