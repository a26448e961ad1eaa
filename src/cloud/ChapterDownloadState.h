#pragma once

#include <string>
#include <vector>

namespace spotdiff {

// The content-download state of the chapters that the chapter screen, its download popup, the
// deletion popup, the store-pack fetcher and the duel's level choice share; the cloud sync
// controller holds it, its archive chains and update pass keep it.
struct ChapterDownloadState {
    // Chapters whose content is complete on the device, and whether all are; filled by the
    // profile controller's chapter scan, read by the duel's level choice and the chapter
    // screens.
    std::vector<int> DownloadedChapter;
    bool AllChapterDownloaded = true;

    // isDownloadInProgress is the busy mark of the chapter fetches (next-chapter chain,
    // chapter chain, store pack): callers start one only while it is false, and only that
    // fetch's own end clears it. The update pass runs beside them and never touches it.
    bool isDownloadInProgress = false;
    // The chapter being fetched; 0 = none.
    int currentChapterDownloadInProgress = 0;
    // A chapter's content became complete; the chapter screen clears it when shown or hidden.
    bool ChapterDownloadCompleteFlag = false;
    // DownloadedChapter in the text form the duel sends.
    std::string DownloadedChapterNoString;

    // The levels of the current update pass, as decimal texts in the order the storage listed
    // them, each once; AWSManager::DownLoadListDataFromS3 empties and refills it.
    std::vector<std::string> levelToBeDownloaded;
};

}  // namespace spotdiff
