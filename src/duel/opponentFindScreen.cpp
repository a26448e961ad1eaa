/*
 * Answers the back key during the search and opens no other window when it leaves.
 */
#include "duel/opponentFindScreen.h"

#include "duel/RoomExit.h"

namespace spotdiff {

bool opponentFindScreen::OnBackButton() {
    if (!doLeaveRoom)
        return false;
    RestorePortraitAfterRoom();
    return true;
}

opponentFindScreen* opponentFindScreen::instance() {
    return FindInScenes();
}

}  // namespace spotdiff
