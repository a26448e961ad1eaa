/*
 * Works out from the level index which chapters have all their levels available and appends them
 * to the list behind the cloud port. Refill only adds: a chapter listed earlier stays listed even
 * when its levels no longer count as available.
 */
#include "profile/CompleteChapters.h"

#include <algorithm>

#include "engine/Log.h"
#include "frame/Ports.h"
#include "profile/CloudPort.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

int CompleteChapters::LevelsPerChapter() {
    constexpr int kBuiltInLevelsPerChapter = 25;
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->nooflevel_chapter_episode : kBuiltInLevelsPerChapter;
}

const std::vector<int>* CompleteChapters::Listed() const {
    return Port<CloudPort>().DownloadedChapters();
}

void CompleteChapters::Refill(const std::vector<std::shared_ptr<LevelImageData>>& levelIndex,
                              const UserProfileData* record, int levelsPerChapter) {
    const int perChapter = levelsPerChapter;
    // This test has to come before the division below, which would otherwise divide by zero.
    if (perChapter <= 0) {
        engine::LogWarning("UserProfile") << "levels per chapter is " << perChapter
                                          << "; the complete-chapter list is left as it is";
        return;
    }
    const int lastUnlockChapter = record != nullptr ? record->_LastUnlockChapter : 1;
    // The division drops a part chapter: once the newest unlocked chapter is past 1, 60 index
    // entries at 25 per chapter give 2, and the last 10 are not a chapter to look at.
    const int chapters =
        lastUnlockChapter == 1 ? 2 : static_cast<int>(levelIndex.size()) / perChapter;
    std::vector<int>* chapterList = Port<CloudPort>().DownloadedChapters();
    if (chapterList == nullptr)
        return;
    std::vector<int>& downloaded = *chapterList;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        const auto complete =
            std::count_if(levelIndex.begin(), levelIndex.end(), [chapter](const auto& entry) {
                return entry && entry->chapterNo == chapter && entry->isDataAvailable;
            });
        // The match is exact, so 24 or 26 available entries at 25 per chapter both leave the
        // chapter out.
        if (complete == perChapter &&
            std::find(downloaded.begin(), downloaded.end(), chapter) == downloaded.end())
            downloaded.push_back(chapter);
    }
    Port<CloudPort>().SetAllChaptersDownloaded(chapters == static_cast<int>(downloaded.size()));
}

}  // namespace spotdiff
