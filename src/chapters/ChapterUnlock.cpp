/*
 * Decides whether the next chapter may open, and carries out the opening. The profile overload of
 * IsDue gathers the record, level length and remote settings into a Progress and passes it to the
 * other overload, which decides from its arguments alone. Commit does not repeat that check:
 * callers must have a positive answer first, and each further call raises the chapter again.
 */
#include "chapters/ChapterUnlock.h"

#include "engine/Log.h"
#include "frame/StoredSettings.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

namespace {

constexpr int kChaptersFinishedAchievement = 9;
constexpr int kBuiltInChapters = 200;

}  // namespace

int ChapterUnlock::EntriesOfChapter(const LevelList& index, int chapter, bool withContent) {
    int count = 0;
    for (const auto& entry : index)
        if (entry && entry->chapterNo == chapter && (!withContent || entry->isDataAvailable))
            ++count;
    return count;
}

bool ChapterUnlock::IsDue(const LevelList& index, const Progress& progress) {
    const int last = progress.lastUnlockChapter;
    if (last >= progress.chapters || progress.levelsPerChapter <= 0)
        return false;
    // The index must hold the whole next chapter: with 2 chapters unlocked and 25 levels each, at
    // least 75 entries.
    const auto reach = static_cast<std::size_t>(progress.levelsPerChapter * (last + 1));
    if (index.size() < reach)
        return false;
    if (progress.openLevelsVariant != 0) {
        // One uncompleted level of the newest chapter is enough to refuse; null entries are passed
        // over.
        for (const auto& entry : index)
            if (entry && entry->chapterNo == last && !entry->isLevelCompleted)
                return false;
        return true;
    }
    // With chapter 2 unlocked and 25 levels each, the newest level must be exactly 51, and 25
    // entries of chapter 3 must have their content.
    return progress.newestLevel == last * progress.levelsPerChapter + 1 &&
           EntriesOfChapter(index, last + 1, true) >= progress.levelsPerChapter;
}

bool ChapterUnlock::IsDue(const UserProfile& profile) {
    const UserProfileData* record = profile._UserProfileData.get();
    if (record == nullptr)
        return false;
    const RemoteConfig* config = RemoteConfig::Existing();
    Progress progress;
    progress.lastUnlockChapter = record->_LastUnlockChapter;
    progress.newestLevel = profile._GameType() == GameType::FunMode
                               ? record->_LastUnlockFunLevel
                               : record->_LastUnlockClassicLevel;
    progress.levelsPerChapter = CompleteChapters::LevelsPerChapter();
    // Without remote settings the built-in chapter count applies and the open-levels variant is
    // off.
    progress.chapters = config != nullptr ? config->noofchapter_episode : kBuiltInChapters;
    progress.openLevelsVariant = config != nullptr ? config->abtest_episode : 0;
    return IsDue(profile.levelDataList, progress);
}

int ChapterUnlock::Commit(UserProfile& profile) {
    UserProfileData* record = profile._UserProfileData.get();
    if (record == nullptr) {
        engine::LogWarning("ChapterUnlock") << "no player record: no chapter unlocks";
        return 0;
    }
    // Must come before the increment, since the achievement takes the chapter just finished. With
    // chapter 4 as the newest, it gets 4, while the saved record and "LastOpenChapter" get 5.
    if (UserDataManager* rows = UserDataManager::Existing())
        rows->UpdateAchievementsProgress(kChaptersFinishedAchievement, record->_LastUnlockChapter,
                                         true);
    ++record->_LastUnlockChapter;
    if (const auto saved = record->UserProfileDataClassToXml(true); !saved.Ok())
        engine::LogWarning("ChapterUnlock")
            << "chapter " << record->_LastUnlockChapter
            << " unlocked, but the player record was not written: " << saved.message;
    record->UpdateLastUnlockChapter();
    StoreInt("LastOpenChapter", record->_LastUnlockChapter);
    engine::LogInfo("ChapterUnlock") << "chapter " << record->_LastUnlockChapter << " unlocked";
    return record->_LastUnlockChapter;
}

}  // namespace spotdiff
