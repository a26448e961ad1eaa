/*
 * Turns a win into stored progress by passing the selected level to one of three branches: event,
 * fun or classic. The event branch works on the profile and the settings store and ends there. The
 * fun and classic branches change the level's entry and the player record in memory and hand back
 * an UnlockMove, which points at the unlock they may have raised. The progress row is written
 * next, and only a moved unlock leads to saving the record and sending attributes to the cloud.
 * The chapter download check closes both of these branches, whether or not the unlock moved.
 */
#include "play/ProgressCommit.h"

#include <algorithm>
#include <string>

#include "cloud/DataBaseManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "play/LevelContentPort.h"
#include "play/LevelMode.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "services/Analytics.h"

namespace spotdiff {

namespace {

// The remote value counts only when it is positive, so the chapter arithmetic below never
// multiplies by zero or a negative number. Without a config, or with a value of 0, a chapter has
// 25 levels.
int LevelsPerChapter() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr && config->nooflevel_chapter_episode > 0
               ? config->nooflevel_chapter_episode
               : ProgressCommit::kDefaultLevelsPerChapter;
}

// Adds one step of progress to the achievement `id`. Without a user data manager the step is
// dropped silently.
void ReportAchievement(int id) {
    if (UserDataManager* manager = UserDataManager::Existing())
        manager->UpdateAchievementsProgress(id, 1, false);
}

// The entry of `levelNo` in `list`, looked up by number (the selected level shares it).
std::shared_ptr<LevelImageData> EntryOf(const UserDataManager::LevelList& list, int levelNo) {
    // Null entries in the list are passed over, and the first entry with the number wins. Callers
    // must handle a null result.
    const auto found = std::find_if(list.begin(), list.end(), [levelNo](const auto& entry) {
        return entry && entry->levelNo == levelNo;
    });
    return found != list.end() ? *found : nullptr;
}

// Saves the record, then sends `attributes` with `name` = `unlock` when the unlock is at least
// the cloud's; the local unlock becomes the larger of the two first.
void SaveAndSendUnlock(UserProfileData& record, int& unlock, int cloudUnlock, const char* name,
                       std::vector<AttributeField> attributes) {
    // Must be taken before the next line raises `unlock`, after which the comparison would always
    // hold. With a local unlock of 12 and a cloud unlock of 30 it is false: 30 is saved and
    // nothing is sent. With 31 against 30 it is true, and 31 is saved and sent.
    const bool ahead = unlock >= cloudUnlock;
    unlock = std::max(unlock, cloudUnlock);
    // `unlock` refers to a field of `record`, so the raised value is part of what is written here.
    // A failed save is logged and does not stop the send.
    const engine::FileResult saved = record.UserProfileDataClassToXml(true);
    if (!saved)
        // A run that keeps the player's data in memory skips the write: nothing failed.
        engine::Log::Write(
            XMLParser::KeepsDataInMemory() ? engine::LogLevel::Debug : engine::LogLevel::Warning,
            "Gameplay", "the new unlock was not saved: " + saved.message);
    if (!ahead)
        return;
    // The unlock joins the attributes the caller has already gathered, so they all go out in one
    // update. It travels as text marked with the number type.
    attributes.emplace_back(name, std::to_string(unlock), DataType::Number);
    record.UpdateLastUnlockLevelInAWS(std::move(attributes));
}

}  // namespace

// Changes the record and the attribute list side by side. It has to run before the record is
// saved, or the new field values would miss that save.
void ProgressCommit::AddVersionAndAdverts(UserProfileData& record,
                                          std::vector<AttributeField>& attributes) {
    const engine::SettingsStore* settings = CurrentSettings();
    const std::string version =
        settings ? settings->GetString(UserProfile::kCurrentVersionKey, "") : std::string();
    // The version is added only when it differs from the one in the record, so repeated commits
    // under one version do not send it again.
    if (version != record._Version) {
        record._Version = version;
        attributes.emplace_back("Version", version, DataType::String);
    }
    const UserProfile* profile = UserProfile::Instance();
    // Holds from the tenth advert on, as long as the stored flag is still 0.
    if (profile != nullptr && profile->GetTotalAdsSeen() > 9 &&
        StoredInt("TotalAdsSeenUpdated") == 0) {
        record._TotalAdSeen_10 = 1;
        attributes.emplace_back("TotalAdSeen_10", "1", DataType::String);
        // The flag is set only with a connection. Offline it stays 0, so a later commit adds the
        // attribute again.
        if (profile->isInternetAvailable())
            StoreInt("TotalAdsSeenUpdated", 1);
    }
}

// Either unlock reaching the threshold is enough. The setting is only ever switched on here, so a
// threshold raised later does not take the duel away again. Without a config nothing is decided.
void ProgressCommit::CheckDuelUnlock(const UserProfileData& record) {
    const RemoteConfig* config = RemoteConfig::Existing();
    if (config == nullptr)
        return;
    if (record._LastUnlockClassicLevel >= config->Multiplayer_UnlockAfterLevels ||
        record._LastUnlockFunLevel >= config->Multiplayer_UnlockAfterLevels)
        StoreInt("is_Multiplayer_Unlocked", 1);
}

// Looks for the tags anywhere in the level name. The three tests are independent, so a name with
// two tags reports two achievements.
void ProgressCommit::TagAchievements(const LevelImageData& entry) {
    if (entry.levelName.find("nm") != std::string::npos)
        ReportAchievement(6);
    if (entry.levelName.find("sm") != std::string::npos)
        ReportAchievement(8);
    if (entry.levelName.find("rm") != std::string::npos)
        ReportAchievement(10);
}

void ProgressCommit::EarlyChapterDownload(const LevelImageData& entry,
                                          const UserProfileData& record) {
    const int chapter = record._LastUnlockChapter;
    LevelContentPort& loader = Port<LevelContentPort>();
    // Only a win in the newest unlocked chapter starts a download, and never in chapter 1. A win
    // in an older chapter leaves the loader alone.
    if (entry.chapterNo != chapter || chapter <= 1)
        return;
    if (loader.IsDownloadInProgress())
        return;
    // Below the last PAD chapter the whole next chapter is requested. From that chapter on, only
    // the first level of the next one is: with 25 levels per chapter, a win in chapter 4 asks for
    // level 4 × 25 + 1 = 101.
    if (chapter < Constants::lastPADChapter())
        loader.ChapterDownloadFromPAD(chapter + 1);
    else
        loader.DownloadNextLevel(chapter * LevelsPerChapter() + 1);
}

bool ProgressCommit::UnlockPastClassicLevel(UserProfileData& record, const LevelImageData& entry,
                                            bool openLevels) {
    // With 25 levels per chapter, a win in chapter 2 gives a chapter end of 50. An unlock at 30
    // then moves to 51, while an unlock already at 51 stays and the result is false.
    if (openLevels) {
        const int chapterEnd = entry.chapterNo * LevelsPerChapter();
        if (record._LastUnlockClassicLevel >= chapterEnd)
            return false;
        record._LastUnlockClassicLevel = chapterEnd + 1;
        return true;
    }
    // With the unlock at 12, winning level 12 moves it to 13 and winning level 7 changes nothing.
    if (entry.levelNo < record._LastUnlockClassicLevel)
        return false;
    record._LastUnlockClassicLevel = entry.levelNo + 1;
    return true;
}

void ProgressCommit::CommitEventLevel(UserProfile& profile, int levelNo) {
    const RemoteConfig* config = RemoteConfig::Existing();
    UserDataManager* rows = UserDataManager::Existing();
    const auto entry = EntryOf(profile.eventLevelDataList, levelNo);
    // The event unlock lives in the profile and the settings store, so this branch never saves the
    // player record.
    if (levelNo >= profile.LastUnlockEventLevel) {
        profile.LastUnlockEventLevel = levelNo + 1;
        StoreInt("LastUnlockEventLevel", profile.LastUnlockEventLevel);
        // An exact match, so the session count is stored at the crossing and not at later wins.
        // With a threshold of 5, winning level 5 moves the unlock to 6 and stores it.
        if (config != nullptr &&
            profile.LastUnlockEventLevel == config->event_unlockafterLevels + 1)
            StoreInt("EventStartSessionCount", StoredInt("currentSessionCount"));
    }
    // A level without an entry still moves the unlock and gets its row. Only the completed mark
    // and the tag achievements need the entry.
    if (entry) {
        entry->isLevelCompleted = true;
        if (!profile.isLevelReplay())
            TagAchievements(*entry);
    }
    if (rows != nullptr)
        rows->UpdateEventLevelProgress(levelNo, true, true);
}

ProgressCommit::UnlockMove ProgressCommit::CommitFunLevel(UserProfile& profile,
                                                          LevelImageData& entry,
                                                          UserProfileData& record) {
    const DataBaseManager* cloud = DataBaseManager::Existing();
    const int levelNo = entry.levelNo;
    UnlockMove move;
    // Points at the entry's flag for the current mode. It stays null in every other mode, and then
    // no event, achievement or mark follows.
    bool* played = nullptr;
    int achievement = 0;
    const char* word = nullptr;
    switch (profile._GameMode()) {
        case GameModes::NightMode:
            played = &entry.isNightModePlayed;
            achievement = 6;
            word = "torch";
            break;
        case GameModes::SpeedMode:
            played = &entry.isSpeedModePlayed;
            achievement = 8;
            word = "speed";
            break;
        case GameModes::RobotMode:
            played = &entry.isRobotModePlayed;
            achievement = 10;
            word = "robot";
            break;
        default:
            break;
    }
    Analytics* analytics = Analytics::Reporter();
    if (played != nullptr) {
        if (analytics != nullptr)
            analytics->LogFunmodeModewiseEvent(word, std::to_string(levelNo));
        // The flag is read before it is set below, so a repeated win in the same mode reports no
        // achievement, though its event has already been logged.
        if (!*played) {
            profile.isFunmodeRewardLevelComplete = true;
            ReportAchievement(achievement);
        }
        *played = true;
    }
    // Read after the current mode was marked, so the win being committed counts as one of the
    // three.
    const bool all = entry.isNightModePlayed && entry.isSpeedModePlayed && entry.isRobotModePlayed;
    if (profile.isFunmodeRewardLevelComplete && all) {
        ReportAchievement(3);
        if (analytics != nullptr)
            analytics->LogFunmodeAllModeCompleteEvent(std::to_string(levelNo));
    }
    // One played mode is enough to move the unlock. With the unlock at 8, a first night win on
    // level 8 moves it to 9, and the other two modes of that level then leave it at 9.
    const bool any = entry.isNightModePlayed || entry.isSpeedModePlayed || entry.isRobotModePlayed;
    if (any && levelNo >= record._LastUnlockFunLevel) {
        record._LastUnlockFunLevel = levelNo + 1;
        move.unlocked = true;
    }
    move.name = "LastUnlockFunLevel";
    // The pointer leads into the player record, which must outlive the move. CommitUnlock writes
    // the larger unlock through it.
    move.unlock = &record._LastUnlockFunLevel;
    // Without a cloud manager the cloud's unlock counts as 0, so the local one is treated as
    // ahead.
    move.cloudUnlock = cloud != nullptr ? cloud->TempFunmodeLastUnlockLevel : 0;
    return move;
}

ProgressCommit::UnlockMove ProgressCommit::CommitClassicLevel(const UserProfile& profile,
                                                              LevelImageData& entry,
                                                              UserProfileData& record) {
    const RemoteConfig* config = RemoteConfig::Existing();
    const DataBaseManager* cloud = DataBaseManager::Existing();
    UnlockMove move;
    move.unlock = &record._LastUnlockClassicLevel;
    move.cloudUnlock = cloud != nullptr ? cloud->TempClassicLastUnlockLevel : 0;
    // A missing config counts as the variant being off. The move's name keeps its default, which
    // is already the classic attribute.
    move.unlocked =
        UnlockPastClassicLevel(record, entry, config != nullptr && config->abtest_episode == 1);
    if (!profile.isLevelReplay())
        TagAchievements(entry);
    entry.isLevelCompleted = true;
    return move;
}

// Runs only after a moved unlock. The version and advert fields are set first so that the one save
// in SaveAndSendUnlock covers them together with the unlock.
void ProgressCommit::CommitUnlock(UserProfileData& record, const UnlockMove& move) {
    CheckDuelUnlock(record);
    std::vector<AttributeField> attributes;
    AddVersionAndAdverts(record, attributes);
    SaveAndSendUnlock(record, *move.unlock, move.cloudUnlock, move.name, std::move(attributes));
}

void ProgressCommit::ManageNextLevelPref() {
    if (!Constants::isAssetBundleEnable() || LevelMode::IsDuel())
        return;
    UserProfile* profile = UserProfile::Instance();
    const auto selected = LevelMode::SelectedLevel();
    if (profile == nullptr || !profile->_UserProfileData) {
        engine::LogWarning("Gameplay") << "no player record: the level's progress is not committed";
        return;
    }
    if (!selected) {
        engine::LogWarning("Gameplay") << "no level is selected: nothing to commit";
        return;
    }
    UserProfileData& record = *profile->_UserProfileData;
    const int levelNo = selected->levelNo;

    // The event branch returns before the lookup in the level index, so an event level need not be
    // listed there, and it never starts a chapter download.
    if (profile->_GameType() == GameType::SpecialEvent) {
        CommitEventLevel(*profile, levelNo);
        return;
    }

    const auto entry = EntryOf(profile->levelDataList, levelNo);
    // Checked before anything is changed: a level missing from the index leaves the record, the
    // rows and the downloads as they were.
    if (!entry) {
        engine::LogWarning("Gameplay") << "level " << levelNo << " is not in the level index";
        return;
    }
    const UnlockMove move = profile->_GameType() == GameType::FunMode
                                ? CommitFunLevel(*profile, *entry, record)
                                : CommitClassicLevel(*profile, *entry, record);

    // The row first: a kill before the record's save leaves the level completed and offered
    // again, never an unlock past a level that is not completed.
    if (UserDataManager* rows = UserDataManager::Existing())
        rows->UpdateLevelProgress(levelNo, true, true);
    if (move.unlocked)
        CommitUnlock(record, move);
    // Outside the unlock condition on purpose of reach: a replay in the newest chapter can also
    // start the download if none is running.
    EarlyChapterDownload(*entry, record);
}

}  // namespace spotdiff
