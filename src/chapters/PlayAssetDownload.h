#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "frame/Singleton.h"
#include "platform/PackStore.h"

namespace spotdiff {

struct LevelImageData;

// The store-pack chapters 3 to 52: each chapter N is the store pack "chapterN" whose asset
// paths repeat the content-folder layout below a segment naming the pack
// ("<any>/chapterN/<folder>/<folder>.json", "<any>/chapterN/<folder>/<sub>/<picture>").
// Decides whether a chapter is on the device, indexes it or has the store download it, and
// extracts a downloaded pack one asset per frame into the content folders, entering each
// level into the level index in level order.
//
// Download state (DataBaseManager's fields) through a fetch: requested: chapter N, not busy,
// not complete; waiting for the store and extracting: busy; extracted: not busy, chapter 0,
// complete. Offline at the request, or a failed or refused request: not busy, chapter 0, the
// chapter screen told, a download popup on top closed (a failure opens the no-connection
// notice). 150 s after a request that has not answered the busy mark is cleared; a later
// answer is still extracted.
//
// Every asset path is checked before it is written: only the layer documents and pictures of
// folders of the pack's own chapter, with plain names at every segment, are taken; anything
// else is skipped and logged. One per run in the main scene. Main loop only.
class PlayAssetDownload : public Singleton<PlayAssetDownload> {
  public:
    static constexpr std::string_view kSetDownloadVariableFalse =
        "SetDownloadVariableFalseIfTakeLongTime";
    static constexpr double kLongRequestSeconds = 150.0;
    static constexpr int kFirstPackChapter = 3;

    // The working folder in the data folder that a new level is extracted into until its last
    // asset is written; a level half extracted when the app stops never counts as content.
    static constexpr std::string_view kWorkFolder = "PackData";

    // The data folder holding "LevelData"; empty means XMLParser::DataFolder(). Without either
    // nothing is extracted.
    std::filesystem::path dataFolder;

    // Makes chapter `chapterNo` available: when it is on the device, its levels with a
    // progress row and a folder enter the index; otherwise its pack is downloaded.
    void ChaperDownloadFromPAD(int chapterNo);
    // Whether chapter "chapter" + N is complete on the device: N is 3 or more and every one of
    // its levels has its content folder or an available index entry.
    bool IsChapterAvailable(std::string_view chapterName) const;
    // The name of level `levelNo`'s content folder (tried as n, n_H, n_nm, n_sm, n_rm, n_bm,
    // n_nm_H, n_sm_H), or the empty text.
    std::string LevelNameAvailableInPersistance(int levelNo) const;

    // The download routine for the pack `BundleName`.
    engine::Routine DownloadPlayAssetBundle(std::string BundleName);
    // The extraction routine: one asset path of `downloadedPlayAsset` per frame.
    engine::Routine DownloadResponseOfPlayAsset(
        std::shared_ptr<const platform::PackBundle> downloadedPlayAsset, std::string fileName);
    // Clears the busy mark of a request that takes long.
    void SetDownloadVariableFalseIfTakeLongTime();

  private:
    std::filesystem::path DataFolder() const;
    void OnRequestAnswered(const std::shared_ptr<platform::PackRequest>& request,
                           const std::string& packName);
    // Where one asset path of a pack goes: its level folder, sub-folder (none for the layer
    // document) and file name.
    struct AssetPlace {
        std::string folder;
        int levelNo = -1;
        bool isLayerDocument = false;
        std::string subFolder;
        std::string fileName;
    };
    // The place of `path` in the pack `packName` of chapter `chapterNo`; none for a path the
    // pack layout does not place, with `why` set when the path is worth a log line.
    static std::optional<AssetPlace> PlaceOfAsset(const std::string& path,
                                                  const std::string& packName, int chapterNo,
                                                  std::string& why);
    // For each path, the index of the last path placed in the same level folder.
    static std::vector<std::size_t> LastAssetOfEachLevel(const std::vector<std::string>& paths,
                                                         const std::string& packName,
                                                         int chapterNo);
    // Checks and writes one asset of chapter `chapterNo`'s pack; the level's last asset moves
    // a new level's folder in from the working folder.
    void ExtractAsset(const platform::PackBundle& bundle, const std::string& path,
                      const std::string& packName, int chapterNo, bool lastOfItsLevel);
    static void WriteAsset(const platform::PackBundle& bundle, const std::string& path,
                           const AssetPlace& place, const std::filesystem::path& levelFolder,
                           const std::function<void(std::string_view)>& skip);
    // Moves a level extracted whole into the content folder and enters it into the index
    // (with its progress row when it is new to the index).
    static void MoveInLevel(const AssetPlace& place, const std::filesystem::path& working,
                            const std::filesystem::path& levelFolder, int chapterNo);
    static std::shared_ptr<LevelImageData> NewEntry(const AssetPlace& place, int chapterNo);
};

}  // namespace spotdiff
