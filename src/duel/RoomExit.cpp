/*
 * Puts the canvas and the orientation back to portrait for the back handling of both duel screens.
 * The two steps are independent, so a canvas without a scaler still gets its orientation locked.
 */
#include "duel/RoomExit.h"

#include "engine/CanvasScaler.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

void RestorePortraitAfterRoom() {
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack != nullptr && stack->UICanvas) {
        if (auto* scaler = stack->UICanvas->GetComponent<engine::CanvasScaler>())
            scaler->SetReferenceResolution({640.0f, 1136.0f});
    }
    if (auto* orientation = OrientationDetector::Instance())
        orientation->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
}

}  // namespace spotdiff
