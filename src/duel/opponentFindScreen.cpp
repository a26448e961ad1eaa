#include "duel/opponentFindScreen.h"

#include "duel/RoomExit.h"

bool opponentFindScreen::OnBackButton() {
    if (!doLeaveRoom)
        return false;
    RestorePortraitAfterRoom();
    return true;
}

opponentFindScreen* opponentFindScreen::instance() {
    return FindInScenes();
}
