/*
 * Fetches level archives one at a time in two chains, one running ahead into the next chapter and
 * one filling a given chapter. A chain step skips levels that are already there, starts one fetch
 * and returns. The answer enters OnArchive, which unpacks it, moves its folders into "LevelData",
 * updates the profile's level index and calls the chain again from the following level. Both
 * chains report through the shared download state, the chapter screen and the download popup, and
 * a failed or refused archive ends either one in EndFailedChapterFetch.
 */
#include "cloud/LevelArchiveChains.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "cloud/AWSManager.h"
#include "cloud/CloudSyncLog.h"
#include "cloud/DataBaseManager.h"
#include "cloud/LevelArchiveFetch.h"
#include "cloud/LevelContentIndex.h"
#include "engine/FileSystem.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

using LevelList = LevelContentIndex::LevelList;
constexpr int kLevelsPerChapter = LevelContentIndex::kLevelsPerChapter;

int NumberOfChapters() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->noofchapter_episode : 200;
}

int DownloadSlot() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->nooflevel_download_slot : kLevelsPerChapter;
}

int NewestChapter() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_UserProfileData
               ? profile->_UserProfileData->_LastUnlockChapter
               : 1;
}

bool Online() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

}  // namespace

LevelArchiveChains::LevelArchiveChains(ChapterDownloadState& state, LevelArchiveFetch& fetch)
    : state_(state), fetch_(fetch) {}

// The fetch may run past the next chapter, but progress is still reported for that chapter: with
// newest chapter 3, a level of chapter 5 gives min(5, 4) = 4.
int LevelArchiveChains::ChapterOfChainLevel(int levelNo, int newestChapter) {
    return std::min(LevelContentIndex::ChapterOf(levelNo), newestChapter + 1);
}

// The last level the chain may fetch, itself included. If a chapter held 20 levels, newest chapter
// 3, slot 30 and 200 chapters would give min(60 + 30, 4000) = 90, which is halfway into chapter 5.
int LevelArchiveChains::ChainEnd(int newestChapter, int downloadSlot, int chapters) {
    return std::min(newestChapter * kLevelsPerChapter + downloadSlot, chapters * kLevelsPerChapter);
}

int LevelArchiveChains::ChapterOfChainLevel(int levelNo) const {
    return ChapterOfChainLevel(levelNo, NewestChapter());
}

bool LevelArchiveChains::ChapterScreenOnTop() const {
    const StackManager* stack = StackManager::Instance();
    return Port<ChapterScreenPort>().Exists() && stack != nullptr &&
           stack->PeekScreenName().find("Episodes") != std::string::npos;
}

void LevelArchiveChains::CloseDownloadPopup() {
    StackManager* stack = StackManager::Instance();
    // Going back closes whatever is on top, so it is done only when that is the download popup.
    if (stack != nullptr && stack->PeekScreenName() == kDownloadPopup)
        stack->OnBackButtonPressed(true);
}

void LevelArchiveChains::EndFailedChapterFetch() {
    state_.isDownloadInProgress = false;
    // The screen is told which chapter ended, so this must come before the number is cleared.
    if (Port<ChapterScreenPort>().Exists())
        Port<ChapterScreenPort>().ChapterDownloadEnded(state_.currentChapterDownloadInProgress);
    state_.currentChapterDownloadInProgress = 0;
    StackManager* stack = StackManager::Instance();
    // The notice is for a player who waits on the download popup; a prefetch in the
    // background fails quietly and is started again by the next caller.
    if (stack != nullptr && stack->PeekScreenName() == kDownloadPopup) {
        stack->OnBackButtonPressed(true);
        stack->SpawnUIScreen(std::string(kNoConnectionPopup), false, true);
    }
}

// Walks up from levelNo to the first level with neither indexed content nor a folder on the
// device, and fetches that one. The checks for chapters, network and chain end are reached only at
// such a level, so levels already present are passed over even offline or beyond the chain end.
void LevelArchiveChains::DownloadNextLevel(int levelNo) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || levelNo < 1)
        return;
    LevelList& index = profile->levelDataList;
    const std::filesystem::path root = fetch_.DataFolder() / "LevelData";
    for (int n = levelNo;; ++n) {
        state_.ChapterDownloadCompleteFlag = false;
        LevelImageData* entry = LevelContentIndex::EntryOf(index, n);
        // A level whose content is on the device costs no fetch; one the index holds without
        // content is fetched, so a chain ended by a failure resumes where it stopped.
        if (entry != nullptr && entry->isDataAvailable)
            continue;
        // Any folder of that level counts, hard or tagged; which of several is the first
        // is the listing's (by name).
        const std::filesystem::path folder = LevelContentIndex::FolderOfLevel(root, n);
        if (!folder.empty()) {
            // An entry without content is filled in place, since appending would give the level a
            // second entry.
            if (entry != nullptr)
                LevelContentIndex::SetContent(*entry, n, folder.filename().string());
            else
                LevelContentIndex::AppendEntry(index, n, folder.filename().string());
            continue;
        }
        const int newest = NewestChapter();
        // Once the last chapter is unlocked there is no next one to fetch, as with newest chapter
        // 200 and the default count of 200.
        if (newest >= NumberOfChapters())
            return;
        // Losing the network between two levels ends the chain here without the no-connection
        // notice that a failed fetch can open.
        if (!Online()) {
            state_.isDownloadInProgress = false;
            if (Port<ChapterScreenPort>().Exists()) {
                Port<ChapterScreenPort>().ChapterDownloadEnded(ChapterOfChainLevel(n));
                state_.currentChapterDownloadInProgress = 0;
            }
            CloseDownloadPopup();
            return;
        }
        state_.currentChapterDownloadInProgress = ChapterOfChainLevel(n);
        const auto complete = std::count_if(index.begin(), index.end(), [newest](const auto& e) {
            return e && e->chapterNo == newest + 1 && e->isDataAvailable;
        });
        // The next chapter can be complete while the chain still has levels to fetch. With 20
        // levels a chapter, newest 3 and slot 30, level 81 finds chapter 4 full, reports it and
        // closes the popup. As 81 is not past 90, the flag then goes back to false and the
        // fetching continues.
        if (complete == kLevelsPerChapter) {
            if (Port<ChapterScreenPort>().Exists()) {
                Port<ChapterScreenPort>().ChapterDownloadEnded(ChapterOfChainLevel(n));
                state_.currentChapterDownloadInProgress = 0;
            }
            state_.ChapterDownloadCompleteFlag = true;
            StackManager* stack = StackManager::Instance();
            if (stack != nullptr && stack->PeekScreenName() == kDownloadPopup) {
                stack->OnBackButtonPressed(true);
                if (ChapterScreenOnTop())
                    Port<ChapterScreenPort>().Refresh();
            }
        }
        if (n > ChainEnd(newest, DownloadSlot(), NumberOfChapters())) {
            state_.ChapterDownloadCompleteFlag = true;
            state_.isDownloadInProgress = false;
            CloseDownloadPopup();
            if (ChapterScreenOnTop()) {
                // Cleared before the refresh, so that the screen does not redraw with a chapter
                // still marked as loading.
                state_.currentChapterDownloadInProgress = 0;
                Port<ChapterScreenPort>().Refresh();
            }
            return;
        }
        state_.ChapterDownloadCompleteFlag = false;
        state_.isDownloadInProgress = true;
        fetch_.Fetch(n, false, kLevelDownload);
        return;
    }
}

void LevelArchiveChains::DownloadChapterLevels(int chapterNo, int levelNo) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    // Going offline and reaching the chapter's end both lead to the closing steps below, but only
    // the latter sets the complete flag.
    for (int n = levelNo; Online(); ++n) {
        state_.currentChapterDownloadInProgress = chapterNo;
        // For chapter 4 with 20 levels a chapter the limit is 81, so level 80 is the last one
        // fetched.
        if (n >= chapterNo * kLevelsPerChapter + 1) {
            state_.ChapterDownloadCompleteFlag = true;
            break;
        }
        const LevelImageData* entry = LevelContentIndex::EntryOf(profile->levelDataList, n);
        if (entry != nullptr && entry->isDataAvailable)
            continue;
        state_.isDownloadInProgress = true;
        fetch_.Fetch(n, false, kChapterDownload);
        return;
    }
    state_.isDownloadInProgress = false;
    CloseDownloadPopup();
    if (ChapterScreenOnTop()) {
        state_.currentChapterDownloadInProgress = 0;
        Port<ChapterScreenPort>().Refresh();
    }
}

void LevelArchiveChains::OnArchive(int status, const std::vector<std::uint8_t>* data,
                                   const std::string& fileName, const std::string& purpose) {
    // A result below 1 stands for a failed fetch. The bytes are dereferenced further down, so a
    // null `data` has to end here.
    const int n = fetch_.Arrived(status, data, fileName);
    if (n < 1) {
        EndFailedChapterFetch();
        return;
    }
    LevelImageData* entry = LevelContentIndex::EntryOf(UserProfile::Instance()->levelDataList, n);
    // The level gained content while its archive was on the way, so the archive is dropped and the
    // chain moves on.
    if (purpose == kLevelDownload && entry != nullptr && entry->isDataAvailable) {
        DownloadNextLevel(n + 1);
        return;
    }
    // The chapter chain places only levels the index holds: the archive of any other is left
    // unopened, and the chain goes on.
    if (purpose != kLevelDownload && entry == nullptr) {
        // The answer carries no chapter number, so it is worked out from the level that arrived.
        // Taking it from n + 1 would turn the last level of a chapter into the start of the next,
        // and the chain would not stop.
        DownloadChapterLevels(LevelContentIndex::ChapterOf(n), n + 1);
        return;
    }
    const auto folders = fetch_.Unpack(*data, fileName, kZipFolder);
    if (!folders) {
        EndFailedChapterFetch();
        return;
    }
    if (purpose == kLevelDownload) {
        PlaceNextChapterLevel(n, *folders);
        DownloadNextLevel(n + 1);
        return;
    }
    PlaceChapterLevel(n, *folders);
    DownloadChapterLevels(LevelContentIndex::ChapterOf(n), n + 1);
}

// An archive may hold several folders for one level. Once the folder named by the bare number is
// in place, the remaining ones are skipped. Without it each new folder is moved, and the entry
// ends up naming the last one placed.
void LevelArchiveChains::PlaceNextChapterLevel(int levelNo,
                                               const std::vector<std::string>& folders) {
    LevelList& index = UserProfile::Instance()->levelDataList;
    const std::filesystem::path root = fetch_.DataFolder() / "LevelData";
    const std::filesystem::path work = fetch_.DataFolder() / std::string(kZipFolder);
    for (const std::string& folder : folders) {
        const std::string bare = std::to_string(levelNo);
        // A level already on the device keeps its folder, and its entry is named after it.
        const std::string existing = engine::FileSystem::FolderExists(root / folder) ? folder
                                     : engine::FileSystem::FolderExists(root / bare) ? bare
                                                                                     : "";
        if (!existing.empty()) {
            if (LevelContentIndex::EntryOf(index, levelNo) == nullptr)
                LevelContentIndex::AppendEntry(index, levelNo, existing);
            continue;
        }
        // The index is changed only after the move succeeds, so a failed move does not make it
        // name a folder that was not placed.
        if (auto moved = engine::FileSystem::MoveFolder(work / folder, root / folder); !moved) {
            CloudSyncLog(moved.message);
            continue;
        }
        if (LevelImageData* entry = LevelContentIndex::EntryOf(index, levelNo)) {
            LevelContentIndex::SetContent(*entry, levelNo, folder);
            continue;
        }
        LevelContentIndex::AppendEntry(index, levelNo, folder);
        // Reached only for a level that had no entry before; filling an existing entry leaves the
        // progress alone.
        if (UserDataManager* progress = UserDataManager::Existing())
            progress->UpdateLevelProgress(levelNo, false, true);
    }
}

void LevelArchiveChains::PlaceChapterLevel(int levelNo, const std::vector<std::string>& folders) {
    // Must not be null when a folder is placed: OnArchive turns away levels without an entry
    // before coming here. Nothing in the loop appends to the index, so the pointer can be fetched
    // once.
    LevelImageData* entry =
        LevelContentIndex::EntryOf(UserProfile::Instance()->levelDataList, levelNo);
    const std::filesystem::path root = fetch_.DataFolder() / "LevelData";
    const std::filesystem::path work = fetch_.DataFolder() / std::string(kZipFolder);
    for (const std::string& folder : folders) {
        if (engine::FileSystem::FolderExists(root / folder) ||
            engine::FileSystem::FolderExists(root / std::to_string(levelNo)))
            continue;
        if (auto moved = engine::FileSystem::MoveFolder(work / folder, root / folder); !moved) {
            CloudSyncLog(moved.message);
            continue;
        }
        LevelContentIndex::SetContent(*entry, levelNo, folder);
    }
}

}  // namespace spotdiff
