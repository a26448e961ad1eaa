/*
 * Answers questions about progress, settings and the level index, so that callers need no null
 * checks of their own. Each call looks up the profile or the remote settings again and falls back
 * to a fixed value when the object is absent; no answer is cached. The chapter counts build on the
 * level index, and completeness builds on those counts.
 */
#include "chapters/EpisodeReads.h"

#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

const UserProfileData* Record() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->_UserProfileData.get() : nullptr;
}

}  // namespace

// Returns a reference, not a copy. The static empty list gives that reference something lasting to
// point to when there is no profile, so callers can loop over it directly.
const std::vector<std::shared_ptr<LevelImageData>>& EpisodeReads::LevelIndex() {
    static const std::vector<std::shared_ptr<LevelImageData>> kNone;
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->levelDataList : kNone;
}

int EpisodeReads::LastUnlockChapter() {
    const UserProfileData* record = Record();
    return record != nullptr ? record->_LastUnlockChapter : 1;
}

int EpisodeReads::LastUnlockClassicLevel() {
    const UserProfileData* record = Record();
    return record != nullptr ? record->_LastUnlockClassicLevel : 1;
}

int EpisodeReads::LastUnlockFunLevel() {
    const UserProfileData* record = Record();
    return record != nullptr ? record->_LastUnlockFunLevel : 1;
}

int EpisodeReads::ChapterCount() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->noofchapter_episode : kBuiltInChapters;
}

int EpisodeReads::AbTestEpisode() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->abtest_episode : 0;
}

bool EpisodeReads::IsOnline() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

GameType EpisodeReads::CurrentGameType() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->_GameType() : GameType::NormalMode;
}

// Entries are matched by their own chapter number, not by position, and two entries for the same
// level count twice.
int EpisodeReads::EntriesOfChapter(int chapter, bool withContent) {
    int count = 0;
    for (const auto& entry : LevelIndex()) {
        if (entry && entry->chapterNo == chapter && (!withContent || entry->isDataAvailable))
            ++count;
    }
    return count;
}

bool EpisodeReads::IsCompleteOnDevice(int chapter) {
    return EntriesOfChapter(chapter, true) >= CompleteChapters::LevelsPerChapter();
}

// Level 1 maps to slot 0, and with 40 entries level 41 gives null. Testing for values below 1
// first keeps a negative number from turning into a huge index in the cast. The pointer is not
// owning: it lasts only as long as the entry itself.
const LevelImageData* EpisodeReads::EntryAt(int levelNo) {
    const auto& index = LevelIndex();
    if (levelNo < 1 || static_cast<std::size_t>(levelNo) > index.size())
        return nullptr;
    return index[static_cast<std::size_t>(levelNo - 1)].get();
}

}  // namespace spotdiff
