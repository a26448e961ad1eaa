#pragma once

#include <optional>
#include <string_view>

#include "play/LevelDifferenceData.h"
#include "profile/LevelImageData.h"

namespace spotdiff {

// What the level screen asks of the content loader beside the chapter screen (folder
// chapters): a level's content and the early fetch of the next chapter. The bodies here are
// what happens without a loader: no content, no report, no fetch.
class LevelContentPort {
  public:
    virtual ~LevelContentPort() = default;

    // The layer document and pictures of a level (built-in levels below the loader's load
    // limit, downloaded ones above); none without a loader.
    virtual std::optional<LevelDifferenceData> LoadContent(const LevelImageData& /*level*/) {
        return std::nullopt;
    }
    // The analytics report of a level whose content is broken.
    virtual void ReportFaultyLevel(std::string_view /*levelName*/) {}
    // Whether a chapter fetch runs.
    virtual bool IsDownloadInProgress() { return false; }
    // The store asset pack of chapter `chapterNo`.
    virtual void ChapterDownloadFromPAD(int /*chapterNo*/) {}
    // The cloud download of the levels from `firstLevelNo` on.
    virtual void DownloadNextLevel(int /*firstLevelNo*/) {}
};

}  // namespace spotdiff
