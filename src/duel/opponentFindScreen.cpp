#include "duel/opponentFindScreen.h"

#include "duel/RoomExit.h"

bool opponentFindScreen::OnBackButton() {
    if (!doLeaveRoom)
        return false;
    RestorePortraitAfterRoom();
    return true;
}

opponentFindScreen* opponentFindScreen::instance() {
    if (opponentFindScreen* current = instance_.Get())
        return current;
    instance_ = engine::Object::FindObjectOfType<opponentFindScreen>();
    return instance_.Get();
}
