#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chapters/ContentFolders.h"

namespace spotdiff {

// The tidying of the content folders before the level index is built at start-up.
//
// Migration: older app versions kept one folder per chapter under "<data>/EpisodeData"
// ("Chapter 3", "chapter4", ...), each with one folder per level named by its position in the
// chapter ("6", "12_H", "18_nm"). Each level folder moves to "LevelData/<absolute number and
// tags>"; the 6th, 12th, 18th and 24th level of an old chapter play against the computer
// opponent and get "_rm". In folders named "Chapter ..." the pictures were stored in plain
// byte order: they are reversed once the move has succeeded, so a folder that could not move
// (its target exists) is left exactly as it was and is tried again at the next start.
//
// Deletion of played chapters: the content folders of chapters from 3 up to the newest
// unlocked chapter minus the cap are removed, newest first, each chapter once in the lifetime
// of the handled list (the stored "ReDownloadedChapterList"), so a chapter fetched again later
// stays. Only level folders directly inside the content folder are ever removed.
class ContentUpkeep {
  public:
    static constexpr std::string_view kOldLayoutFolder = "EpisodeData";
    static constexpr int kLevelsPerDeletedChapter = 25;

    explicit ContentUpkeep(const std::filesystem::path& dataFolder);

    // Without a data folder both steps do nothing.
    //
    // Moves every level folder of the old layout; returns how many moved. Level folders whose
    // position in their chapter is not 1 to `levelsPerChapter` are logged and left where they
    // are.
    int MoveOldLayout(int levelsPerChapter);
    // The chapter number of an old chapter folder: "Chapter " or else "chapter" removed, the
    // rest read as a decimal integer; 3 when it is not one.
    static int OldChapterNumber(std::string_view folderName);
    // The new name of old level folder `oldName` in the chapter `chapterNo`; empty when its
    // position is not a level of the chapter.
    static std::string MigratedName(std::string_view oldName, int chapterNo, int levelsPerChapter);

    // Removes the played chapters' folders and gives the new handled list to store; nothing
    // (and nothing removed) when there is no content folder.
    std::optional<std::string> DeletePlayedChapters(int lastUnlockChapter, int cap,
                                                    std::string_view handledList);
    // The handled list's pieces read as decimal integers (0 when a piece is not one), those
    // of 0 or more, in their order; an empty text is an empty list.
    static std::vector<int> ReadHandledList(std::string_view text);

  private:
    // Moves the level folders of one old chapter folder.
    int MoveChapter(const std::filesystem::path& chapterFolder, int levelsPerChapter);
    // Brings the pictures of a moved level folder into the stored (reversed) byte order.
    static void ReversePictures(const std::filesystem::path& levelFolder);

    std::filesystem::path dataFolder_;
    ContentFolders folders_;
};

}  // namespace spotdiff
