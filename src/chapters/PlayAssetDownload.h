#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "frame/Singleton.h"
#include "platform/PackStore.h"

namespace spotdiff {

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

    // The data folder holding "LevelData"; empty means XMLParser::DataFolder().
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
    // Checks and writes one asset of chapter `chapterNo`'s pack.
    void ExtractAsset(const platform::PackBundle& bundle, const std::string& path,
                      const std::string& packName, int chapterNo);
};

}  // namespace spotdiff
