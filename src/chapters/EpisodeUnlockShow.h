#pragma once

#include <optional>

#include "engine/Routine.h"

namespace spotdiff {

class Episodes;

// The show of a chapter unlock on the chapter screen (Episodes::ChapterUnlockAnimation): input
// closed for Episodes::kUnlockBlock; once the built list has its layout, a row lying below
// Episodes::kUnlockScrollBelow is scrolled to; the unlock sound plays, the unlock is committed
// (ChapterUnlock::Commit; nothing more when nothing unlocked) and after
// Episodes::kUnlockEffectWait the row's "episode_unlock" effect shows for
// Episodes::kUnlockEffectSeconds; the list returns to its top, the list is built anew, and the
// unlock is reported.
//
// Main loop only; runs on the screen, so hiding it stops the show.
class EpisodeUnlockShow {
  public:
    // The row's centre comes to rest this far below the view's top edge, which leaves the two
    // rows above it (114 units a row with its spacing) in sight.
    static constexpr float kRowCentreBelowTop = 186.0f;

    // The list's anchored Y that shows the row at anchored Y `rowY`: never above the list's
    // top, nor past its end when the view's height is known.
    static float ScrollTarget(float rowY, float listHeight, std::optional<float> viewHeight);

    static engine::Routine Play(Episodes& screen, int chapter);
};

}  // namespace spotdiff
