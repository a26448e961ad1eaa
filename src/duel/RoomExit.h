#pragma once

namespace spotdiff {

// The screen's layout after the player leaves a duel's room, whichever screen they leave from:
// the window stack's canvas goes back to the portrait reference resolution 640 x 1136 and the
// orientation is forced to portrait. Either step is skipped when its owner (the window stack
// with its canvas, the orientation detector) is not up.
void RestorePortraitAfterRoom();

}  // namespace spotdiff
