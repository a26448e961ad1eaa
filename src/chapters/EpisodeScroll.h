#pragma once

#include <optional>

#include "engine/Routine.h"
#include "engine/Tween.h"

namespace spotdiff {

class Episodes;

// The chapter list's scrolling: the move that brings the newest level near the top of the
// view as the list opens, and the list tween every scroll of the screen goes through.
//
// The list is scrolled by moving its anchored Y (0 = its top at the view's top; larger moves
// it up). Main loop only.
class EpisodeScroll {
  public:
    // How far below the view's top edge the newest level's top edge comes to rest, in list
    // units: a row's height, so the chapter row above a first line of levels stays in sight.
    static constexpr float kTopMargin = 140.0f;

    // Where the list goes (world Y is up, in any unit; `worldPerUnit` converts to list
    // units): the target's top edge kTopMargin below the view's top edge, never past the
    // list's end; none when the list would not move up.
    struct Geometry {
        float viewTop;
        float viewBottom;
        float targetTop;
        float worldPerUnit;
        float startY;
        float listHeight;
    };
    static std::optional<float> EndY(const Geometry& geometry);

    // The newest level as the list opens and scrolls to it (Episodes::NewestLevelForScroll).
    static int NewestLevel();
    // Waits Episodes::kScrollWait, then scrolls to the newest level (its button, or the row
    // of its locked chapter) over Episodes::kScrollSeconds and waits Episodes::kScrollHold.
    // Nothing moves when the index lacks the level, the level's chapter is unlocked but its
    // content incomplete (from chapter 3), or its button is not shown.
    static engine::Routine ToNewestLevel(Episodes& screen);
    // Tweens the chapter list to `y` over `seconds`; the handle lets the caller shape the
    // move (an empty handle when there is no list).
    static engine::Tween MoveListTo(Episodes& screen, float y, double seconds);
};

}  // namespace spotdiff
