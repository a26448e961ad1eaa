#include "game/WiringParts.h"

#include "chapters/ChapterFetch.h"
#include "chapters/PlayAssetDownload.h"
#include "cloud/DataBaseManager.h"
#include "play/Gameplay.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

void WireChapters() {
    // The level screen's fetches, by the one rule of ChapterFetch.
    Gameplay::links.isDownloadInProgress = [] { return ChapterFetch::IsRunning(); };
    Gameplay::links.chapterDownloadFromPAD = [](int chapterNo) {
        // The early fetch after a win in the last chapter would ask for a pack that is not.
        const RemoteConfig* config = RemoteConfig::Existing();
        if (config != nullptr && chapterNo > config->noofchapter_episode)
            return;
        PlayAssetDownload::Instance()->ChaperDownloadFromPAD(chapterNo);
    };
    Gameplay::links.downloadNextLevel = [](int firstLevelNo) {
        DataBaseManager::Instance()->DownloadNextLevel(firstLevelNo);
    };
}

}  // namespace spotdiff
