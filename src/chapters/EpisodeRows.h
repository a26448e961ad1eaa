#pragma once

#include <memory>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

class Episodes;

// The chapter list's build: one row per listed chapter, cloned from the row template, and for
// an unlocked chapter with index entries its grid, cloned from the grid template of the game
// type, then the "coming soon" row.
//
// A locked row shows its number, and its lock or, while a fetch of it runs (or this build
// starts one: the chapter after the newest unlocked, the newest level just past the newest
// chapter, content incomplete, above chapter 2), the disabled download icon. An unlocked row
// whose content is incomplete (from chapter 3 on) shows the download icon, or its progress
// while its fetch runs; one build starts at most one such fetch, of the newest chapter. An
// unlocked row with its content shows its arrow, or its delete button (delete flow on, from
// chapter 3, not the newest chapter). Offline, a fetch said to run is taken as stale.
//
// The grid of the newest chapter gets its buttons after Episodes::kNewestChapterWait; the grid
// holding the newest level opens with its row, the others close.
//
// Main loop only; every routine runs on the screen, so hiding it stops them.
class EpisodeRows {
  public:
    // The children of a chapter row that differ between the classic and the fun-mode look.
    struct RowLook {
        const char* enabled;
        const char* enabledText;
        const char* disabled;
        const char* disabledText;
        const char* lock;
    };
    static constexpr RowLook kClassicRow{"imgEnableChap_sliced", "chapterEnable_text",
                                         "imgDisableChap_sliced", "chapterDisable_text",
                                         "imgLock_sliced"};
    static constexpr RowLook kFunModeRow{"imgEnableFunmodeChap_sliced", "chapterFunmodeEnable_text",
                                         "imgDisableFunmodeChap_sliced",
                                         "chapterFunmodeDisable_text", "imgLockFunmode_sliced"};
    static const RowLook& Look(bool funMode) { return funMode ? kFunModeRow : kClassicRow; }

    // Builds the list anew; `buildDownloadFlag` is this build's download flag (once a row
    // started or shows a fetch, no other row of the build starts one).
    static engine::Routine Build(Episodes& screen, std::shared_ptr<bool> buildDownloadFlag);
    // Builds row `chapter` and, for an unlocked chapter with levels, its grid.
    static engine::Routine FillRow(Episodes& screen, int chapter,
                                   std::shared_ptr<bool> buildDownloadFlag);

  private:
    static void DrawLockedRow(Episodes& screen, engine::GameObject& row, int chapter);
    static void DrawUnlockedRow(Episodes& screen, engine::GameObject& row, int chapter,
                                bool& buildDownloadFlag);
    // The icons of an unlocked row whose content is incomplete on the device.
    static void DrawDownloadIcons(engine::GameObject& row, int chapter, bool& buildDownloadFlag);
    // The arrow or the delete button of an unlocked row with its content.
    static void DrawArrowOrDelete(Episodes& screen, engine::GameObject& row, int chapter);
    static engine::Routine FillGrid(Episodes& screen, engine::Ref<engine::GameObject> row,
                                    int chapter);
};

}  // namespace spotdiff
