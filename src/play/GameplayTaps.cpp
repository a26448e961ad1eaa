// The level screen's taps, finds and misses: the facade over TapTest, FindRoutine,
// FoundMarkStyle and MissRoutine; the countdown's pause calls (Countdown), the time additions
// (TimeAdditions) and the level's end (LevelEnd); and the minimal mode calls they make.
#include <string>
#include <string_view>

#include "engine/ElementTweens.h"
#include "engine/Log.h"
#include "frame/Constants.h"
#include "frame/windows/InputController.h"
#include "play/Countdown.h"
#include "play/FoundMarkStyle.h"
#include "play/Gameplay.h"
#include "play/LevelTutorials.h"
#include "play/ProgressCommit.h"
#include "play/SpeedModeTimer.h"
#include "play/TapTest.h"
#include "play/TimeAdditions.h"
#include "profile/UserProfile.h"

using engine::GameObject;
using engine::Vector3;
using Quillmoor::Controllers::InputController;

namespace spotdiff {

GameModes Gameplay::CurrentMode() {
    return LevelMode::CurrentMode();
}

bool Gameplay::IsDuel() {
    return LevelMode::IsDuel();
}

bool Gameplay::IsRobotOrDuel() {
    return LevelMode::IsRobotOrDuel();
}

bool Gameplay::IsFoundOn(const GameObject* parent, std::string_view differenceName) {
    return FindRoutine::IsFoundOn(parent, differenceName);
}

std::array<GameObject*, 4> Gameplay::HoldersInTapOrder() const {
    return objects_.HoldersInTapOrder();
}

// Presses and drags do nothing: a tap is judged at the release in OnPointerUp, when it is known
// whether the pointer was dragged.
void Gameplay::OnPointerDown(const engine::PointerEvent&) {}

void Gameplay::OnDrag(const engine::PointerEvent&) {}

// Works in three stages: TapTest decides whether the release counts as a tap, then classifies the
// hit object by its name, and a patch is then looked up on the holders. A miss or a find is only
// started here as a routine; the marks and penalties are left to `misses_` and `finds_`.
void Gameplay::OnPointerUp(const engine::PointerEvent& eventData) {
    TapTest::Release release;
    release.canInput = InputController::canInput();
    release.isShowLoading = isShowLoading();
    release.isHelpAvailable = isHelpAvailable();
    release.isNightMode = CurrentMode() == GameModes::NightMode;
    release.dragging = eventData.dragging;
    // A lone finger gives 0 + 1 = 1, while a second finger still down gives 1 + 1 = 2.
    release.touchCount = eventData.touchCount + 1;  // the released pointer was down
    if (!TapTest::CountsAsTap(release))
        return;
    GameObject* hit = eventData.hit.object.Get();
    // A release over no object ends here, before the hand-help state is reset.
    if (hit == nullptr)
        return;
    // Reset before the name is classified, so a tap on an ignored object or a miss restarts the
    // hand-help timer just as a find does.
    lastSelectedHelpChildDifference() = -1;
    timerForHandAnimationHelp() = 0;
    const std::string name = hit->Name();
    switch (TapTest::Classify(name)) {
        case TapTest::Outcome::Ignored:
            return;
        case TapTest::Outcome::Miss:
            // The interface is drawn in screen space: a screen point is its world point at depth 0.
            StartCoroutine(
                "DeactiveWrongAttemptObj",
                DeactiveWrongAttemptObj({eventData.position.x, eventData.position.y, 0.0f}));
            return;
        case TapTest::Outcome::Patch:
            break;
    }
    bool first = true;
    // The holders of one tap share one find index. With 2 finds so far, the first holder takes
    // index 2 and raises the count to 3; the later holders then take 3 - 1 = 2. Raising the count
    // for each holder would count one difference several times.
    int index = correctAttemptCount();
    for (GameObject* holder : HoldersInTapOrder()) {
        const bool isFirstHolder = first;
        // Cleared before the null check, so "first" means the first place in the tap order, not
        // the first holder that exists.
        first = false;
        if (holder == nullptr)
            continue;
        // Checked for each holder by the patch's name. A second tap on a found patch neither
        // raises the count nor starts another routine for that holder.
        if (IsFoundOn(holder, name)) {
            engine::LogDebug("Gameplay") << "Already Found";
            continue;
        }
        if (isFirstHolder) {
            index = correctAttemptCount();
            correctAttemptCount() += 1;
        } else {
            index = correctAttemptCount() - 1;
        }
        // The holder is not null here, so an unset landscape parent cannot match it. The result
        // picks the mark template that belongs to the holder's layout.
        const bool landscape = holder == parent_1L().Get() || holder == parent_2L().Get();
        // The closing `false` is `isOtherPlayer`: finds that come through this tap path belong to
        // the local player.
        StartCoroutine(
            "ManageCorrectAttemptObj",
            ManageCorrectAttemptObj(
                index, holder, landscape ? correctAttemptObj_L().Get() : correctAttemptObj().Get(),
                name, hit, false));
    }
}

// An ordinary function, not a coroutine: it builds the routine of `finds_` and returns it, so the
// caller must start it, as OnPointerUp does.
engine::Routine Gameplay::ManageCorrectAttemptObj(int index, GameObject* parent,
                                                  const GameObject* correctObj,
                                                  std::string differenceName,
                                                  GameObject* tappedPatch, bool isOtherPlayer) {
    return finds_.Run(index, parent, correctObj, std::move(differenceName), tappedPatch,
                      isOtherPlayer);
}

// The mark may be destroyed during the wait, so it is held through a Ref and tested again
// afterwards; a raw pointer could dangle. `blastName` is taken by value because the routine
// outlives the call. The name "A" would switch on the child "CorrectAttempt/A", and a missing
// child is skipped.
engine::Routine Gameplay::callBlastAnimaTrue(GameObject* markIn, std::string blastName) {
    const engine::Ref<GameObject> mark = markIn;
    co_await engine::WaitForSeconds(0.2);
    if (mark)
        if (GameObject* burst = mark->FindChild("CorrectAttempt/" + blastName))
            burst->SetActive(true);
}

// Switches the particle off after 0.7 s. The Ref is tested twice: first so that a null argument
// ends the routine without a wait, then because the particle may be destroyed meanwhile.
engine::Routine Gameplay::CheckMarkParticle(GameObject* particleIn) {
    const engine::Ref<GameObject> particle = particleIn;
    if (!particle)
        co_return;
    co_await engine::WaitForSeconds(0.7);
    if (particle)
        particle->SetActive(false);
}

// Reports through otherPlayerPutQJV with an empty difference name and both flags true, 0.7 s after
// the routine starts. Code behind that call has to accept the empty name.
engine::Routine Gameplay::AlldifferenceDone() {
    co_await engine::WaitForSeconds(0.7);
    otherPlayerPutQJV("", true, true);
}

void Gameplay::ManageSelectedSpotAndColorData() {
    FoundMarkStyle::ManageSelectedSpotAndColorData(parts_);
}

void Gameplay::SetSelectedSpot() {
    FoundMarkStyle::SetSelectedSpot(parts_);
}

// Runs ColorUpdate on the portrait and landscape parents alike, so the mark has its colour in both
// layouts, whichever is showing.
void Gameplay::MeOtherplayerDone(const std::string& differenceName) {
    for (GameObject* holder :
         {parent_1().Get(), parent_1L().Get(), parent_2().Get(), parent_2L().Get()})
        ColorUpdate(holder, differenceName);
}

void Gameplay::ColorUpdate(GameObject* parent, const std::string& differenceName) {
    FoundMarkStyle::ColorUpdate(parts_, parent, differenceName);
}

// `position` is the world point that OnPointerUp builds from the screen point, with depth 0. The
// routine comes from `misses_` and is left for the caller to start.
engine::Routine Gameplay::DeactiveWrongAttemptObj(Vector3 position) {
    return misses_.Run(position);
}

void Gameplay::OnAttemptAdded() {
    StartCoroutine("AttemptAddAnimation", AttemptAddAnimation());
}

engine::Routine Gameplay::AttemptAddAnimation() {
    return misses_.AttemptAddAnimation();
}

void Gameplay::AddTimerOnLastAttempAndTimerLess(float TimeToAdd) {
    TimeAdditions::AddTimerOnLastAttempAndTimerLess(parts_, TimeToAdd);
}

void Gameplay::OnDifferenceAdded() {
    TimeAdditions::OnDifferenceAdded(parts_);
}

void Gameplay::OnAppPauseResumeHandle(bool IsPaused) {
    Countdown::OnAppPauseResume(parts_, IsPaused);
}

void Gameplay::CallGamePauseScreen() {
    Countdown::CallGamePauseScreen(parts_);
}

void Gameplay::OnPauseButtonPressed() {
    Countdown::OnPauseButtonPressed(parts_);
}

void Gameplay::OnPauseButton() {
    Countdown::OnPauseButton(parts_);
}

engine::Routine Gameplay::LevelCompleteAnimationComplete() {
    return levelEnd_.LevelCompleteAnimationComplete();
}

void Gameplay::SpawnLevelComplete(bool isBonusModeRescue) {
    levelEnd_.SpawnLevelComplete(isBonusModeRescue);
}

void Gameplay::SpawnLevelFailed(bool isLevelfailed) {
    levelEnd_.SpawnLevelFailed(isLevelfailed);
}

void Gameplay::SpawnLevelFailedOrComplete() {
    levelEnd_.SpawnLevelFailedOrComplete();
}

// Goes to the level end's Commit. The ProgressCommit function that shares this method's name is
// reached through CommitLevelProgress below, so the two are easy to confuse.
void Gameplay::ManageNextLevelPref() {
    levelEnd_.Commit();
}

void Gameplay::CommitLevelProgress() {
    ProgressCommit::ManageNextLevelPref(*this);
}

void Gameplay::StarFillManage() {
    levelEnd_.StarFillManage();
}

// Starts the routine under a fixed name, which keeps it apart from the unnamed routines of the
// bonus mode below.
void Gameplay::ManageSpeedModeTimer(bool correctAttempt, bool isOtherPlayer, bool callflag) {
    StartCoroutine("ManageSpeedModeTimer",
                   SpeedModeTimer::Close(parts_, correctAttempt, isOtherPlayer, callflag));
}

// Coin and text each get a routine of their own, and either may be null: a null one is skipped
// without holding back the other.
void Gameplay::DestroyBonusCoins(GameObject* coin, GameObject* text) {
    for (GameObject* object : {coin, text})
        if (object != nullptr)
            StartCoroutine(bonus_.DestroyBonusCoins(object));
}

void Gameplay::AnimationForBonusMode() {
    StartCoroutine(pageTurn_.AnimationForBonusMode(checkMarkParent().Get()));
}

void Gameplay::FunctionForAttemptHelp(bool isFirstTime) {
    StartCoroutine("FunctionForAttemptHelp",
                   LevelTutorials::FunctionForAttemptHelp(parts_, isFirstTime));
}

void Gameplay::DestroyHelp(bool isHelpContinue) {
    LevelTutorials::DestroyHelp(parts_, isHelpContinue);
}

void Gameplay::AnimateTapToSelecetHelpDifference(bool isNightmode) {
    LevelTutorials::AnimateTapToSelecetHelpDifference(parts_, isNightmode);
}

void Gameplay::DifferenceAttemptForHandAnimationHelp() {
    LevelTutorials::DifferenceAttemptForHandAnimationHelp(parts_);
}

// `differenceName` may be empty: AlldifferenceDone calls this with "" and both flags true.
void Gameplay::otherPlayerPutQJV(const std::string& differenceName, bool isCurrentAttempt,
                                 bool isOtherPlayer) {
    robot_.otherPlayerPutQJV(differenceName, isCurrentAttempt, isOtherPlayer);
}

}  // namespace spotdiff
