#include "chapters/LevelSelection.h"

#include "engine/Log.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

std::shared_ptr<LevelImageData> LevelSelection::FirstUnfinishedClassicLevel() {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return nullptr;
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
    UserProfile* profile = UserProfile::Instance();
    StackManager* stack = StackManager::Instance();
    if (!level || profile == nullptr || stack == nullptr) {
        engine::LogWarning("LevelSelection")
            << "no level to play (" << (level ? "no profile or window stack" : "no level")
            << "); nothing is opened";
        return nullptr;
    }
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
