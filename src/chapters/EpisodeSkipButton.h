#pragma once

namespace engine {
class GameObject;
}

namespace spotdiff {

class Episodes;

// The skip offer on the newest level's button, and the buttons' update once a skip was
// recorded.
//
// The offer ("skip_Video_Coin") shows on every newest-level button whose number does not end a
// chapter (a multiple of 25; a name that is not a number reads 0). Its tap acts through the
// input gate at once (0.5 s block, tap sound): the skip offer for that level opens
// (ResultWindowsPort::OpenSkipOffer; without result windows nothing opens). A button drawn
// again keeps one listener.
//
// Main loop only.
class EpisodeSkipButton {
  public:
    static void Manage(engine::GameObject& button);
    // Level `skippedLevel` was skipped: its button and the one after it are drawn again, each
    // in its own list's look, and take taps, in the chapter's grid or the event grid for
    // `event`.
    static void OnSkipped(Episodes& screen, int skippedLevel, bool event);
};

}  // namespace spotdiff
