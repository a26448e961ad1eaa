#pragma once

namespace spotdiff {

// What the lower folders ask of the chapter screen ("EpisodeScreen", folder chapters) and the
// content loader beside it. The bodies here are what happens while there is no chapter side:
// no screen, nothing done.
class ChapterScreenPort {
  public:
    virtual ~ChapterScreenPort() = default;

    // The chapter screen exists (loaded, shown or hidden).
    virtual bool Exists() { return false; }
    // The fetch of chapter `chapterNo` has ended: the chapter screen updates its row.
    virtual void ChapterDownloadEnded(int /*chapterNo*/) {}
    // Hides and shows the chapter screen while it is shown, which rebuilds its chapter list.
    virtual void Refresh() {}
    // The chapter screen on top lays itself out around the banner: true 0.5 s before the
    // banner shows, false once it was hidden.
    virtual void LayOutAroundBanner(bool /*bannerShowing*/) {}
    // Rebuilds the level index without reading the progress file again, while the content
    // loader exists.
    virtual void RebuildLevelIndex() {}
    // The chapter screen opens the marker shop (its action, not its button's press).
    virtual void OpenMarkerShop() {}
    // The chapter screen is hidden and shown again as the fun-mode chapter screen.
    virtual void ReopenForFunMode() {}
};

}  // namespace spotdiff
