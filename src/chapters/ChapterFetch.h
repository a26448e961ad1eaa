#pragma once

namespace spotdiff {

// The one rule by which chapter content is fetched, shared by the chapter screen, the result
// windows, the skip and the level screen's early fetch: chapters 3 to `Constants::lastPADChapter`
// (52) come as the store packs "chapter" + N (PlayAssetDownload), later chapters as one cloud
// archive per level (DataBaseManager's archive chains). Chapters 1 and 2 ship with the game and
// are never fetched.
//
// Callers check their own preconditions first (no fetch running, online, chapters left);
// these functions only choose the fetcher and start it. Each answers whether a fetch of that
// chapter is running afterwards: false when the chapter was found on the device and only
// indexed, or when the fetcher could not start (offline, nothing left to fetch).
//
// Main loop only.
class ChapterFetch {
  public:
    // The chapter after `lastUnlockChapter`: its store pack while `lastUnlockChapter` is below
    // the last pack chapter, else the next-chapter archive chain from its first level.
    static bool StartNextChapter(int lastUnlockChapter);
    // Chapter `chapter` itself: its store pack up to the last pack chapter, its levels' archives
    // beyond it. Nothing below chapter 3.
    static bool StartChapter(int chapter);
    // Whether a chapter fetch runs (DataBaseManager's busy mark).
    static bool IsRunning();
};

}  // namespace spotdiff
