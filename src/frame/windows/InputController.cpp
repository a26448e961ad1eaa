/*
 * Closes and reopens one shared input flag, for a set time or until told otherwise, and passes
 * back-key presses on to the back rule. The static calls first cancel the instance's pending timed
 * block, so a stale routine cannot open a gate that a later call closed. A timed block ends
 * through its routine, or through OnDisable or OnDestroy when that routine can no longer finish;
 * blockPending_ tells them whether an end is still owed.
 */
#include "frame/windows/InputController.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/BackRule.h"

namespace Quillmoor::Controllers {

using spotdiff::OrientationDetector;

namespace {

constexpr const char* kReenableRoutine = "EnableInputAfterDelay";

}  // namespace

void InputController::DisableInputForDelay(float delay) {
    InputController* self = Instance();
    if (self != nullptr)
        self->CancelTimedBlock();
    // The gate must close before the routine starts: with a delay of zero the routine can open it
    // again inside StartCoroutine, and closing it afterwards would leave it shut.
    _canInput() = false;
    if (OrientationDetector* detector = OrientationDetector::Existing())
        detector->LockOrientation(false);
    if (self == nullptr) {
        engine::LogWarning("InputController")
            << "no controller to end a " << delay << " s input block; the gate stays open";
        EndTimedBlock();
        return;
    }
    // Set before the start because the routine may finish inside StartCoroutine and clear the
    // flag. Still set with no routine running then means the start was refused, not that the block
    // is over.
    self->blockPending_ = true;
    self->reenable_ = self->StartCoroutine(kReenableRoutine, self->EnableInputAfterDelay(delay));
    if (self->blockPending_ && !self->reenable_.IsRunning()) {
        // The routine was refused (a hidden controller runs none): nothing would
        // end the block.
        engine::LogWarning("InputController")
            << "the controller cannot run routines; a " << delay << " s input block ends at once";
        self->blockPending_ = false;
        EndTimedBlock();
    }
}

void InputController::DisableInput(bool isUpdateOrientation) {
    if (InputController* self = Existing())
        self->CancelTimedBlock();
    _canInput() = false;
    if (isUpdateOrientation) {
        if (OrientationDetector* detector = OrientationDetector::Existing())
            detector->LockOrientation(false);
    }
}

void InputController::EnableInput(bool isUpdateOrientation) {
    if (InputController* self = Existing())
        self->CancelTimedBlock();
    _canInput() = true;
    if (isUpdateOrientation) {
        if (OrientationDetector* detector = OrientationDetector::Existing())
            detector->UnlockOrientation(false, 0.0f);
    }
}

engine::Routine InputController::EnableInputAfterDelay(float delay) {
    const engine::Clock& clock = engine::Engine::Current()->GetClock();
    // The deadline is fixed once: a 0.5 s block begun at 10.0 s ends on the first frame at or
    // after 10.5 s, however long single frames take.
    const double endTime = clock.RealtimeSinceStartup() + static_cast<double>(delay);
    while (clock.RealtimeSinceStartup() < endTime)
        co_await engine::NextFrame();
    blockPending_ = false;
    EndTimedBlock();
}

void InputController::CancelTimedBlock() {
    StopCoroutine(kReenableRoutine);
    blockPending_ = false;
}

void InputController::EndTimedBlock() {
    _canInput() = true;
    if (OrientationDetector* detector = OrientationDetector::Existing())
        detector->UnlockOrientation(false, 0.0f);
}

void InputController::OnDisable() {
    // Hiding the object stopped the routine; merely disabling the behaviour did
    // not.
    if (blockPending_ && !reenable_.IsRunning()) {
        blockPending_ = false;
        EndTimedBlock();
    }
}

void InputController::OnDestroy() {
    // No check for a running routine here, unlike OnDisable, since the routine cannot outlive its
    // owner. A block already ended by OnDisable has cleared the flag and is not ended twice.
    if (blockPending_) {
        blockPending_ = false;
        EndTimedBlock();
    }
}

void InputController::Update() {
    const engine::Input* input = engine::Input::Current();
    if (input == nullptr || !input->BackKeyDownThisFrame())
        return;
    BackRule::OnBackKey();
}

}  // namespace Quillmoor::Controllers
