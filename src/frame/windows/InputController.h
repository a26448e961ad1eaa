#pragma once

#include "engine/Routine.h"
#include "frame/FrameState.h"
#include "frame/Singleton.h"

namespace Quillmoor::Controllers {

// The one global input gate, and the back key.
//
// Button handlers, tap tests and delayed actions ask canInput() before acting; an action
// closes the gate for a short time (DisableInputForDelay) so a second tap cannot start a
// second action while windows animate, or without a time (DisableInput) until its own
// EnableInput. While a timed block runs, the screen orientation is held as well.
//
// The latest timed block wins: a new one replaces the pending one and counts from its own
// start, also when that ends the gate earlier than the replaced block would have. Block ends
// are measured in real time, so a block that ran out in the background opens the gate on the
// first frame back.
//
// Each frame the controller watches the device's back key and, while the gate is open, turns
// a press into the home screen's quit popup or the back notice (the window stack's back rule);
// BackRule::OnBackKey holds that path. A press while the gate is closed is dropped, not queued.
//
// The gate is run state (the session's frame block), shared by every instance. The timed block's
// re-enable routine belongs to the instance that started it; if that instance goes away (destroyed,
// or its object hidden) with a block pending, the block ends there, so the gate cannot stay shut
// with nothing left to open it.
//
// Main loop only.
class InputController : public spotdiff::Singleton<InputController> {
  public:
    // The gate itself.
    static bool& _canInput() { return spotdiff::FrameState::Current().input._canInput; }
    // A cloud-sync overlay is up; keeps the gate closed whatever _canInput says. Set and
    // cleared by the cloud layer.
    static bool& isLoading() { return spotdiff::FrameState::Current().input.isLoading; }

    static bool canInput() { return _canInput() && !isLoading(); }

    // Closes the gate for `delay` seconds of real time, replacing a pending timed block, and
    // holds the orientation (soft) until the block ends. Zero or less opens the gate again
    // before returning.
    static void DisableInputForDelay(float delay);
    // Ends any timed block and closes the gate with no end; holds the orientation (soft) when
    // `isUpdateOrientation` is true and the orientation controller exists.
    static void DisableInput(bool isUpdateOrientation);
    // Ends any timed block and opens the gate now; releases the orientation (unforced, so a
    // hard lock stays) when `isUpdateOrientation` is true and the orientation controller exists.
    static void EnableInput(bool isUpdateOrientation);
    static bool isBackenableForWindows() { return true; }

    // The re-enable routine of a timed block; started by name ("EnableInputAfterDelay").
    engine::Routine EnableInputAfterDelay(float delay);

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // Stops the pending timed block's routine, if any.
    void CancelTimedBlock();
    // The end of a timed block: the gate opens and the orientation is released.
    static void EndTimedBlock();

    // A timed block of this instance is pending (its routine started and not yet ended).
    bool blockPending_ = false;
    engine::RoutineHandle reenable_;
};

}  // namespace Quillmoor::Controllers
