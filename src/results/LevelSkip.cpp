#include "results/LevelSkip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chapters/ChapterFetch.h"
#include "cloud/DataBaseManager.h"
#include "engine/Log.h"
#include "frame/StoredSettings.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/ProgressCommit.h"
#include "profile/AttributeField.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "results/WindowUnwinding.h"
#include "services/Analytics.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr int kBuiltInChapters = 200;
constexpr int kBuiltInDuelUnlock = 40;
constexpr int kBuiltInFormReward = 5;

using LevelList = std::vector<std::shared_ptr<LevelImageData>>;

std::shared_ptr<LevelImageData> EntryOf(const LevelList& list, int levelNo) {
    const auto found = std::find_if(list.begin(), list.end(), [levelNo](const auto& entry) {
        return entry && entry->levelNo == levelNo;
    });
    return found != list.end() ? *found : nullptr;
}

const LevelList& ListOf(const UserProfile& profile, GameType gameType) {
    return gameType == GameType::SpecialEvent ? profile.eventLevelDataList : profile.levelDataList;
}

void ReportAchievement(int id) {
    if (UserDataManager* manager = UserDataManager::Existing())
        manager->UpdateAchievementsProgress(id, 1, false);
}

// The tag achievements of a level not completed before.
void TagAchievements(const LevelImageData& entry) {
    if (entry.isLevelCompleted)
        return;
    constexpr std::pair<const char*, int> kTags[] = {{"bm", 4}, {"nm", 6}, {"sm", 8}, {"rm", 10}};
    for (const auto& [tag, id] : kTags) {
        if (entry.levelName.find(tag) != std::string::npos)
            ReportAchievement(id);
    }
}

void CheckDuelUnlock(const UserProfileData& record) {
    const RemoteConfig* config = RemoteConfig::Existing();
    const int after = config != nullptr && config->Multiplayer_UnlockAfterLevels > 0
                          ? config->Multiplayer_UnlockAfterLevels
                          : kBuiltInDuelUnlock;
    if (record._LastUnlockClassicLevel >= after || record._LastUnlockFunLevel >= after)
        StoreInt("is_Multiplayer_Unlocked", 1);
}

// Saves the record, then sends the unlock `name` = `unlock` when it is at least the cloud's.
void SaveAndSendUnlock(UserProfileData& record, int unlock, int cloudUnlock, const char* name) {
    const engine::FileResult saved = record.UserProfileDataClassToXml(true);
    if (!saved)
        // A run that keeps the player's data in memory skips the write: nothing failed.
        engine::Log::Write(
            XMLParser::KeepsDataInMemory() ? engine::LogLevel::Debug : engine::LogLevel::Warning,
            "LevelSkip", "the new unlock was not saved: " + saved.message);
    if (unlock < cloudUnlock)
        return;
    std::vector<AttributeField> attributes;
    attributes.emplace_back(name, std::to_string(unlock), DataType::Number);
    record.UpdateLastUnlockLevelInAWS(std::move(attributes));
}

int FormReward(int configured) {
    return configured > 0 ? configured : kBuiltInFormReward;
}

}  // namespace

LevelSkip::Target LevelSkip::SelectedLevel() {
    Target target;
    target.level = Gameplay::SelectedLevel();
    if (const UserProfile* profile = UserProfile::Instance()) {
        target.gameType = profile->_GameType();
        target.gameMode = profile->_GameMode();
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    target.openLevels = config != nullptr && config->abtest_episode != 0;
    return target;
}

LevelSkip::Target LevelSkip::LevelOf(int levelNo, GameType gameType) {
    Target target;
    target.gameType = gameType;
    if (const UserProfile* profile = UserProfile::Instance()) {
        target.level = EntryOf(ListOf(*profile, gameType), levelNo);
        target.gameMode = profile->_GameMode();
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    target.openLevels = config != nullptr && config->abtest_episode != 0;
    return target;
}

bool LevelSkip::CanSkip(const Target& target) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData || !target.level)
        return false;
    if (target.gameType == GameType::MultiplayerMode)
        return true;
    return EntryOf(ListOf(*profile, target.gameType), target.level->levelNo) != nullptr;
}

bool LevelSkip::Complete(const Target& target, const Options& options) {
    if (!CanSkip(target)) {
        engine::LogWarning("LevelSkip") << "no level to skip (no player record or the level is "
                                           "not in its list); nothing changes";
        return false;
    }
    OnVideoAdCompletedRescueSkipLevel(target, options);
    if (options.routeOnward)
        OnNextLevelButton(target);
    return true;
}

void LevelSkip::OnVideoAdCompletedRescueSkipLevel(const Target& target, const Options& options) {
    if (!CanSkip(target))
        return;
    switch (target.gameType) {
        case GameType::MultiplayerMode:
            return;
        case GameType::FunMode:
            RecordFunMode(target);
            return;
        case GameType::SpecialEvent:
            RecordEvent(target, options);
            return;
        default:
            RecordClassic(target);
            return;
    }
}

void LevelSkip::RecordFunMode(const Target& target) {
    UserProfile& profile = *UserProfile::Instance();
    UserProfileData& record = *profile._UserProfileData;
    const RemoteConfig* config = RemoteConfig::Existing();
    const int levelNo = target.level->levelNo;
    const auto entry = EntryOf(profile.levelDataList, levelNo);
    bool* played = nullptr;
    const char* word = nullptr;
    int achievement = 0;
    int reward = 0;
    switch (target.gameMode) {
        case GameModes::NightMode:
            played = &entry->isNightModePlayed;
            word = "torch";
            achievement = 6;
            reward = FormReward(config != nullptr ? config->funmode_night_coin_value : 0);
            break;
        case GameModes::SpeedMode:
            played = &entry->isSpeedModePlayed;
            word = "speed";
            achievement = 8;
            reward = FormReward(config != nullptr ? config->funmode_speed_coin_value : 0);
            break;
        case GameModes::RobotMode:
            played = &entry->isRobotModePlayed;
            word = "robot";
            achievement = 10;
            reward = FormReward(config != nullptr ? config->funmode_robot_coin_value : 0);
            break;
        default:
            break;
    }
    if (played != nullptr) {
        Analytics* analytics = Analytics::Reporter();
        if (analytics != nullptr)
            analytics->LogFunmodeModewiseEvent(word, std::to_string(levelNo));
        const bool first = !*played;
        if (first) {
            ReportAchievement(achievement);
            profile.UpdateTotalCoin(reward, CoinType::freeCoins);
        }
        *played = true;
        if (first && entry->isNightModePlayed && entry->isSpeedModePlayed &&
            entry->isRobotModePlayed) {
            ReportAchievement(3);
            if (analytics != nullptr)
                analytics->LogFunmodeAllModeCompleteEvent(std::to_string(levelNo));
        }
    }
    const bool any =
        entry->isNightModePlayed || entry->isSpeedModePlayed || entry->isRobotModePlayed;
    const bool unlocked = any && levelNo >= record._LastUnlockFunLevel;
    if (unlocked)
        record._LastUnlockFunLevel = levelNo + 1;
    if (UserDataManager* rows = UserDataManager::Existing())
        rows->UpdateLevelProgress(levelNo, true, true);
    if (!unlocked)
        return;
    CheckDuelUnlock(record);
    const DataBaseManager* cloud = DataBaseManager::Existing();
    SaveAndSendUnlock(record, record._LastUnlockFunLevel,
                      cloud != nullptr ? cloud->TempFunmodeLastUnlockLevel : 0,
                      "LastUnlockFunLevel");
}

void LevelSkip::RecordEvent(const Target& target, const Options& options) {
    UserProfile& profile = *UserProfile::Instance();
    const int levelNo = target.level->levelNo;
    const auto entry = EntryOf(profile.eventLevelDataList, levelNo);
    if (levelNo >= profile.LastUnlockEventLevel) {
        profile.LastUnlockEventLevel = levelNo + 1;
        StoreInt("LastUnlockEventLevel", profile.LastUnlockEventLevel);
    }
    if (options.eventAchievements)
        TagAchievements(*entry);
    entry->isLevelCompleted = true;
    if (UserDataManager* rows = UserDataManager::Existing())
        rows->UpdateEventLevelProgress(levelNo, true, true);
}

void LevelSkip::RecordClassic(const Target& target) {
    UserProfile& profile = *UserProfile::Instance();
    UserProfileData& record = *profile._UserProfileData;
    const int levelNo = target.level->levelNo;
    const auto entry = EntryOf(profile.levelDataList, levelNo);
    const bool unlocked = ProgressCommit::UnlockPastClassicLevel(record, *entry, target.openLevels);
    // The duel unlock follows a plain unlock only, as at a level's end.
    if (unlocked && !target.openLevels)
        CheckDuelUnlock(record);
    TagAchievements(*entry);
    entry->isLevelCompleted = true;
    if (UserDataManager* rows = UserDataManager::Existing())
        rows->UpdateLevelProgress(levelNo, true, true);
    if (!unlocked)
        return;
    const DataBaseManager* cloud = DataBaseManager::Existing();
    SaveAndSendUnlock(record, record._LastUnlockClassicLevel,
                      cloud != nullptr ? cloud->TempClassicLastUnlockLevel : 0,
                      "LastUnlockClassicLevel");
}

void LevelSkip::OnNextLevelButton(const Target& target) {
    StackManager* stack = StackManager::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (stack == nullptr || profile == nullptr || !profile->_UserProfileData || !target.level)
        return;
    const int levelNo = target.level->levelNo;
    std::shared_ptr<LevelImageData> next;
    GameModes mode = GameModes::RegularMode;
    if (target.gameType == GameType::SpecialEvent) {
        const LevelList& events = profile->eventLevelDataList;
        if (levelNo >= 1 && static_cast<std::size_t>(levelNo) < events.size()) {
            next = events[static_cast<std::size_t>(levelNo)];
            if (next) {
                mode = LevelSelection::ModeOfLevelName(next->levelName,
                                                       LevelSelection::kEventModeRule);
                LevelSelection::SetReplay(next->levelNo < profile->LastUnlockEventLevel);
            }
        }
    } else if (target.gameType != GameType::FunMode) {
        const UserProfileData& record = *profile->_UserProfileData;
        const LevelList& index = profile->levelDataList;
        const int lastChapter = record._LastUnlockChapter;
        if (levelNo >= 1 && static_cast<std::size_t>(levelNo) < index.size())
            next = index[static_cast<std::size_t>(levelNo)];
        if (!next || next->chapterNo > lastChapter) {
            next = nullptr;
            const RemoteConfig* config = RemoteConfig::Existing();
            const int chapters = config != nullptr ? config->noofchapter_episode : kBuiltInChapters;
            if (lastChapter < chapters && profile->isInternetAvailable() &&
                !ChapterFetch::IsRunning())
                ChapterFetch::StartNextChapter(lastChapter);
        } else {
            mode = LevelSelection::ModeOfLevelName(next->levelName);
            LevelSelection::SetReplay(target.openLevels
                                          ? next->levelNo < static_cast<int>(index.size()) &&
                                                next->isLevelCompleted
                                          : next->levelNo < record._LastUnlockClassicLevel);
        }
    }
    DestroyOtherScreen();
    if (next) {
        LevelSelection::ApplyMode(mode);
        LevelSelection::PlayLevel(next, target.gameType, mode);
        return;
    }
    if (stack->PeekScreenName() == "MainMenu")
        stack->SpawnUIScreen("Episodes", false, true);
}

void LevelSkip::DestroyOtherScreen() {
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::ToLevelScreen(*stack);
}

}  // namespace spotdiff
