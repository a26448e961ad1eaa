/*
 * Moves level folders from an older layout, grouped by chapter, into the flat content folder, and
 * deletes the content of chapters far enough behind the player. For the move, MoveOldLayout walks
 * the chapter folders and MoveChapter gives each level its new name through MigratedName, moves it
 * and, for one kind of chapter folder, reverses its pictures. DeletePlayedChapters is independent
 * of that: it works on the content folder and returns the list of handled chapters, which the next
 * call takes as input. A level that cannot be moved or deleted is logged and passed over.
 */
#include "chapters/ContentUpkeep.h"

#include <algorithm>
#include <array>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "play/LevelLayers.h"

namespace fs = std::filesystem;
using engine::FileSystem;

namespace spotdiff {

namespace {

engine::LogLine Log() {
    return engine::LogWarning("ContentUpkeep");
}

bool Contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

// Positions count within a chapter, not across the game: with 25 levels per chapter, level 31 is
// position 6 of chapter 2.
bool IsRobotPosition(int position) {
    return position == 6 || position == 12 || position == 18 || position == 24;
}

}  // namespace

ContentUpkeep::ContentUpkeep(const fs::path& dataFolder)
    : dataFolder_(dataFolder), folders_(dataFolder) {}

int ContentUpkeep::OldChapterNumber(std::string_view folderName) {
    // The capital decides the form: "Chapter 4" loses its prefix and the space, "chapter4" the
    // prefix alone, and both give 4. A name without a readable number falls back to chapter 3.
    const std::string_view prefix = Contains(folderName, "Chapter") ? "Chapter " : "chapter";
    const std::string rest = LevelLayers::ReplaceAll(folderName, prefix, "");
    return LevelLayers::ParseInt(rest).value_or(3);
}

// An empty result means the folder names no level. With 25 levels per chapter, "7_nm" in chapter 3
// becomes "57_nm", and "6_H" there becomes "56_rm_H".
std::string ContentUpkeep::MigratedName(std::string_view oldName, int chapterNo,
                                        int levelsPerChapter) {
    const std::size_t underscore = oldName.find('_');
    const int position = LevelLayers::ParseInt(oldName.substr(0, underscore)).value_or(0);
    // The upper bound keeps a position from spilling into the next chapter: 26 in chapter 3 would
    // become 76, the first level of chapter 4. A name without a readable number gives 0 and is
    // refused too.
    if (position < 1 || position > levelsPerChapter)
        return {};
    const int levelNo = position + levelsPerChapter * (chapterNo - 1);
    // A chapter number of 0 or less leads here: position 5 of chapter 0 would be level -20.
    if (levelNo < 1)
        return {};
    std::string name = std::to_string(levelNo);
    // The tags stand after the position; a folder that already names its mode keeps it.
    const std::string_view tags =
        underscore == std::string_view::npos ? std::string_view() : oldName.substr(underscore);
    name += tags;
    const bool namesMode = Contains(tags, "nm") || Contains(tags, "bm") || Contains(tags, "sm") ||
                           Contains(tags, "rm");
    // The test takes the position, not the new level number. The tag goes in front of "_H", so
    // that the mode tag directly follows the number.
    if (!namesMode && IsRobotPosition(position)) {
        if (Contains(name, "_H"))
            name = LevelLayers::ReplaceAll(name, "_H", "_rm_H");
        else
            name += "_rm";
    }
    return name;
}

int ContentUpkeep::MoveOldLayout(int levelsPerChapter) {
    if (!folders_.HasRoot())
        return 0;
    // The target folder must exist before any level is moved into it; a failure is logged and the
    // moves are still tried.
    if (const engine::FileResult made = FileSystem::CreateFolder(folders_.Root()); !made)
        Log() << made.message;
    const fs::path oldRoot = dataFolder_ / kOldLayoutFolder;
    if (!FileSystem::FolderExists(oldRoot))
        return 0;
    int moved = 0;
    const auto chapters = FileSystem::ListFolders(oldRoot, engine::ListOrder::ByName);
    for (const fs::path& chapter : chapters.value)
        moved += MoveChapter(chapter, levelsPerChapter);

    // Files lying directly in the old root are deleted even when some chapters stay behind.
    const auto loose = FileSystem::ListFiles(oldRoot);
    for (const fs::path& file : loose.value) {
        if (const engine::FileResult deleted = FileSystem::DeleteFile(file); !deleted)
            Log() << deleted.message;
    }
    // MoveChapter removes a chapter folder once its levels are gone, so a folder still here holds
    // something that was not moved. The old root then stays and the next call tries again; once it
    // is gone, later calls return early.
    if (FileSystem::ListFolders(oldRoot).value.empty()) {
        if (const engine::FileResult removed = FileSystem::RemoveEmptyFolder(oldRoot); !removed)
            Log() << removed.message;
    }
    return moved;
}

int ContentUpkeep::MoveChapter(const fs::path& chapterFolder, int levelsPerChapter) {
    const std::string chapterName = chapterFolder.filename().string();
    const int chapterNo = OldChapterNumber(chapterName);
    // Folders named with a capital "Chapter" hold pictures in plain byte order, while the content
    // folder keeps them reversed.
    const bool plainPictures = Contains(chapterName, "Chapter");
    int moved = 0;
    const auto levels = FileSystem::ListFolders(chapterFolder, engine::ListOrder::ByName);
    for (const fs::path& level : levels.value) {
        const std::string oldName = level.filename().string();
        const std::string newName = MigratedName(oldName, chapterNo, levelsPerChapter);
        if (newName.empty()) {
            Log() << "old level folder " << level.string() << " names no level; left in place";
            continue;
        }
        const fs::path target = folders_.Root() / newName;
        // Content already in place is never overwritten; the old folder stays where it is.
        if (FileSystem::FolderExists(target) || FileSystem::FileExists(target)) {
            Log() << "old level folder " << level.string() << " not moved: " << target.string()
                  << " exists";
            continue;
        }
        if (const engine::FileResult done = FileSystem::MoveFolder(level, target); !done) {
            Log() << "old level folder not moved: " << done.message;
            continue;
        }
        // Reversing twice would restore the plain order, so it must happen once per picture. Done
        // after the move, it cannot be repeated for a level whose move failed and is tried again.
        if (plainPictures)
            ReversePictures(target);
        ++moved;
    }
    if (FileSystem::ListFolders(chapterFolder).value.empty()) {
        // Nothing of the chapter is left to move: its loose files go with it.
        for (const fs::path& file : FileSystem::ListFiles(chapterFolder).value)
            FileSystem::DeleteFile(file);
        if (const engine::FileResult removed = FileSystem::RemoveEmptyFolder(chapterFolder);
            !removed)
            Log() << removed.message;
    }
    return moved;
}

void ContentUpkeep::ReversePictures(const fs::path& levelFolder) {
    // Only files in the sub-folders are reversed; those directly in the level folder, such as the
    // layer document, keep their bytes.
    for (const fs::path& pictures : FileSystem::ListFolders(levelFolder).value) {
        for (const fs::path& file : FileSystem::ListFiles(pictures).value) {
            auto bytes = FileSystem::ReadBytes(file);
            if (!bytes) {
                Log() << "picture not reversed: " << bytes.message;
                continue;
            }
            const auto reversed = AssetBundleManager::ReverseBytes(bytes.value);
            if (const engine::FileResult written = FileSystem::WriteBytes(file, reversed); !written)
                Log() << "picture not reversed: " << written.message;
        }
    }
}

std::vector<int> ContentUpkeep::ReadHandledList(std::string_view text) {
    std::vector<int> chapters;
    if (text.empty())
        return chapters;
    for (const std::string& piece : LevelLayers::Split(text, ',')) {
        // A piece that is not a number is kept as 0, which matches no chapter the deletion visits;
        // only negative numbers are dropped.
        const int chapter = LevelLayers::ParseInt(piece).value_or(0);
        if (chapter >= 0)
            chapters.push_back(chapter);
    }
    return chapters;
}

std::optional<std::string> ContentUpkeep::DeletePlayedChapters(int lastUnlockChapter, int cap,
                                                               std::string_view handledList) {
    // No value means there was no content folder to work on, as distinct from an empty list of
    // handled chapters.
    if (!folders_.HasRoot() || !FileSystem::FolderExists(folders_.Root()))
        return std::nullopt;
    std::vector<fs::path> working =
        FileSystem::ListFolders(folders_.Root(), engine::ListOrder::ByName).value;
    std::vector<int> handled = ReadHandledList(handledList);
    // With chapter 10 unlocked and a cap of 4, chapters 6 down to 3 are visited. A difference
    // below 3 visits none, and chapters 1 and 2 are never touched.
    const int newestDeleted = lastUnlockChapter - cap;
    for (int chapter = newestDeleted; chapter >= 3; --chapter) {
        if (std::find(handled.begin(), handled.end(), chapter) != handled.end())
            continue;
        // If a deleted chapter counts 25 levels, chapter 6 covers levels 126 to 150.
        const int first = kLevelsPerDeletedChapter * chapter - (kLevelsPerDeletedChapter - 1);
        for (int level = first; level <= kLevelsPerDeletedChapter * chapter; ++level) {
            const auto folder =
                std::find_if(working.begin(), working.end(), [level](const auto& f) {
                    return ContentFolders::LevelNumberOf(f.filename().string()) == level;
                });
            if (folder == working.end())
                continue;
            if (const engine::FileResult removed = folders_.RemoveLevelFolder(*folder); !removed)
                Log() << "played level not deleted: " << removed.message;
            // Erasing invalidates `folder`, so this must follow its last use. It also shortens the
            // search for the levels still to come.
            working.erase(folder);
        }
        // Noted whether or not any of its folders were found, so content that arrives for this
        // chapter later is left alone by calls given the returned list.
        handled.push_back(chapter);
    }
    // Earlier entries keep their place and new ones follow in descending order: "4,3" with
    // chapters 6 and 5 newly handled becomes "4,3,6,5".
    std::string text;
    for (int chapter : handled) {
        if (!text.empty())
            text += ",";
        text += std::to_string(chapter);
    }
    return text;
}

}  // namespace spotdiff
