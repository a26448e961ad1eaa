/*
 * Answers each question from the profile or the level choice at the moment of the call and keeps
 * nothing itself; without a profile the session counts as regular mode and as no duel.
 */
#include "play/LevelMode.h"

#include "profile/LevelChoice.h"
#include "profile/UserProfile.h"

namespace spotdiff {

GameModes LevelMode::CurrentMode() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->_GameMode() : GameModes::RegularMode;
}

bool LevelMode::IsDuel() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_GameType() == GameType::MultiplayerMode;
}

bool LevelMode::IsRobotOrDuel() {
    return IsDuel() || CurrentMode() == GameModes::RobotMode;
}

std::shared_ptr<LevelImageData> LevelMode::SelectedLevel() {
    return LevelChoice::Current().SelectLevelData();
}

}  // namespace spotdiff
