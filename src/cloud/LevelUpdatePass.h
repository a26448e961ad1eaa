#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spotdiff {

class LevelArchiveFetch;

// The update pass: when the announced update date of the level content differs from the
// applied one, the updated level archives are listed and each queued level whose content is
// on the device has its content replaced by the updated archive, one after the other (the walk
// is LevelUpdateQueue's). Once the queue runs out, the announced date is stored as the applied
// one; a pass that stops early (a failed fetch, a refused archive) stays unfinished, so the
// next announcement starts it again. It never touches the chapter fetches' busy mark.
//
// Main loop only.
class LevelUpdatePass {
  public:
    // The purpose of the pass's fetches, and its working folder in the data folder.
    static constexpr std::string_view kUpdateLevel = "UpdateLevel";
    static constexpr std::string_view kUpdatedZipFolder = "UpdatedZipData";

    // `queue` is the controller's levelToBeDownloaded, refilled by the listing's answer.
    LevelUpdatePass(const std::vector<std::string>& queue, LevelArchiveFetch& fetch);

    // Lists the updated level archives when the announced date differs from the applied one
    // (AWSManager::DownLoadListDataFromS3); the listing's answer fills the queue and starts
    // the walk with Request.
    void Start();
    // One step of the walk from the queued level `levelNo` (LevelUpdateQueue::From): levels
    // whose content is not on the device (the index's entry n - 1 missing or without
    // isDataAvailable) are skipped; the next level with content has its archive, the level's
    // decimal text followed by ".zip", fetched from the updated-levels folder of the user
    // type's content bucket; a queue run out stores the announced date as applied. A negative
    // number does nothing.
    void Request(int levelNo);
    // The answer to a fetch of the pass: replaces the level's content and goes on; anything
    // that did not arrive or cannot be unpacked stops the pass.
    void OnArchive(int status, const std::vector<std::uint8_t>* data, const std::string& fileName);

  private:
    void Replace(int levelNo, const std::vector<std::string>& folders);
    // After level `levelNo` was replaced (LevelUpdateQueue::After).
    void Continue(int levelNo);

    const std::vector<std::string>& queue_;
    LevelArchiveFetch& fetch_;
};

}  // namespace spotdiff
