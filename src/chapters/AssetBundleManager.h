#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Paths.h"
#include "frame/Singleton.h"
#include "play/LevelDifferenceData.h"

namespace spotdiff {

// The content manager: tidies the content folders and builds the level index at start-up,
// and loads one level's layer document and pictures for the level screen and the duel.
//
// Built-in levels ship as one folder per level under the built-in level root (see
// BuiltInLevelRoot): "<root>/<bundle>/" with the layer document and picture sub-folders, where
// <bundle> is the level name with every "H" written "h" (and "event" in front in the special
// event). Other levels live in the data folder's content folders (ContentFolders).
//
// Start-up, on the first frame and in this order: the built-in limit is set, the old content
// layout is moved into the content folders, the progress files' one-time upload-flag patch
// runs while due, the played chapters are deleted when the remote switch asks for it, the
// classic index is built with the progress file read again, and the event index is built
// while the special event is on.
//
// Both loaders always return a record: a missing or unsafe level folder gives an empty one
// (and a line in the log), broken pictures are left out. Everything runs on the main loop,
// synchronously.
class AssetBundleManager : public Singleton<AssetBundleManager> {
  public:
    // Levels below this number are built in.
    int assetBundleLoadLevelLimit = 51;

    // Where the built-in levels are read from; empty means BuiltInLevelRoot() of the process.
    std::filesystem::path builtInLevelFolder;
    // The data folder holding "LevelData"; empty means the one the file layer was given
    // (XMLParser::DataFolder()).
    std::filesystem::path dataFolder;

    // Builds the classic level index: with `IsRequiredParseData` the progress file is read
    // again first; then LevelIndexBuilder::Build names the levels from the built-in levels and
    // the content folders, with the mode tags of chapters 1 to 40 removed for players on the
    // newer level difficulty ("NewUserNewLevelDifficulty" 1); then the complete chapters are
    // counted again. Marks are only ever added.
    void LoadDataFromBundleAndStorage(bool IsRequiredParseData);
    // Builds the event index while the special event is on: a stored "EventName" other than
    // the event's name starts the event afresh (event progress reset, event level 1, the
    // event's start session stored); then the event progress file is read and the 25 event
    // levels are named and marked available. Does nothing while the event is off.
    void LoadDataFromBundleAndStorageForEvent();
    // Moves the content of older app versions into the content folders (ContentUpkeep).
    void DestroyPreviousChapterData();
    // Deletes the played chapters' content folders, keeping the newest
    // `auto_delete_chapter_cap` unlocked chapters, and stores the handled chapters in
    // "ReDownloadedChapterList" (ContentUpkeep).
    void DeleteChapterWithCapLimit();

    // The built-in level `bundleName` (any "H" read as "h"). Files whose path contains
    // "error" are skipped and reported as a faulty level; a ".json" file becomes the document
    // (a later one replaces an earlier); every other file is decoded as a picture named by
    // its file name without extension, in lower case. Files are taken sorted by their path
    // inside the level folder, so the order is the same on every machine.
    LevelDifferenceData OnLoadDataFromAssetBundle(std::string bundleName);
    // The content folder of `levelName` (ContentFolders::FindLevelFolder: the exact name, else
    // the folder of the level that still carries its mode tags). A file directly inside whose
    // name holds ".json" is the document (the last by name wins; an empty one is logged); any
    // other such file is logged. Files in sub-folders are pictures: one marked broken (its
    // name begins with "error") is logged, reported and deleted; others are read back to
    // front, decoded, marked fast-compressed with point filtering and named by file name with
    // extension, lower case. A picture that does not decode is logged, left out and kept. A
    // name that is not a plain folder name is refused with a log line and opens nothing.
    LevelDifferenceData OnLoadDataFromPersistancePath(std::string levelName);

    // The name of built-in level `levelNo` (1 to 50): the number, with "_H" for the hard
    // levels 8, 12, 18, 24, 31, 36, 42 and 48.
    static std::string BuiltInLevelName(int levelNo);
    // The built-in level root of this process: SPOTDIFF_LEVEL_DIR when set, else the
    // "levels" folder beside the packaged resources when it exists, else the build tree's
    // generated levels when the build names them, else "levels" beside the resources.
    static std::filesystem::path BuiltInLevelRoot();
    static std::filesystem::path ResolveBuiltInLevelRoot(const engine::Paths::Environment& env,
                                                         const std::filesystem::path& resources);
    // Reverses the byte order of a stored picture; the same call turns a picture file into
    // its stored form and back.
    static std::vector<std::uint8_t> ReverseBytes(std::span<const std::uint8_t> bytes);
    // Sends the analytics event of a broken level ("level_error", "level" = "level-" + name)
    // when the service hub is up; nothing otherwise.
    static void ReportFaultyLevel(std::string_view levelName);

  protected:
    // The start-up sequence (see above).
    void Start() override;

  private:
    std::filesystem::path BuiltInRoot() const;
    std::filesystem::path DataRoot() const;
    int LevelsPerChapter() const;
};

}  // namespace spotdiff
