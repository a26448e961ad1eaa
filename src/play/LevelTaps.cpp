/*
 * Turns a pointer release on the level screen into a miss or a find. TapTest first judges the
 * release, then the name of the object hit; a miss starts one routine, while a patch walks the
 * holders in tap order and starts a find routine where it is not found yet. The find count in
 * s.finding is shared with the tutorials, which count their own finds the same way.
 */
#include "play/LevelTaps.h"

#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frame/windows/InputController.h"
#include "play/FindRoutine.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelTutorials.h"
#include "play/RobotMode.h"
#include "play/TapTest.h"

using engine::GameObject;
using Quillmoor::Controllers::InputController;

namespace spotdiff {

void LevelTaps::OnPointerUp(const LevelParts& s, const engine::PointerEvent& eventData) {
    TapTest::Release release;
    release.canInput = InputController::canInput();
    release.isShowLoading = s.duel.isShowLoading;
    release.isHelpAvailable = s.tutorial.isHelpAvailable;
    release.isNightMode = LevelMode::CurrentMode() == GameModes::NightMode;
    release.dragging = eventData.dragging;
    release.touchCount = eventData.touchCount + 1;  // the released pointer was down
    if (!TapTest::CountsAsTap(release))
        return;
    GameObject* hit = eventData.hit.object.Get();
    if (hit == nullptr)
        return;
    // This runs before the name is classified, so a tap on an Ignored object also restarts the
    // idle count.
    s.tutorial.lastSelectedHelpChildDifference = -1;
    s.tutorial.timerForHandAnimationHelp = 0;
    const std::string name = hit->Name();
    switch (TapTest::Classify(name)) {
        case TapTest::Outcome::Ignored:
            return;
        case TapTest::Outcome::Miss:
            // The interface is drawn in screen space: a screen point is its world point at depth 0.
            s.host.StartCoroutine("DeactiveWrongAttemptObj",
                                  s.screen.DeactiveWrongAttemptObj(
                                      {eventData.position.x, eventData.position.y, 0.0f}));
            return;
        case TapTest::Outcome::Patch:
            break;
    }
    bool first = true;
    int index = s.finding.correctAttemptCount;
    for (GameObject* holder : s.objects.HoldersInTapOrder()) {
        // The first place is used up even when that holder is null or already found; a later
        // holder then never raises the count.
        const bool isFirstHolder = first;
        first = false;
        if (holder == nullptr)
            continue;
        if (FindRoutine::IsFoundOn(holder, name)) {
            engine::LogDebug("Gameplay") << "Already Found";
            continue;
        }
        // With a count of 3, the first holder takes index 3 and raises the count to 4; the others
        // use 4 - 1 = 3, so one find shares one index.
        if (isFirstHolder) {
            index = s.finding.correctAttemptCount;
            s.finding.correctAttemptCount += 1;
        } else {
            index = s.finding.correctAttemptCount - 1;
        }
        const bool landscape =
            holder == s.objects.parent_1L.Get() || holder == s.objects.parent_2L.Get();
        s.host.StartCoroutine(
            "ManageCorrectAttemptObj",
            s.screen.ManageCorrectAttemptObj(
                index, holder,
                landscape ? s.objects.correctAttemptObj_L.Get() : s.objects.correctAttemptObj.Get(),
                name, hit, false));
    }
}

}  // namespace spotdiff
