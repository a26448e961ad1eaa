/*
 * Turns a choice of level into the state the level screen is played from. A tap goes through
 * ChooseTappedLevel, which derives mode and replay flag from the level and the profile but opens
 * no screen. PlayLevel takes the mode from its caller and opens the screen as its last step. Both
 * hand the level to Gameplay::SelectLevel and write to the shared UserProfile, so a later choice
 * overwrites an earlier one.
 */
#include "chapters/LevelSelection.h"

#include <string>

#include "engine/Log.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Lower-cases ASCII letters so that tags match in either case: "12_NM" becomes "12_nm". One "H"
// anywhere switches this off, so "8_H" comes back unchanged and its tags must already be
// lower-case to match.
std::string PlayName(std::string_view levelName) {
    std::string name(levelName);
    if (name.find('H') == std::string::npos) {
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

}  // namespace

GameModes LevelSelection::ModeOfLevelName(std::string_view levelName, ModeRule rule) {
    // Tested before the name is read, so with the switch on even a "_nm" level gives the robot
    // mode under the classic rule.
    if (rule.followsRobotOnlySwitch && Constants::isOnlyRobotMode())
        return GameModes::RobotMode;
    const std::string name = PlayName(levelName);
    struct Tag {
        const char* text;
        GameModes mode;
    };
    constexpr Tag kTags[] = {{"nm", GameModes::NightMode},
                             {"sm", GameModes::SpeedMode},
                             {"bm", GameModes::BonusMode},
                             {"rm", GameModes::RobotMode}};
    // The table order settles a name with two tags: one holding both "sm" and "nm" gives the night
    // mode.
    for (const Tag& tag : kTags) {
        if (name.find(tag.text) != std::string::npos)
            return tag.mode;
    }
    return GameModes::RegularMode;
}

bool LevelSelection::IsReplay(const LevelImageData& level, bool openLevelsVariant,
                              bool completedMarkShown, int lastUnlockClassicLevel) {
    if (openLevelsVariant)
        return completedMarkShown;
    // With newest level 30, level 29 is a replay and level 30 itself is not.
    return level.levelNo < lastUnlockClassicLevel;
}

void LevelSelection::ApplyMode(GameModes mode) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    profile->_GameMode(mode);
    profile->isNightMode = mode == GameModes::NightMode;
    profile->isSpeedMode = mode == GameModes::SpeedMode;
}

void LevelSelection::ChooseTappedLevel(std::shared_ptr<LevelImageData> level,
                                       bool completedMarkShown) {
    if (!level)
        return;
    UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    const bool openLevels = config != nullptr && config->abtest_episode != 0;
    // Falls back to 1 without profile data, and no level from 1 up is below that, so none counts
    // as a replay outside the open-levels variant.
    const int newest = profile != nullptr && profile->_UserProfileData
                           ? profile->_UserProfileData->_LastUnlockClassicLevel
                           : 1;
    // Worked out before `level` is moved into SelectLevel, after which it can no longer be read
    // here. The default classic rule applies.
    const GameModes mode = ModeOfLevelName(level->levelName);
    if (profile != nullptr)
        profile->isLevelReplay = IsReplay(*level, openLevels, completedMarkShown, newest);
    Gameplay::SelectLevel(std::move(level));
    ApplyMode(mode);
}

std::shared_ptr<LevelImageData> LevelSelection::FirstUnfinishedClassicLevel() {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return nullptr;
    std::shared_ptr<LevelImageData> last;
    // Goes by list order, not by level number, so the answer is the lowest unfinished level only
    // while the list is ascending. Null entries are stepped over.
    for (const auto& entry : profile->levelDataList) {
        if (!entry)
            continue;
        if (!entry->isLevelCompleted)
            return entry;
        last = entry;
    }
    return last;
}

engine::GameObject* LevelSelection::PlayLevel(std::shared_ptr<LevelImageData> level,
                                              GameType gameType, GameModes mode) {
    UserProfile* profile = UserProfile::Instance();
    StackManager* stack = StackManager::Instance();
    // Everything needed is checked before the first write, so a refusal leaves selection and
    // profile as they were.
    if (!level || profile == nullptr || stack == nullptr) {
        engine::LogWarning("LevelSelection")
            << "no level to play (" << (level ? "no profile or window stack" : "no level")
            << "); nothing is opened";
        return nullptr;
    }
    // Level, game type and mode are set before the screen is spawned, so they are in place when it
    // comes up. They stay set if the spawn fails.
    Gameplay::SelectLevel(std::move(level));
    profile->_GameType(gameType);
    profile->_GameMode(mode);
    engine::GameObject* screen = stack->SpawnUIScreen("Gameplay", false, 0.0f, true);
    if (screen == nullptr)
        engine::LogWarning("LevelSelection") << "the level screen could not be opened";
    return screen;
}

engine::GameObject* LevelSelection::PlayFirstUnfinishedClassicLevel() {
    return PlayLevel(FirstUnfinishedClassicLevel(), GameType::NormalMode, GameModes::RegularMode);
}

}  // namespace spotdiff
