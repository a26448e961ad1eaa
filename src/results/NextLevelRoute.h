#pragma once

#include <memory>

#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;
class Gameplay;
class UserProfile;

// Where the game goes after a won level: the level that follows the one just won, with the
// chapter unlock and the content fetch a chapter's end may need. The level-complete window's
// Next runs it, then unwinds the stack to the home window and opens what it decided.
//
// Rules by game type:
// - fun mode: nothing is chosen (the chapter screen follows);
// - special event: the event level after the won one, a replay when it lies below the newest
//   event level; nothing after the last event level;
// - any other: the classic index entry after the won level (level n + 1 at position n):
//   - no such entry: the next chapter is fetched (below) unless every chapter is unlocked;
//   - its chapter complete on the device and unlocked: chosen;
//   - its chapter complete on the device but locked: unlocked (ChapterUnlock::Commit, and the
//     level screen shows its new-chapter notice) and chosen when that chapter is the one after
//     the newest unlocked, the next level's content is on the device and the index reaches the
//     chapter's end; fetched first when the index does not reach it yet; nothing while every
//     chapter is unlocked;
//   - its chapter incomplete on the device: nothing (the chapter screen shows the download).
//   A chosen level plays in the mode its name gives; its replay flag follows the newest classic
//   level, or in the open-levels variant the level's completed mark.
// The fetch of the chapter after the newest unlocked (ChapterFetch::StartNextChapter): offline
// the no-connection notice follows; online a fetch starts unless one runs, and the download
// popup follows only while a fetch runs (content found on the device is indexed at once and
// needs no popup).
//
// The level screen's next flag is set while a level is chosen and cleared otherwise; its home
// flag is set. Main loop only.
class NextLevelRoute {
  public:
    struct Route {
        // The level to play, or null for the chapter screen.
        std::shared_ptr<LevelImageData> level;
        GameModes mode = GameModes::RegularMode;
        // Open the download popup, or the no-connection notice, over the chapter screen.
        bool download = false;
        bool noConnection = false;
        // A chapter was unlocked on the way.
        bool unlocked = false;
    };

    // Decides the route after level `wonLevel`, committing an unlock and starting a fetch as
    // the rules say. `screen` is the level screen whose flags are set, or null.
    static Route Choose(UserProfile& profile, int wonLevel, Gameplay* screen);

  private:
    static Route Classic(UserProfile& profile, int wonLevel, Gameplay* screen);
    static Route Fetch(UserProfile& profile);
};

}  // namespace spotdiff
