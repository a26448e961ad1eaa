#include "play/LevelTutorials.h"

namespace spotdiff {

engine::Routine LevelTutorials::CheckForHelp(Gameplay&, std::string) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForTimerHelp(Gameplay&) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForAttemptHelp(Gameplay&, bool) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForHintHelp(Gameplay&, bool) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForSpeedModeHelp(Gameplay&) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForBonusModeHelp(Gameplay&) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForABtestNotify1Help(Gameplay&, bool) {
    co_return;
}

engine::Routine LevelTutorials::FunctionForABtestNotify2Help(Gameplay&) {
    co_return;
}

}  // namespace spotdiff
