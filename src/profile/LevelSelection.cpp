/*
 * Decides how a level is played, writes that decision into the session's level choice and opens
 * the level screen on it. A tap on a level button only fills in the choice, and the screen is
 * opened by a separate call; the play functions do both in one go. Because the setters each write
 * one part, whatever a caller doesn't set carries over from the previous choice.
 */
#include "profile/LevelSelection.h"

#include <string>

#include "engine/Log.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "profile/LevelChoice.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kLevelScreen = "Gameplay";

// Lower-casing lets upper-case tags match: "12_NM" becomes "12_nm". A name holding a capital H is
// returned unchanged, so in "12_H_NM" the tag isn't recognised and the level plays in the regular
// mode.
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
    // Checked before the name is read, so under the classic rule the switch overrides every tag.
    if (rule.followsRobotOnlySwitch && Constants::isOnlyRobotMode())
        return GameModes::RobotMode;
    const std::string name = PlayName(levelName);
    struct Tag {
        const char* text;
        GameModes mode;
    };
    // The order here is the priority: a name with two tags gets the mode listed first, wherever
    // the tags stand in the name.
    constexpr Tag kTags[] = {{"nm", GameModes::NightMode},
                             {"sm", GameModes::SpeedMode},
                             {"bm", GameModes::BonusMode},
                             {"rm", GameModes::RobotMode}};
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
    // The comparison is strict, so with 8 as the newest level, level 7 is a replay and level 8 is
    // not.
    return level.levelNo < lastUnlockClassicLevel;
}

void LevelSelection::SelectLevel(std::shared_ptr<LevelImageData> level) {
    LevelChoice::Writable().level_ = std::move(level);
}

void LevelSelection::SetGameType(GameType type) {
    LevelChoice::Writable().gameType_ = type;
}

void LevelSelection::SetMode(GameModes mode) {
    LevelChoice::Writable().gameMode_ = mode;
}

void LevelSelection::SetNightMode(bool on) {
    LevelChoice::Writable().nightMode_ = on;
}

void LevelSelection::SetSpeedMode(bool on) {
    LevelChoice::Writable().speedMode_ = on;
}

void LevelSelection::SetReplay(bool replay) {
    LevelChoice::Writable().levelReplay_ = replay;
}

// Both flags are written on every call, so switching from a night level to a speed level clears
// one and sets the other.
void LevelSelection::ApplyMode(GameModes mode) {
    LevelChoice& choice = LevelChoice::Writable();
    choice.gameMode_ = mode;
    choice.nightMode_ = mode == GameModes::NightMode;
    choice.speedMode_ = mode == GameModes::SpeedMode;
}

void LevelSelection::ChooseTappedLevel(std::shared_ptr<LevelImageData> level,
                                       bool completedMarkShown) {
    if (!level)
        return;
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    const bool openLevels = config != nullptr && config->abtest_episode != 0;
    // Without a profile record the newest level counts as 1, so no level numbered from 1 upwards
    // is taken for a replay by its number.
    const int newest = profile != nullptr && profile->_UserProfileData
                           ? profile->_UserProfileData->_LastUnlockClassicLevel
                           : 1;
    // The mode and the replay flag are both worked out while `level` still holds the entry; the
    // move into the choice leaves it null.
    const GameModes mode = ModeOfLevelName(level->levelName);
    SetReplay(IsReplay(*level, openLevels, completedMarkShown, newest));
    SelectLevel(std::move(level));
    ApplyMode(mode);
}

engine::GameObject* LevelSelection::OpenLevelScreen() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr) {
        engine::LogWarning("LevelSelection") << "no window stack; the level screen is not opened";
        return nullptr;
    }
    // Read only for the log line, where level 0 stands for no level chosen. A missing level
    // doesn't stop the screen from opening.
    const LevelChoice& choice = LevelChoice::Current();
    engine::LogInfo("LevelSelection")
        << "level " << (choice.SelectLevelData() ? choice.SelectLevelData()->levelNo : 0)
        << " opens: game type " << static_cast<int>(choice._GameType()) << ", mode "
        << static_cast<int>(choice._GameMode());
    engine::GameObject* screen = stack->SpawnUIScreen(kLevelScreen, false, 0.0f, true);
    if (screen == nullptr)
        engine::LogWarning("LevelSelection") << "the level screen could not be opened";
    return screen;
}

std::shared_ptr<LevelImageData> LevelSelection::FirstUnfinishedClassicLevel() {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return nullptr;
    // Follows the last non-null entry, so a finished list yields its final level and a list with
    // only null entries yields null.
    std::shared_ptr<LevelImageData> last;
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
    // Everything is checked before the first write, so a refused call leaves the earlier choice
    // intact. If the stack then fails to open the screen, the new choice stays in place.
    if (!level || UserProfile::Instance() == nullptr || StackManager::Instance() == nullptr) {
        engine::LogWarning("LevelSelection")
            << "no level to play (" << (level ? "no profile or window stack" : "no level")
            << "); nothing is opened";
        return nullptr;
    }
    SelectLevel(std::move(level));
    SetGameType(gameType);
    // Night, speed and replay flags are not touched here, so a caller that needs them set or
    // cleared has to do that before this call.
    SetMode(mode);
    return OpenLevelScreen();
}

engine::GameObject* LevelSelection::PlayFirstUnfinishedClassicLevel() {
    // A null level from the search needs no check here, since PlayLevel refuses it and logs the
    // reason.
    return PlayLevel(FirstUnfinishedClassicLevel(), GameType::NormalMode, GameModes::RegularMode);
}

}  // namespace spotdiff
