#pragma once

namespace engine {
class GameObject;
}

namespace spotdiff {

class Episodes;

// What the chapter rows do when tapped, and when a fetch of their content ends.
//
// An unlocked row with its content (arrow or delete button) opens its grid, making its
// buttons the first time, or closes it. An unlocked row without its content, opened, asks for
// its fetch: offline the no-connection notice opens (over the chapter screen only); online,
// unless a fetch runs or this build already started one, the row's fetch starts (from chapter
// 3) and shows its progress, and the download notice opens. A locked row's tap, through the
// input gate (0.5 s block, tap sound, at once): before the newest chapter is finished the
// locked-chapter popup opens; after it, the next chapter's fetch is asked for (online, none
// running) and the download notice opens, or offline the no-connection notice. Duels ask for
// no fetch.
//
// Main loop only.
class EpisodeRowTaps {
  public:
    static constexpr const char* kLockedPopup = "EpisodeLockedPopup";
    static constexpr const char* kDownloadPopup = "DownloadingChapterPopup";
    static constexpr const char* kNoConnectionPopup = "ConnectionPopupDownlodImages";

    // A row's toggle changed to `on`.
    static void OnRowValueChanged(Episodes& screen, engine::GameObject& row, bool on);
    static void OnLockedChapterTap();
    // The row of `chapter` gives up its download icons for its lock or its closed arrow.
    static void OnCompleteChapterDownload(Episodes& screen, int chapter);

    // The newest chapter is finished: the newest level is the first one past it, or in the
    // open-levels variant every level of it is completed.
    static bool IsNewestChapterFinished();

  private:
    // An unlocked row without its content was opened.
    static void AskForRowContent(Episodes& screen, engine::GameObject& row, int chapter);
};

}  // namespace spotdiff
