/*
 * Answers the back key on the result screen, restoring portrait before the home screen is opened
 * so that it starts upright.
 */
#include "duel/WinnerScreen.h"

#include "duel/RoomExit.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

bool WinnerScreen::OnBackButton() {
    if (!doLeaveRoom)
        return false;
    RestorePortraitAfterRoom();
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->SpawnUIScreen("MainMenu", false, 0.0f, true);
    return true;
}

}  // namespace spotdiff
