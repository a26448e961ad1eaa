#include "duel/WinnerScreen.h"

#include "engine/CanvasScaler.h"
#include "frame/OrientationDetector.h"
#include "frame/StackManager.h"

bool WinnerScreen::OnBackButton() {
    if (!doLeaveRoom)
        return false;
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack != nullptr && stack->UICanvas) {
        if (auto* scaler = stack->UICanvas->GetComponent<engine::CanvasScaler>())
            scaler->SetReferenceResolution({640.0f, 1136.0f});
    }
    if (auto* orientation = OrientationDetector::Instance())
        orientation->LockOrientationToPortrait(false, engine::ScreenOrientation::Portrait);
    if (stack != nullptr)
        stack->SpawnUIScreen("MainMenu", false, 0.0f, true);
    return true;
}
