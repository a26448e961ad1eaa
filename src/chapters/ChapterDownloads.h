#pragma once

#include "frame/GameSession.h"

namespace spotdiff {

// What the chapter screen knows of the content fetches: whether one runs and for which
// chapter, how far it got, and whether a chapter's content finished since the screen was last
// shown or hidden. The fetchers (store packs, cloud level archives) write it; the chapter
// screen reads it to choose each row's download icon and clears the completion flag whenever
// it is shown or hidden. Run state (a block of the session), so every run starts with no fetch.
//
// Main loop only.
struct ChapterDownloads {
    // A content fetch runs.
    bool isDownloadInProgress = false;
    // The chapter it fetches; 0 when none.
    int currentChapterDownloadInProgress = 0;
    // Share of the running fetch done, 0 to 100.
    int downloadPercentage = 0;
    // A chapter's content finished since the chapter screen was last shown or hidden.
    bool ChapterDownloadCompleteFlag = false;

    // The block of the current session.
    static ChapterDownloads& Current() { return GameSession::Current().Get<ChapterDownloads>(); }
};

}  // namespace spotdiff
