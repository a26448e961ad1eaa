/*
 * Prepares the canvas and the screen orientation for a portrait window and then spawns it. The
 * preparation comes first so that the window is laid out under the portrait reference from the
 * start, and each step is skipped on its own when its object does not exist.
 */
#include "results/UprightWindow.h"

#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

engine::GameObject* UprightWindow::Open(const std::string& name, LevelLock levelLock) {
    // Leave does not clear the flag; a lock set earlier by someone else stays in place.
    if (levelLock == LevelLock::Set)
        if (Gameplay* screen = Gameplay::Existing())
            screen->isOrientationLock() = true;
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr)
        if (engine::GameObject* canvas = stack->UICanvas.Get())
            if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
                scaler->SetReferenceResolution({640.0f, 1136.0f});
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
    // A missing stack and a failed spawn end alike: a warning and a null result, which callers may
    // ignore.
    engine::GameObject* window =
        stack != nullptr ? stack->SpawnUIScreen(name, false, true) : nullptr;
    if (window == nullptr)
        engine::LogWarning("Results") << "the window \"" << name << "\" did not open";
    return window;
}

}  // namespace spotdiff
