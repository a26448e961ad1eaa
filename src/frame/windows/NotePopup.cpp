/*
 * Routes the OK button to the window stack's back step; without a stack manager the press does
 * nothing.
 */
#include "frame/windows/NotePopup.h"

#include "frame/windows/StackManager.h"

namespace spotdiff {

void NotePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
}

void NotePopup::OnOkButtonPressed() {
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
