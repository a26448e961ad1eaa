/*
 * Brings level content on the device up to date one archive at a time, driven by answers rather
 * than by a loop. Start asks for the listing, Request picks a level and fetches its archive, and
 * OnArchive unpacks it, swaps the folders through Replace and lets Continue go on to the next
 * level. No position is kept between steps: it is found again from the level number and the shared
 * queue, so the queue must outlive the pass.
 */
#include "cloud/LevelUpdatePass.h"

#include <filesystem>

#include "cloud/AWSManager.h"
#include "cloud/CloudSyncLog.h"
#include "cloud/LevelArchiveFetch.h"
#include "cloud/LevelContentIndex.h"
#include "cloud/LevelUpdateQueue.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/SettingsStore.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

// The announced update is applied: its date is stored as the applied one.
void StoreApplied() {
    if (engine::Engine* current = engine::Engine::Current())
        current->Settings().SetString(
            AWSManager::kLocalUpdatedDateKey,
            current->Settings().GetString(AWSManager::kServerUpdatedDateKey, ""));
}

}  // namespace

LevelUpdatePass::LevelUpdatePass(const std::vector<std::string>& queue, LevelArchiveFetch& fetch)
    : queue_(queue), fetch_(fetch) {}

void LevelUpdatePass::Start() {
    engine::Engine* current = engine::Engine::Current();
    if (current == nullptr)
        return;
    const engine::SettingsStore& settings = current->Settings();
    // Both dates read as an empty text when unset, so a device that was never told of an update
    // compares equal and starts nothing.
    if (settings.GetString(AWSManager::kServerUpdatedDateKey, "") ==
        settings.GetString(AWSManager::kLocalUpdatedDateKey, ""))
        return;
    AWSManager* gateway = AWSManager::Instance();
    if (gateway == nullptr)
        return;
    gateway->DownLoadListDataFromS3(fetch_.Bucket(), LevelArchiveFetch::Folder(true),
                                    std::string(kUpdateLevel));
}

void LevelUpdatePass::Request(int levelNo) {
    if (levelNo < 0)
        return;
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const auto& index = profile->levelDataList;
    // The index is zero-based while levels count from 1: level 7 is looked up at index[6] and
    // needs at least 7 entries. Testing for 1 or more first keeps level 0 away from index[-1]; it
    // is skipped as having no content.
    const LevelUpdateQueue::Step step = LevelUpdateQueue::From(queue_, levelNo, [&](int queued) {
        return queued >= 1 && index.size() >= static_cast<std::size_t>(queued) &&
               index[queued - 1] && index[queued - 1]->isDataAvailable;
    });
    switch (step.kind) {
        case LevelUpdateQueue::Kind::Next:
            if (AWSManager::Instance() != nullptr)
                fetch_.Fetch(step.levelNo, true, kUpdateLevel);
            return;
        case LevelUpdateQueue::Kind::Finished:
            StoreApplied();
            return;
        case LevelUpdateQueue::Kind::Stop:
            return;
    }
}

void LevelUpdatePass::OnArchive(int status, const std::vector<std::uint8_t>* data,
                                const std::string& fileName) {
    const int n = fetch_.Arrived(status, data, fileName);
    if (n < 1)
        return;
    if (LevelContentIndex::EntryOf(UserProfile::Instance()->levelDataList, n) == nullptr)
        return;
    const auto folders = fetch_.Unpack(*data, fileName, kUpdatedZipFolder);
    if (!folders)
        return;
    Replace(n, *folders);
    Continue(n);
}

void LevelUpdatePass::Replace(int levelNo, const std::vector<std::string>& folders) {
    LevelImageData* entry =
        LevelContentIndex::EntryOf(UserProfile::Instance()->levelDataList, levelNo);
    const std::filesystem::path root = fetch_.DataFolder() / "LevelData";
    const std::filesystem::path work = fetch_.DataFolder() / std::string(kUpdatedZipFolder);
    for (const std::string& folder : folders) {
        // Looked up anew for each folder, because the end of the loop changes levelName and the
        // next lookup has to use the new name.
        const std::filesystem::path present =
            LevelContentIndex::PresentFolder(root, levelNo, entry->levelName);
        if (present.empty()) {
            CloudSyncLog("level " + std::to_string(levelNo) + " has no content to replace");
            continue;
        }
        // When the delete fails the move is skipped and levelName keeps its old value; it changes
        // only once the new folder is in place.
        if (auto removed = engine::FileSystem::DeleteFolder(present); !removed) {
            CloudSyncLog(removed.message);
            continue;
        }
        if (auto moved = engine::FileSystem::MoveFolder(work / folder, root / folder); !moved) {
            CloudSyncLog(moved.message);
            continue;
        }
        entry->levelName = LevelContentIndex::IndexName(folder, levelNo);
    }
}

void LevelUpdatePass::Continue(int levelNo) {
    const LevelUpdateQueue::Step step = LevelUpdateQueue::After(queue_, levelNo);
    // Request tests the level it is given as well, so it gets the one after the replaced level;
    // passing levelNo would fetch the same archive again. With a queue of 3, 7, 9 and no content
    // for 7, finishing 3 leads to Request(7), which skips on to 9.
    if (step.kind == LevelUpdateQueue::Kind::Next)
        Request(step.levelNo);
    else if (step.kind == LevelUpdateQueue::Kind::Finished)
        StoreApplied();
}

}  // namespace spotdiff
