/*
 * Works out how far the chapter list must move up to bring one object near the top of the view,
 * then moves it there with a tween. ToNewestLevel gathers what the decision needs (level, index
 * entry, target object, measured corners), EndY turns the measurements into a list position
 * without touching the scene, and MoveListTo performs the move. Several steps can end the routine
 * early, which leaves the list where it is. The corners are measured after the opening wait, so
 * the list has to be built and laid out by then.
 */
#include "chapters/EpisodeScroll.h"

#include <algorithm>
#include <string>

#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeReads.h"
#include "chapters/Episodes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/TweenManager.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"

namespace spotdiff {

namespace {

using Objects = EpisodeObjects;
using Reads = EpisodeReads;

// The object the scroll brings into view: the newest level's button, or the row of its
// chapter while that is locked; null when there is nothing to scroll to.
engine::GameObject* ScrollTarget(const Episodes& screen, int newest, int chapter) {
    // A locked chapter is settled first: its row is the target, and neither the grid nor the
    // on-device test below applies to it.
    if (chapter > Reads::LastUnlockChapter())
        return Objects::Row(screen, chapter);
    engine::GameObject* grid = Objects::Grid(screen, chapter);
    if ((!Reads::IsCompleteOnDevice(chapter) && chapter >= 3) || grid == nullptr)
        return nullptr;
    return grid->FindChild(std::to_string(newest));
}

}  // namespace

std::optional<float> EpisodeScroll::EndY(const Geometry& g) {
    // With viewTop 1800, targetTop 1000 and worldPerUnit 2, the target lies 400 units down and the
    // lift is 260. A target less than 140 units below the top edge gives a negative lift and no
    // move.
    const float lift = (g.viewTop - g.targetTop) / g.worldPerUnit - kTopMargin;
    if (lift <= 0.0f)
        return std::nullopt;
    const float viewHeight = (g.viewTop - g.viewBottom) / g.worldPerUnit;
    // A list shorter than the view gets 0 here instead of a negative limit. Continuing the
    // numbers, viewBottom 200 makes the view 800 units high, so a list of 1000 can move to 200 at
    // most and a start at 0 ends at 200, not 260.
    const float furthest = std::max(0.0f, g.listHeight - viewHeight);
    const float endY = std::min(g.startY + lift, furthest);
    // The limit can lie at or above the start when the list already stands at its end; without
    // this test the clamp would move it back down.
    if (endY <= g.startY)
        return std::nullopt;
    return endY;
}

int EpisodeScroll::NewestLevel() {
    if (Reads::IsFunMode())
        return Reads::LastUnlockFunLevel();
    // This picks the 13th level of the last unlocked chapter: with 25 levels per chapter and
    // chapter 4 unlocked last, 25 * 3 + 13 = 88.
    if (Reads::AbTestEpisode() == 1)
        return CompleteChapters::LevelsPerChapter() * (Reads::LastUnlockChapter() - 1) + 13;
    return Reads::LastUnlockClassicLevel();
}

engine::Routine EpisodeScroll::ToNewestLevel(Episodes& screen) {
    co_await engine::WaitForSeconds(Episodes::kScrollWait);
    const int newest = screen.NewestLevelForScroll();
    const LevelImageData* entry = Reads::EntryAt(newest);
    if (entry == nullptr) {
        engine::LogInfo("Episodes")
            << "the level index holds " << Reads::LevelIndex().size()
            << " levels, not the newest level " << newest << "; the list is not scrolled";
        co_return;
    }
    engine::GameObject* list = Objects::List(screen);
    engine::ScrollRect* scroll = screen.scrollRect.Get();
    if (list == nullptr || scroll == nullptr || scroll->Viewport() == nullptr)
        co_return;
    engine::GameObject* target = ScrollTarget(screen, newest, entry->chapterNo);
    if (target == nullptr || !target->ActiveInHierarchy())
        co_return;
    // World space is the screen in pixels, Y up.
    const auto view = scroll->Viewport()->rect().WorldCorners();
    const auto box = target->rect().WorldCorners();
    const auto whole = list->rect().WorldCorners();
    const float listHeight = list->rect().Rect().height;
    // The scale is the list's height in world space over its own height, so 3000 pixels for 1500
    // units gives 2. A list without height falls back to 1, which avoids a division by zero.
    const std::optional<float> endY =
        EndY({view[1].y, view[0].y, box[1].y,
              listHeight > 0.0f ? (whole[1].y - whole[0].y) / listHeight : 1.0f,
              list->rect().AnchoredPosition().y, listHeight});
    if (!endY)
        co_return;
    MoveListTo(screen, *endY, Episodes::kScrollSeconds).SetEase(engine::Ease::OutQuad);
    // The tween runs on its own; this wait is what keeps an awaiting caller from going on at once.
    co_await engine::WaitForSeconds(Episodes::kScrollHold);
}

engine::Tween EpisodeScroll::MoveListTo(Episodes& screen, float y, double seconds) {
    engine::GameObject* list = Objects::List(screen);
    if (list == nullptr)
        return {};
    // The tween outlives this call, so its callbacks hold a Ref and test it at each use rather
    // than keep the raw pointer. Only Y is animated; X is read anew and written back unchanged.
    const engine::Ref<engine::GameObject> moved(list);
    return engine::Engine::Current()
        ->Tweens()
        .To([moved] { return moved ? moved->rect().AnchoredPosition().y : 0.0f; },
            [moved](const float& at) {
                if (moved)
                    moved->rect().SetAnchoredPosition({moved->rect().AnchoredPosition().x, at});
            },
            y, seconds)
        .SetTarget(list->Life());
}

}  // namespace spotdiff
