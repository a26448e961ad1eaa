/*
 * Logs each back key press, then lets OnCancelErase alone decide the answer.
 */
#include "services/PersonalizeDeleteNotice.h"

#include <iostream>

#include "engine/Log.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

bool PersonalizeDeleteNotice::OnBackButton() {
    engine::LogDebug("PersonalizeDeleteNotice")
        << "back key, erasure " << (OnCancelErase ? "cancelled" : "pending");
    if (OnCancelErase)
        return true;
    // Without a stack manager no window opens, but the answer is still false.
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->SpawnUIScreen("QuitGamePopup", false, 0.0f, true);
    return false;
}

}  // namespace spotdiff
