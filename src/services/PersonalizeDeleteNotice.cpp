#include "services/PersonalizeDeleteNotice.h"

#include <iostream>

#include "frame/StackManager.h"

bool PersonalizeDeleteNotice::OnBackButton() {
    std::clog << "PersonalizeDeleteNotice: back key, erasure "
              << (OnCancelErase ? "cancelled" : "pending") << "\n";
    if (OnCancelErase)
        return true;
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->SpawnUIScreen("QuitGamePopup", false, 0.0f, true);
    return false;
}
