/*
 * Chooses between the two fetchers by chapter number, starts the chosen one and then reads
 * DataBaseManager's marks to tell whether a fetch is under way, for store packs as well as
 * archives.
 */
#include "chapters/ChapterFetch.h"

#include "chapters/PlayAssetDownload.h"
#include "cloud/DataBaseManager.h"
#include "engine/Log.h"
#include "frame/Constants.h"
#include "profile/CompleteChapters.h"

namespace spotdiff {

namespace {

constexpr int kFirstFetchedChapter = 3;

// Either mark is enough. The busy mark is not tied to a chapter, so the answer speaks for
// `chapter` only if no other fetch was running before the start.
bool FetchOf(int chapter) {
    const DataBaseManager* db = DataBaseManager::Existing();
    return db != nullptr &&
           (db->isDownloadInProgress || db->currentChapterDownloadInProgress == chapter);
}

}  // namespace

bool ChapterFetch::IsRunning() {
    const DataBaseManager* db = DataBaseManager::Existing();
    return db != nullptr && db->isDownloadInProgress;
}

bool ChapterFetch::StartNextChapter(int lastUnlockChapter) {
    const int chapter = lastUnlockChapter + 1;
    if (chapter < kFirstFetchedChapter)
        return false;
    // Same boundary as in StartChapter, written for the chapter before: with 52 as the last pack
    // chapter, 51 leads to pack 52 and 52 leads to the archives of chapter 53.
    if (lastUnlockChapter < Constants::lastPADChapter()) {
        engine::LogInfo("ChapterFetch") << "the store pack of chapter " << chapter;
        PlayAssetDownload::Instance()->ChaperDownloadFromPAD(chapter);
    } else {
        // Levels are numbered from 1 across all chapters: with 25 per chapter, 52 finished
        // chapters give 52 * 25 + 1 = 1301.
        const int first = lastUnlockChapter * CompleteChapters::LevelsPerChapter() + 1;
        engine::LogInfo("ChapterFetch")
            << "the archives of chapter " << chapter << " from level " << first;
        DataBaseManager::Instance()->DownloadNextLevel(first);
    }
    return FetchOf(chapter);
}

bool ChapterFetch::StartChapter(int chapter) {
    if (chapter < kFirstFetchedChapter)
        return false;
    if (chapter <= Constants::lastPADChapter()) {
        engine::LogInfo("ChapterFetch") << "the store pack of chapter " << chapter;
        PlayAssetDownload::Instance()->ChaperDownloadFromPAD(chapter);
    } else {
        // Chapter 53 gives 25 * 52 + 1 = 1301, the same level StartNextChapter reaches from 52.
        const int first = CompleteChapters::LevelsPerChapter() * (chapter - 1) + 1;
        engine::LogInfo("ChapterFetch")
            << "the archives of chapter " << chapter << " from level " << first;
        DataBaseManager::Instance()->DownloadChapterLevels(chapter, first);
    }
    return FetchOf(chapter);
}

}  // namespace spotdiff
