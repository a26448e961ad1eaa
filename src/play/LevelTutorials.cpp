/*
 * Runs the tutorial steps of a level and the hand that points at a difference when the player is
 * idle. A typical step raises the help flags, waits briefly, opens a window through the window
 * stack, shows one page of it and then stores a key that marks it as shown. Pages that point at a
 * difference take the first one not found yet. DestroyHelp ends a step's state, and the two
 * Animate/Attempt handlers turn the pointed difference into a find. The idle counter in s.tutorial
 * is driven by the countdown or by a repeating call, and level taps reset it.
 */
#include "play/LevelTutorials.h"

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/StoredSettings.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/FindRoutine.h"
#include "play/HelpTapToSelect.h"
#include "play/HintRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/NightTorch.h"
#include "play/TimeAdditions.h"
#include "profile/GameModes.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Serves both as the step name in CheckForHelp and as the window name. DestroyHelp and the idle
// hand look for it as a substring, so a window name that merely contains it still matches.
constexpr const char* kOverlay = "HelpTapToSelect";
constexpr const char* kNightHelp = "NightModeHelp";
constexpr const char* kDuelHelp = "HelpMultiplayer";
constexpr const char* kIdleWatch = "ForFirstLevelIdleHandAnimationHelp";
// A step's window opens this long after the step takes the screen.
constexpr double kOpenDelay = 0.15;
constexpr engine::Vector2 kPortraitReference{640.0f, 1136.0f};
// Seconds the idle hand's counter goes on past the hand's showing before the hand closes.
constexpr int kIdleHandShowTicks = 3;
// In the countdown the idle counter keeps this far below the whole seconds left.
constexpr int kIdleCountdownMargin = 5;

// Null when there is no settings controller, so callers need a fallback of their own.
const RemoteConfig* Config() {
    return RemoteConfig::Existing();
}

// The built-in idle time when the game has no settings controller.
int IdleSeconds() {
    const RemoteConfig* config = Config();
    return config != nullptr ? config->time_to_show_help_on_difference : 12;
}

// Without a profile the level counts as not classic, which turns off the idle hand on the
// countdown.
bool IsClassic() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_GameType() == GameType::NormalMode;
}

// Gives 0 when no level is selected, and 0 passes a test such as "at most 5".
int LevelNo() {
    const auto level = LevelMode::SelectedLevel();
    return level ? level->levelNo : 0;
}

// Both flags change together here. Steps raise them before their opening wait, so the level
// already counts as being in a step while no window is visible yet.
void SetHelp(const LevelParts& s, bool on) {
    s.tutorial.isHelpAvailable = on;
    s.tutorial.isHelpLevel = on;
}

// The window stack's canvas laid out for a portrait screen, and the screen turned upright.
void PortraitOpening() {
    if (StackManager* stack = StackManager::Instance()) {
        if (engine::GameObject* canvas = stack->UICanvas.Get())
            if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
                scaler->SetReferenceResolution(kPortraitReference);
    }
    if (OrientationDetector* orientation = OrientationDetector::Instance())
        orientation->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
}

// Opens `name` for the step; null (the step ended, with a warning) when it cannot be opened.
engine::GameObject* OpenWindow(const LevelParts& s, const char* name) {
    // On failure the record and the flags are cleared here, so a caller can return at once without
    // cleaning up.
    StackManager* stack = StackManager::Instance();
    engine::GameObject* window = stack ? stack->SpawnUIScreen(name, false, 0.0f, true) : nullptr;
    if (window == nullptr) {
        engine::LogWarning("Gameplay")
            << "the tutorial window " << name << " did not open; the level goes on without it";
        s.tutorial.Help.Reset();
        SetHelp(s, false);
        return nullptr;
    }
    s.tutorial.Help = engine::Ref<engine::GameObject>(window);
    return window;
}

// Shows the overlay's page `page` (a child of "MainContent"); null with a warning when the
// overlay has no such page, and then the overlay is closed and the step ended, so a broken
// window never leaves the level waiting behind it.
engine::GameObject* ShowPage(const LevelParts& s, engine::GameObject* window,
                             const std::string& page) {
    engine::GameObject* shown = window->FindChild("MainContent/" + page);
    if (shown == nullptr) {
        engine::LogWarning("Gameplay")
            << "the tutorial overlay has no page " << page << "; the step is skipped";
        SetHelp(s, false);
        if (auto* overlay = window->GetComponent<HelpTapToSelect>())
            overlay->isHelpDone = true;
        // The back press acts on the top of the stack, so it is sent only while this window is
        // there; otherwise it would reach another window.
        if (StackManager* stack = StackManager::Instance(); stack && stack->PeekScreen() == window)
            stack->OnBackButtonPressed(true);
        return nullptr;
    }
    shown->SetActive(true);
    return shown;
}

// Opens the overlay on `page`: the page shown, or null when the overlay or the page could not
// be shown (the caller stores its key only once the page shows).
engine::GameObject* OpenOverlayPage(const LevelParts& s, const std::string& page) {
    // Both ways to fail have already lowered the help flags, so callers undo only what they did
    // themselves, such as pausing the timer.
    engine::GameObject* window = OpenWindow(s, kOverlay);
    return window != nullptr ? ShowPage(s, window, page) : nullptr;
}

// Puts the page's pointer `path` over `patch`, at the patch's place on the screen.
void PointAt(engine::GameObject* page, std::string_view path, const engine::GameObject* patch) {
    if (page == nullptr || patch == nullptr)
        return;
    if (engine::GameObject* pointer = page->FindChild(path))
        pointer->rect().SetPosition(patch->rect().Position());
    else
        engine::LogWarning("Gameplay") << "the tutorial page has no " << path;
}

// The first difference of `holder` not yet found, in child order, and its index.
engine::GameObject* FirstUnfound(engine::GameObject* holder, int* index = nullptr) {
    // With children A, B and C and only A found, this returns B and index 1. When nothing is left,
    // or the holder is null, it returns null and leaves the index untouched.
    if (holder == nullptr)
        return nullptr;
    int i = 0;
    for (engine::GameObject* child : holder->Children()) {
        if (!FindRoutine::IsFoundOn(holder, child->Name())) {
            if (index != nullptr)
                *index = i;
            return child;
        }
        ++i;
    }
    return nullptr;
}

// The second picture of the layout on screen.
engine::GameObject* ShownSecondPicture(const LevelParts& s) {
    return s.level.isPortrait ? s.objects.parent_2.Get() : s.objects.parent_2L.Get();
}

// The pointing steps' pointer: the first unfound difference of the second picture on screen.
// Nothing to point at (a level without differences left) ends the step.
engine::GameObject* PointedPatch(const LevelParts& s) {
    engine::GameObject* patch = FirstUnfound(ShownSecondPicture(s));
    if (patch == nullptr)
        engine::LogWarning("Gameplay") << "the tutorial has no difference to point at";
    return patch;
}

// Zoom is read from the parent of each holder, not from the holder itself. The comparison with 1
// is exact, so the slightest remaining scale counts as zoomed.
bool AnyPictureZoomed(const LevelParts& s) {
    for (engine::GameObject* holder : s.objects.HoldersInTapOrder()) {
        if (holder == nullptr || holder->Parent() == nullptr)
            continue;
        if (holder->Parent()->rect().LocalScale().x != 1.0f)
            return true;
    }
    return false;
}

bool HintShown(const LevelParts& s) {
    return s.hinting.hintAnimationObj && s.hinting.hintAnimationObj->ActiveInHierarchy();
}

std::string TopWindowName() {
    const StackManager* stack = StackManager::Instance();
    return stack != nullptr ? stack->PeekScreenName() : std::string();
}

}  // namespace

// The record can outlast the visible window, because DestroyHelp does not clear it; hence the test
// for an active object as well.
bool LevelTutorials::IsHelpWindowOpen(const LevelParts& s) {
    return s.tutorial.Help && s.tutorial.Help->ActiveInHierarchy();
}

// CheckForHelp stores NightModePlayed once the night window opens. FunctionForNightModeHelp later
// stores NightModeHelpDone and clears NightModeRetry, which makes this false.
bool LevelTutorials::IsNightPointingDue() {
    return StoredInt("NightModeHelpDone") == 0 && StoredInt("NightModeRetry") == 1 &&
           StoredInt("NightModePlayed") == 1;
}

// The name is taken by value because the routine outlives the call that starts it. The parts are
// held by reference, so they must stay alive until the routine ends, as in the other routines
// here.
engine::Routine LevelTutorials::CheckForHelp(const LevelParts& s, std::string helpName) {
    if (helpName == kOverlay) {
        PortraitOpening();
        SetHelp(s, true);
        co_await engine::WaitForSeconds(kOpenDelay);
        engine::GameObject* window = OpenWindow(s, kOverlay);
        engine::GameObject* page = window ? ShowPage(s, window, "TapToSelect") : nullptr;
        if (page == nullptr)
            co_return;
        engine::GameObject* patch = PointedPatch(s);
        // The page is open but has nothing to point at; DestroyHelp lowers the flags so the level
        // does not stay in the step.
        if (patch == nullptr) {
            DestroyHelp(s, false);
            co_return;
        }
        PointAt(page, "SafeArea/DifferenceImage", patch);
    } else if (helpName == kNightHelp) {
        // Checked before any flag is raised or the screen is turned, so leaving here needs no
        // clean-up.
        if (StoredInt("NightModePlayed") != 0 || LevelMode::CurrentMode() != GameModes::NightMode)
            co_return;
        PortraitOpening();
        SetHelp(s, true);
        co_await engine::WaitForSeconds(kOpenDelay);
        if (OpenWindow(s, kNightHelp) == nullptr)
            co_return;
        // Stored after the window has opened, so a failed opening leaves the step due for another
        // time.
        StoreInt("NightModePlayed", 1);
        s.night.isNightVideoHelpDone = true;
    } else if (helpName == kDuelHelp) {
        // Robot play and duels share one window but have separate keys, so seeing it in one mode
        // does not use it up in the other.
        const bool robot = LevelMode::CurrentMode() == GameModes::RobotMode;
        const char* key = robot ? "HelpRobotMode" : "HelpMultiplayerMode";
        if ((!robot && !LevelMode::IsDuel()) || StoredInt(key) != 0)
            co_return;
        // The flags go up a full second before the screen is turned, and the window opens after
        // 1.15 seconds in all.
        SetHelp(s, true);
        co_await engine::WaitForSeconds(1.0);
        PortraitOpening();
        co_await engine::WaitForSeconds(kOpenDelay);
        if (OpenWindow(s, kDuelHelp) == nullptr)
            co_return;
        StoreInt(key, 1);
    } else {
        engine::LogWarning("Gameplay") << "no tutorial step for " << helpName;
    }
}

// Same page as the overlay step of CheckForHelp, but started 1.5 seconds later. It stores no key:
// the number of finds decides in AnimateTapToSelecetHelpDifference whether it runs again.
engine::Routine LevelTutorials::FunctionForTapOnParticularDifferenceHelp(const LevelParts& s) {
    co_await engine::WaitForSeconds(1.5);
    PortraitOpening();
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    engine::GameObject* window = OpenWindow(s, kOverlay);
    engine::GameObject* page = window ? ShowPage(s, window, "TapToSelect") : nullptr;
    if (page == nullptr)
        co_return;
    engine::GameObject* patch = PointedPatch(s);
    if (patch == nullptr) {
        DestroyHelp(s, false);
        co_return;
    }
    PointAt(page, "SafeArea/DifferenceImage", patch);
}

engine::Routine LevelTutorials::FunctionForTimerHelp(const LevelParts& s) {
    if (IsHelpWindowOpen(s))
        co_return;
    // One second without input covers the 0.15 second opening wait, so a tap cannot land on the
    // level before the page is up.
    InputController::DisableInputForDelay(1.0f);
    PortraitOpening();
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    if (OpenOverlayPage(s, "Timer"))
        StoreInt("TimerHintDone", 1);
}

// When not full, the step pauses the running timer itself and must resume it if the page fails to
// open. When full, it leaves the timer alone and lights the heart on the page instead.
engine::Routine LevelTutorials::FunctionForAttemptHelp(const LevelParts& s, bool full) {
    if (IsHelpWindowOpen(s))
        co_return;
    if (!full)
        s.screen.PauseTimer();
    InputController::DisableInputForDelay(1.0f);
    PortraitOpening();
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    engine::GameObject* page = OpenOverlayPage(s, "Attempt");
    if (page == nullptr) {
        if (!full)
            s.screen.ResumeTimer(0.0f, true);
        co_return;
    }
    StoreInt("AttemptDone", 1);
    if (full)
        if (engine::GameObject* heart = page->FindChild("SafeArea/attemptHolder/imgHeartRed_0"))
            heart->SetActive(true);
}

// Handles the timer as the attempt step does: paused and, on failure, resumed only when not full.
// OnCountdownTick uses the pausing form because time is running then.
engine::Routine LevelTutorials::FunctionForHintHelp(const LevelParts& s, bool full) {
    if (IsHelpWindowOpen(s))
        co_return;
    if (!full)
        s.screen.PauseTimer();
    InputController::DisableInputForDelay(1.0f);
    PortraitOpening();
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    engine::GameObject* page = OpenOverlayPage(s, "Hint");
    if (page == nullptr) {
        if (!full)
            s.screen.ResumeTimer(0.0f, true);
        co_return;
    }
    StoreInt("HintDone", 1);
    if (engine::GameObject* label = page->FindChild("SafeArea/hint/hintCount/hintCount_text"))
        if (auto* text = label->GetComponent<engine::Text>()) {
            // The page shows the player's current number of hints, or 0 without a profile.
            const UserProfile* profile = UserProfile::Instance();
            text->SetText(std::to_string(profile ? profile->GetTotalHint() : 0));
        }
}

engine::Routine LevelTutorials::FunctionForSpeedModeHelp(const LevelParts& s) {
    if (IsHelpWindowOpen(s))
        co_return;
    InputController::DisableInputForDelay(1.0f);
    PortraitOpening();
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    // In a duel the page is shown but not recorded, so the step stays due for play outside duels.
    if (OpenOverlayPage(s, "SpeedMode") && !LevelMode::IsDuel())
        StoreInt("SpeedModeHelpDone", 1);
}

// Unlike most page steps, this one does not call PortraitOpening, so the screen and canvas keep
// their present layout.
engine::Routine LevelTutorials::FunctionForBonusModeHelp(const LevelParts& s) {
    if (IsHelpWindowOpen(s))
        co_return;
    InputController::DisableInputForDelay(1.0f);
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    if (OpenOverlayPage(s, "BonusMode"))
        StoreInt("BonusModeHelpDone", 1);
}

engine::Routine LevelTutorials::FunctionForNightModeHelp(const LevelParts& s) {
    if (IsHelpWindowOpen(s))
        co_return;
    // Raised before the waits of 2.15 seconds. The stored keys change only at the end, so until
    // then this flag is what stops OnTorchRoundStarted from starting the step again.
    SetHelp(s, true);
    co_await engine::WaitForSeconds(2.0);
    PortraitOpening();
    co_await engine::WaitForSeconds(kOpenDelay);
    // Paused just before the page opens, so time goes on during the waits; both failure paths
    // below must therefore resume it.
    s.screen.PauseTimer();
    engine::GameObject* page = OpenOverlayPage(s, "NightModeTapToSelect");
    engine::GameObject* patch = page ? PointedPatch(s) : nullptr;
    if (patch == nullptr) {
        // Nothing to point at: the level goes on as it was.
        if (page != nullptr)
            DestroyHelp(s, false);
        s.screen.ResumeTimer(0.0f, true);
        co_return;
    }
    // Stored once a difference to point at is known. Together these two values end the condition
    // in IsNightPointingDue.
    StoreInt("NightModeHelpDone", 1);
    StoreInt("NightModeRetry", 0);
    PointAt(page, "DifferenceImage", patch);
    // The torch takes the patch's local position, whereas PointAt works with its position on the
    // screen.
    NightTorch::PlaceTorch(s, patch->rect().LocalPosition());
}

engine::Routine LevelTutorials::FunctionForABtestNotify1Help(const LevelParts& s, bool isSetFix) {
    if (IsHelpWindowOpen(s))
        co_return;
    InputController::DisableInputForDelay(1.0f);
    SetHelp(s, true);
    co_await engine::WaitForSeconds(kOpenDelay);
    if (!OpenOverlayPage(s, "MoreDifferenceNotify"))
        co_return;
    const RemoteConfig* config = Config();
    // The announced count is recorded at every showing; the done key is stored only when isSetFix
    // is set.
    StoreInt("LastDifferenceValue", config != nullptr ? config->abtest_differences_count : 0);
    if (isSetFix)
        StoreInt("DifferenceCountABtestDone", 1);
}

// Shows a notice on the level itself, from 2 to 6 seconds after the start, without raising the
// help flags. The object is tested again after each wait because it may be gone by then.
engine::Routine LevelTutorials::FunctionForABtestNotify2Help(const LevelParts& s) {
    if (!s.objects.modeNotifyObject)
        co_return;
    co_await engine::WaitForSeconds(2.0);
    if (s.objects.modeNotifyObject)
        s.objects.modeNotifyObject->SetActive(true);
    co_await engine::WaitForSeconds(4.0);
    if (s.objects.modeNotifyObject)
        s.objects.modeNotifyObject->SetActive(false);
}

// Drives the idle hand in the first classic levels and offers the hint step near the end. With 5
// differences and 4 found, one is left, so the hint step can start on the tick where 15 whole
// seconds remain, and on no other.
void LevelTutorials::OnCountdownTick(const LevelParts& s, int whole) {
    if (IsClassic() && LevelNo() <= 5 && LevelMode::CurrentMode() != GameModes::NightMode)
        IdleHandTick(s, whole);
    if (whole != 15 || s.content.totalDifference - s.finding.correctAttemptCount != 1)
        return;
    const UserProfile* profile = UserProfile::Instance();
    const int spent =
        profile && profile->_UserProfileData ? profile->_UserProfileData->_SpentHints : 0;
    // Offered only to a player who has not seen the step, owns a hint and has never spent one.
    if (StoredInt("HintDone") == 0 && profile != nullptr && profile->GetTotalHint() > 0 &&
        spent == 0)
        s.host.StartCoroutine("FunctionForHintHelp", FunctionForHintHelp(s, false));
}

void LevelTutorials::OnTorchRoundStarted(const LevelParts& s) {
    // A round restarted while the step waits to open starts no second one.
    if (IsNightPointingDue() && !s.tutorial.isHelpAvailable)
        s.host.StartCoroutine("FunctionForNightModeHelp", FunctionForNightModeHelp(s));
}

void LevelTutorials::StartIdleHandWatch(const LevelParts& s) {
    // Cancelled first so that a second start does not leave two watches counting, which would
    // bring the hand up in half the time.
    s.host.CancelInvoke(kIdleWatch);
    // The repeating call keeps this pointer, so the parts must outlive the watch or it must be
    // cancelled before they go.
    const LevelParts* screen = &s;
    s.host.InvokeRepeating(kIdleWatch, 1.0, 1.0,
                           [screen] { ForFirstLevelIdleHandAnimationHelp(*screen); });
}

void LevelTutorials::ForFirstLevelIdleHandAnimationHelp(const LevelParts& s) {
    const std::string top = TopWindowName();
    // The counter advances only while the level or the overlay is on top. Under another window an
    // open step is ended, which also sets the counter back to 0.
    if (top == "Gameplay" || top.find(kOverlay) != std::string::npos) {
        // A negative value means there is no countdown, which switches off the limit on the
        // seconds left.
        IdleHandTick(s, -1);
        return;
    }
    if (IsHelpWindowOpen(s))
        DestroyHelp(s, false);
}

// With an idle time of 12, the hand opens when the counter reaches 12, stays while it goes to 15,
// and closes on the next tick. On a countdown the counter must also stay more than 5 below the
// seconds left: 6 with 12 left still counts, 7 with 11 left does not. Zooming a picture or showing
// a hint stops the count and closes an open hand at once.
void LevelTutorials::IdleHandTick(const LevelParts& s, int countdownSecondsLeft) {
    const int idle = IdleSeconds();
    const bool counting =
        !AnyPictureZoomed(s) && !HintShown(s) &&
        s.tutorial.timerForHandAnimationHelp < idle + kIdleHandShowTicks &&
        (countdownSecondsLeft < 0 ||
         s.tutorial.timerForHandAnimationHelp + kIdleCountdownMargin < countdownSecondsLeft);
    if (counting) {
        s.tutorial.timerForHandAnimationHelp += 1;
        if (s.tutorial.timerForHandAnimationHelp == idle && !IsHelpWindowOpen(s))
            FunctionForTapOnRandomDifferenceHelp(s);
        return;
    }
    if (!IsHelpWindowOpen(s))
        return;
    engine::GameObject* window = s.tutorial.Help.Get();
    // This ends the step's state but leaves the window open; the back press below closes it,
    // provided the overlay is still on top.
    DestroyHelp(s, false);
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->PeekScreenName().find(kOverlay) == std::string::npos)
        return;
    InputController::DisableInputForDelay(0.5f);
    if (auto* overlay = window->GetComponent<HelpTapToSelect>())
        overlay->isHelpDone = true;
    stack->OnBackButtonPressed(true);
}

// Moves the pointer of an open page after a layout change, since the difference then lies
// elsewhere on the screen and in another holder.
engine::Routine LevelTutorials::PointForLayout(const LevelParts& s) {
    // The layout's routines place the turned pictures over the next two frames.
    for (int i = 0; i < 3; ++i)
        co_await engine::WaitForEndOfFrame();
    if (!IsHelpWindowOpen(s))
        co_return;
    engine::GameObject* window = s.tutorial.Help.Get();
    engine::GameObject* holder = ShownSecondPicture(s);
    if (holder == nullptr)
        co_return;
    engine::GameObject* page = window->FindChild("MainContent/TapToSelect");
    if (page != nullptr && page->ActiveSelf())
        PointAt(page, "SafeArea/DifferenceImage", FirstUnfound(holder));
    page = window->FindChild("MainContent/TapToSelectIdle");
    // The idle page keeps to the child chosen when it opened, while the page above looks for the
    // first unfound one again. After a tap the index is -1 and the pointer stays where it is.
    const int index = s.tutorial.lastSelectedHelpChildDifference;
    if (page != nullptr && page->ActiveSelf() && index >= 0 &&
        index < static_cast<int>(holder->Children().size()))
        PointAt(page, "DifferenceImage", holder->Children()[static_cast<std::size_t>(index)]);
}

// Picks the first unfound difference in child order. No key is stored, so the hand can come back
// after each idle spell, and PortraitOpening is not called, so it works in either layout.
void LevelTutorials::FunctionForTapOnRandomDifferenceHelp(const LevelParts& s) {
    if (IsHelpWindowOpen(s))
        return;
    int index = -1;
    engine::GameObject* patch = FirstUnfound(ShownSecondPicture(s), &index);
    if (patch == nullptr)
        return;
    SetHelp(s, true);
    s.level.isBackButtonNotCallForHelp = true;
    // Kept so that PointForLayout can follow the same child after a turn and
    // DifferenceAttemptForHandAnimationHelp can find it.
    s.tutorial.lastSelectedHelpChildDifference = index;
    if (OrientationDetector* orientation = OrientationDetector::Instance())
        orientation->LockOrientation(true);
    engine::GameObject* window = OpenWindow(s, kOverlay);
    engine::GameObject* page = window ? ShowPage(s, window, "TapToSelectIdle") : nullptr;
    PointAt(page, "DifferenceImage", patch);
}

// Resets the state of a step; it neither closes the window nor clears the record of it. With
// isHelpContinue the overlay keeps its flags up because another step follows, while the night and
// duel windows lower them regardless. The back key, the index and the counter are reset in every
// case.
void LevelTutorials::DestroyHelp(const LevelParts& s, bool isHelpContinue) {
    if (s.tutorial.Help) {
        const std::string name = s.tutorial.Help->Name();
        const bool overlay = name.find(kOverlay) != std::string::npos;
        if (name.find(kNightHelp) != std::string::npos ||
            name.find(kDuelHelp) != std::string::npos || (overlay && !isHelpContinue))
            SetHelp(s, false);
    } else {
        // No step window is on record (gone already, or opened by name outside a step): a
        // help window closing ends its step, else the level start would wait forever.
        SetHelp(s, false);
    }
    s.level.isBackButtonNotCallForHelp = false;
    s.tutorial.lastSelectedHelpChildDifference = -1;
    s.tutorial.timerForHandAnimationHelp = 0;
}

// Does for a tutorial what a tap on the patch does. The count rises only when the first holder has
// not found it yet: from 0, that holder takes index 0 and the count becomes 1, and later holders
// use 1 - 1 = 0.
void LevelTutorials::MakeFound(const LevelParts& s, engine::GameObject* patch) {
    const std::string name = patch->Name();
    bool first = true;
    for (engine::GameObject* holder : s.objects.HoldersInTapOrder()) {
        const bool isFirstHolder = first;
        first = false;
        if (holder == nullptr || FindRoutine::IsFoundOn(holder, name))
            continue;
        int index = s.finding.correctAttemptCount - 1;
        if (isFirstHolder) {
            index = s.finding.correctAttemptCount;
            s.finding.correctAttemptCount += 1;
        }
        const bool landscape =
            holder == s.objects.parent_1L.Get() || holder == s.objects.parent_2L.Get();
        // The landscape holders get the patch of the same name from the second landscape picture,
        // so the routine works with an object of their own layout. Without such a twin the given
        // patch is used.
        engine::GameObject* tapped = patch;
        if (landscape && s.objects.parent_2L)
            if (engine::GameObject* twin = s.objects.parent_2L->FindChild(name))
                tapped = twin;
        s.host.StartCoroutine(
            "ManageCorrectAttemptObj",
            s.screen.ManageCorrectAttemptObj(
                index, holder,
                landscape ? s.objects.correctAttemptObj_L.Get() : s.objects.correctAttemptObj.Get(),
                name, tapped, false));
    }
}

void LevelTutorials::AnimateTapToSelecetHelpDifference(const LevelParts& s, bool isNightmode) {
    // The pointer stood over the first unfound difference; that one, and no other, is found.
    if (engine::GameObject* patch = FirstUnfound(s.objects.parent_2.Get()))
        MakeFound(s, patch);
    else
        engine::LogWarning("Gameplay") << "the pointed difference was already found";
    // The find must be made before this point, because the count decides what follows. In classic
    // level 1 in regular mode, a count of 1 brings a second pointing step; at 2 the pointing ends
    // and the idle watch takes over.
    if (!IsClassic()) {
        DestroyHelp(s, false);
    } else if (LevelNo() == 1 && s.finding.correctAttemptCount < 2 &&
               LevelMode::CurrentMode() == GameModes::RegularMode) {
        // Raised here because the routine waits 1.5 seconds before raising the flags itself.
        SetHelp(s, true);
        s.host.StartCoroutine("FunctionForTapOnParticularDifferenceHelp",
                              FunctionForTapOnParticularDifferenceHelp(s));
    } else {
        DestroyHelp(s, false);
        s.level.isBackButtonNotCallForHelp = false;
        StartIdleHandWatch(s);
    }
    if (!isNightmode)
        return;
    // The night step paused the timer, so it has to be started again here. If a retry has time to
    // add, the flag is cleared first so the addition is made once, and the animation routine runs
    // instead of the plain resume.
    if (!Constants::isRetryTimeAdd()) {
        s.screen.ResumeTimer(3.0f, false);
    } else {
        Constants::isRetryTimeAdd() = false;
        s.host.StartCoroutine("TimerAddAnimation",
                              TimeAdditions::TimerAddAnimation(s, false, true, false));
    }
}

void LevelTutorials::DifferenceAttemptForHandAnimationHelp(const LevelParts& s) {
    // Read before DestroyHelp, which sets it to -1. The index may have been taken from the
    // landscape picture but is used on the portrait one, so both must list their differences in
    // the same order.
    const int index = s.tutorial.lastSelectedHelpChildDifference;
    engine::GameObject* holder = s.objects.parent_2.Get();
    if (index >= 0 && holder != nullptr && index < static_cast<int>(holder->Children().size())) {
        engine::GameObject* patch = holder->Children()[static_cast<std::size_t>(index)];
        // A difference found in the meantime is skipped; the step still ends below.
        if (!FindRoutine::IsFoundOn(holder, patch->Name()))
            MakeFound(s, patch);
    }
    DestroyHelp(s, false);
    s.tutorial.lastSelectedHelpChildDifference = -1;
    s.tutorial.timerForHandAnimationHelp = 0;
}

}  // namespace spotdiff
