#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/ChapterDownloadState.h"

namespace spotdiff {

class LevelArchiveFetch;

// The chapter fetches by level archive, one archive after the other: the next-chapter chain
// (the levels up to the end of the chapter after the newest unlocked one) and the chapter
// chain (the levels of one chapter). Each keeps the shared download state: the busy mark while
// it fetches, the chapter it fetches, and the completion flag the chapter screen reads.
//
// Main loop only.
class LevelArchiveChains {
  public:
    // The window that shows a running chapter fetch, and the notice a failed fetch opens.
    static constexpr std::string_view kDownloadPopup = "DownloadingChapterPopup";
    static constexpr std::string_view kNoConnectionPopup = "ConnectionPopupDownlodImages";
    // The working folder of the data folder one chain archive at a time is unpacked in.
    static constexpr std::string_view kZipFolder = "ZipData";
    // The purposes of the two chains' fetches.
    static constexpr std::string_view kLevelDownload = "LevelDownload";
    static constexpr std::string_view kChapterDownload = "ChapterDownload";

    LevelArchiveChains(ChapterDownloadState& state, LevelArchiveFetch& fetch);

    // The next-chapter chain from level `levelNo`: levels the index holds with content, and
    // levels whose content folder is already in "LevelData", are taken without a fetch; the
    // first level without content is fetched (its archive "<n>.zip" from the level archives of
    // the user type's bucket) and the chain goes on from the archive's answer, up to ChainEnd. When
    // the next chapter is complete the chapter screen is told and the completion flag set. Offline,
    // the chain ends at once with the chapter screen told and the download popup closed. Nothing
    // happens once every chapter is unlocked.
    void DownloadNextLevel(int levelNo);
    // The chapter chain: fetches, one after the other from `levelNo`, the levels of chapter
    // `chapterNo` whose content is not on the device, then sets the completion flag.
    void DownloadChapterLevels(int chapterNo, int levelNo);
    // The answer to a fetch of either chain (`purpose`): places the unpacked level and goes
    // on. A failed fetch, or an archive that is refused or cannot be placed, ends the chain
    // (EndFailedChapterFetch) with nothing of it in "LevelData" and the index as it was.
    void OnArchive(int status, const std::vector<std::uint8_t>* data, const std::string& fileName,
                   const std::string& purpose);
    // The end of a chapter fetch that failed or was refused (archive or store pack): the busy
    // mark cleared, the chapter screen told, the fetched chapter 0, and a download popup on
    // top closed with the no-connection notice opened in its place.
    void EndFailedChapterFetch();

    // The chapter a level of the next-chapter chain counts for: its own, at most one past the
    // newest unlocked chapter.
    static int ChapterOfChainLevel(int levelNo, int newestChapter);
    // The last level the next-chapter chain fetches: `downloadSlot` levels past the newest
    // unlocked chapter's last level, never past the last chapter's last level.
    static int ChainEnd(int newestChapter, int downloadSlot, int chapters);

  private:
    int ChapterOfChainLevel(int levelNo) const;
    void CloseDownloadPopup();
    bool ChapterScreenOnTop() const;
    void PlaceNextChapterLevel(int levelNo, const std::vector<std::string>& folders);
    void PlaceChapterLevel(int levelNo, const std::vector<std::string>& folders);

    ChapterDownloadState& state_;
    LevelArchiveFetch& fetch_;
};

}  // namespace spotdiff
