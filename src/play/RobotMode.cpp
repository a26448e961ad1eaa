/*
 * Plays the opponent's side of a level, whether that is the computer or another player, and
 * carries a duel from round to round. Opponent finds enter through otherPlayerPutQJV, which either
 * marks them on all four picture holders or passes them to the speed mode timer. A round change
 * blocks input, shows the banner, clears the pictures, checks the next round's record and starts
 * loading it. The loading bar, the win and loss ribbons and the unplayable ending share the level
 * screen's state and its named coroutines with these steps.
 */
#include "play/RobotMode.h"

#include <algorithm>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/InputController.h"
#include "frame/windows/ShowToast.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/FindRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelLayers.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/SpeedSlots.h"
#include "profile/GameModes.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

using engine::GameObject;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// The name under which the clock coroutine is started and stopped. Both must use the same one, or
// a stop would miss the running clock.
constexpr const char* kTimeShow = "TimeShow";
constexpr const char* kHomeWindow = "MainMenu";

void Show(GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

int RoundCount() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr ? config->Multiplayer_NoOfRound : 1;
}

}  // namespace

// After a short pause marks one more difference for the opponent. The empty name makes
// otherPlayerPutQJV choose the first one left.
engine::Routine RobotMode::AlldifferenceDone() {
    co_await engine::WaitForSeconds(0.7);
    otherPlayerPutQJV("", true, true);
}

void RobotMode::DestroyAllChild(GameObject* parent, std::string_view ignoreName) {
    if (parent == nullptr)
        return;
    for (GameObject* child : parent->Children()) {
        if (child->Name() != ignoreName)
            engine::Object::Destroy(child);
    }
}

// True in robot mode and in a duel whose opponent is played by the computer.
bool RobotMode::AgainstComputer() {
    return LevelMode::CurrentMode() == GameModes::RobotMode ||
           (LevelMode::IsDuel() && Constants::isAIPlayer());
}

// The holder of the current orientation, used for looking up names and finds. Marks go to all four
// holders, so one is enough to read from.
GameObject* RobotMode::FirstHolder() const {
    return parts_.level.isPortrait ? parts_.objects.parent_1.Get() : parts_.objects.parent_1L.Get();
}

void RobotMode::MarkOnAllHolders(const std::string& name, bool isOtherPlayer) {
    // The counter advances once per find, however many holders are missing or already marked.
    // Taking the old value gives the find its zero-based index.
    const LevelParts& s = parts_;
    // The first holder counts the find; the other three share its index.
    const int index = s.finding.correctAttemptCount++;
    GameObject* holders[] = {s.objects.parent_1.Get(), s.objects.parent_1L.Get(),
                             s.objects.parent_2.Get(), s.objects.parent_2L.Get()};
    for (GameObject* holder : holders) {
        // Skips only this holder, so a find already shown on one picture is still completed on the
        // others.
        if (holder == nullptr || FindRoutine::IsFoundOn(holder, name))
            continue;
        const bool landscape =
            holder == s.objects.parent_1L.Get() || holder == s.objects.parent_2L.Get();
        s.host.StartCoroutine(
            "ManageCorrectAttemptObj",
            s.screen.ManageCorrectAttemptObj(
                index, holder,
                landscape ? s.objects.correctAttemptObj_L.Get() : s.objects.correctAttemptObj.Get(),
                name, nullptr, isOtherPlayer));
    }
}

void RobotMode::otherPlayerPutQJV(const std::string& holderTransName, bool doCurrentAttempt,
                                  bool isOtherPlayer) {
    const LevelParts& s = parts_;
    const int n = s.content.totalDifference;
    // Keeps the next index within the level's differences. With 5 differences a count of 4 or 5
    // becomes 4, the last index. With none it becomes 0.
    if (s.finding.correctAttemptCount + 1 >= n)
        s.finding.correctAttemptCount = std::max(n - 1, 0);
    GameObject* holder = FirstHolder();
    if (holder == nullptr)
        return;
    if (holderTransName.empty()) {
        // Only the first `n` children are candidates, and fewer when the holder has fewer. A
        // negative total counts as zero, so the unsigned minimum cannot turn huge.
        const std::size_t count = std::min<std::size_t>(holder->ChildCount(), std::max(n, 0));
        for (std::size_t i = 0; i < count; ++i) {
            const GameObject* child = holder->GetChild(i);
            // Takes the first active child not yet found, in child order, and marks just that one.
            if (child != nullptr && child->ActiveSelf() &&
                !FindRoutine::IsFoundOn(holder, child->Name())) {
                MarkOnAllHolders(child->Name(), isOtherPlayer);
                return;
            }
        }
        return;
    }
    if (holder->FindChild(holderTransName) == nullptr ||
        FindRoutine::IsFoundOn(holder, holderTransName)) {
        engine::LogDebug("Gameplay") << "opponent find \"" << holderTransName
                                     << "\" ignored: not a difference left on the pictures";
        return;
    }
    // With the flag set the find is marked at once. Otherwise it goes through the speed mode timer
    // below, and no mark is placed here.
    if (doCurrentAttempt) {
        MarkOnAllHolders(holderTransName, isOtherPlayer);
        return;
    }
    // Drops the computer's pending find before the timer moves on.
    if (LevelMode::IsDuel() && Constants::isAIPlayer())
        Port<DuelPort>().CancelComputerFind();
    s.screen.ManageSpeedModeTimer(false, false, true);
}

// `currentRoundNo` counts down the rounds left. Of 3 rounds, 3 left means round 1 and 1 left means
// round 3. Without a profile one round is taken as left.
int RobotMode::RoundAboutToPlay() {
    const UserProfile* profile = UserProfile::Existing();
    const int left = profile != nullptr ? profile->currentRoundNo : 1;
    return RoundCount() - left + 1;
}

// The order matters: old marks and pictures go before the counter is reset, and the next record is
// checked before loading starts. Input blocked here is given back at the end, or by
// EndMatchUnplayable when the record check fails.
engine::Routine RobotMode::resetAndFillMultiplayerMode() {
    const LevelParts& s = parts_;
    // Read once before the waits, so cancelling the computer's find and resetting it later follow
    // the same answer.
    const bool computer = AgainstComputer();
    Port<DuelPort>().SetRoundAnimationWorking(true);
    if (computer)
        Port<DuelPort>().CancelComputerFind();
    InputController::DisableInput(false);
    co_await engine::WaitForSeconds(kRoundChangeWait);

    engine::RoutineHandle banner = s.host.StartCoroutine("RoundAnimation", RoundAnimation());
    // Waits for the banner routine, so the old pictures stay in place until the banner has had its
    // time.
    co_await banner;

    for (const engine::Ref<GameObject>* holder :
         {&s.objects.parent_1, &s.objects.parent_2, &s.objects.parent_1L, &s.objects.parent_2L}) {
        if (!*holder)
            continue;
        DestroyAllChild(holder->Get(), "");
        // The holder's siblings under the same parent go too. The holder itself is kept by name,
        // since the next round is filled into it.
        if (GameObject* parent = (*holder)->Parent())
            DestroyAllChild(parent, (*holder)->Name());
    }
    if (s.objects.RobotModeObj) {
        for (GameObject* child : s.objects.RobotModeObj->Children()) {
            // Other children of the robot mode object are left alone. The check images get the
            // blue sprite back, if there is one, and are hidden.
            if (child->Name().find("imgChekGameplay_") == std::string::npos)
                continue;
            if (auto* image = child->GetComponent<engine::Image>(); image && blueimgChek)
                image->SetSprite(blueimgChek);
            child->SetActive(false);
        }
    }
    s.finding.correctAttemptCount = 0;
    for (const engine::Ref<GameObject>* holder : {&s.objects.parent_1, &s.objects.parent_2}) {
        if (!*holder || (*holder)->Parent() == nullptr)
            continue;
        GameObject* content = (*holder)->Parent();
        // Undoes any zoom and shift left from the last round, so the new pictures start at full
        // view.
        content->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        content->rect().SetAnchoredPosition({0.0f, 0.0f});
    }

    const UserProfile* profile = UserProfile::Existing();
    // Zero-based, one less than the number on the banner: with 3 rounds and 2 left the index is 1
    // and the banner shows 2.
    const int roundIndex = RoundCount() - (profile != nullptr ? profile->currentRoundNo : 1);
    // On failure the match has already been ended and input enabled, so the routine just stops.
    if (!CheckRoundRecord(roundIndex))
        co_return;
    // The fill is started without being awaited. The fixed wait below is what gives it time before
    // input returns.
    s.host.StartCoroutine("FillImageData_Multiplayer",
                          s.screen.FillImageData_Multiplayer(roundIndex));
    co_await engine::WaitForSeconds(kNextRoundLoadWait);

    InputController::EnableInput(false);
    if (computer)
        Port<DuelPort>().AIResetForSeedMode();
    Port<DuelPort>().SetRoundAnimationWorking(false);
    // Comes last, after the old marks are gone, the counter is back at 0 and the round flag is
    // off, so replayed finds land on the new round.
    Port<DuelPort>().ReplayHeldOpponentFinds();
}

engine::Routine RobotMode::RoundAnimation() {
    const LevelParts& s = parts_;
    StackManager* stack = StackManager::Instance();
    // A banner that does not open is only logged. The waits still run, so the round change keeps
    // its pace.
    GameObject* popup =
        stack != nullptr ? stack->SpawnUIScreen(kRoundPopup, false, 0.0f, true) : nullptr;
    if (popup == nullptr) {
        engine::LogWarning("Gameplay") << "the round banner " << kRoundPopup << " did not open";
    } else if (GameObject* label = popup->FindChild(kRoundText)) {
        if (auto* text = label->GetComponent<engine::Text>())
            text->SetText(std::to_string(RoundAboutToPlay()));
    }
    co_await engine::WaitForSeconds(kBannerWait);
    // The closing is only scheduled here. The routine ends at once, so the caller goes on clearing
    // the pictures while the banner is still up.
    s.host.Invoke("onRoundPopupRemove", kBannerClose, [this] { onRoundPopupRemove(); });
}

void RobotMode::onRoundPopupRemove() {
    StackManager* stack = StackManager::Instance();
    // Checks the top window first, because the back action would otherwise close whatever window
    // had opened above the banner.
    if (stack != nullptr && stack->PeekScreenName() == kRoundPopup)
        stack->OnBackButtonPressed(true);
}

void RobotMode::ShowLoading(LoadingType loadingType) {
    const LevelParts& s = parts_;
    // A bar already showing is left alone, so a second call does not overwrite the attempt number
    // remembered below.
    if (!Loadingbar || Loadingbar->ActiveSelf())
        return;
    s.duel.isShowLoading = true;
    // Remembers the opponent's attempt at the start of the wait. DisableLoadingTimeShowCall
    // compares it to tell whether the opponent moved on meanwhile.
    PreOtherPlayerSpeedModeCurrentAttempt = Port<DuelPort>().OtherPlayerSpeedModeCurrentAttempt();
    if (Loadingbar->ChildCount() > 0)
        Port<DuelPort>().SetLoadingType(Loadingbar->GetChild(0), loadingType);
    Loadingbar->SetActive(true);
    if (LevelMode::CurrentMode() == GameModes::SpeedMode)
        s.host.StopCoroutine(kTimeShow);
}

void RobotMode::DisableLoading() {
    const LevelParts& s = parts_;
    if (!Loadingbar || !s.duel.isShowLoading)
        return;
    // Cleared before the delayed call is scheduled. If loading is shown again within that second,
    // the flag is set once more and the call does nothing.
    s.duel.isShowLoading = false;
    Loadingbar->SetActive(false);
    s.host.Invoke("DisableLoadingTimeShowCall", 1.0, [this] { DisableLoadingTimeShowCall(); });
}

void RobotMode::DisableLoadingTimeShowCall() {
    const LevelParts& s = parts_;
    if (s.duel.isShowLoading || s.level.isLevelCompleted || s.level.isLevelFailed)
        return;
    const int theirs = Port<DuelPort>().OtherPlayerSpeedModeCurrentAttempt();
    // The clock resumes only when this player is not behind and the opponent has not moved since
    // loading began. With 3 against 3 and 3 remembered it restarts; with 4 against 4 and 3
    // remembered it does not.
    if (s.speed.speedModeCurrentAttempt < theirs || theirs != PreOtherPlayerSpeedModeCurrentAttempt)
        return;
    // Stopped first, so that no second clock runs beside one already counting.
    s.host.StopCoroutine(kTimeShow);
    s.host.StartCoroutine(kTimeShow, s.screen.TimeShow());
}

// Clears the windows above the level screen, then shows the win or loss ribbon after `delay` and
// hides it again when its time is up.
engine::Routine RobotMode::InitSatisfationText(bool youWinflag, double delay) {
    const LevelParts& s = parts_;
    InputController::DisableInputForDelay(kRibbonInputBlock);
    DestroyOtherScreen();
    co_await engine::WaitForSeconds(delay);
    // Tested after the wait, so of several overlapping calls the first to get here decides the
    // ribbon and its sound. This routine never clears the flag.
    if (!youWinflagCalled) {
        youWinflagCalled = true;
        if (youWinflag) {
            ExtentionMenthods::audio_playOneShot(s.host.gameObject(), You_Won_gameplay_multiplayer);
            Show(YouWonSatisfation.Get(), true);
        } else {
            ExtentionMenthods::audio_playOneShot(s.host.gameObject(),
                                                 Satisfaction_Red_Ribbon_Appear);
            Show(YouLoseSatisfation.Get(), true);
        }
    }
    co_await engine::WaitForSeconds(kRibbonShown);
    Show(YouWonSatisfation.Get(), false);
    Show(YouLoseSatisfation.Get(), false);
}

void RobotMode::DestroyOtherScreen() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    // Taken before anything is popped, so it keeps the window that was on top when the match was
    // decided.
    previousScreen = stack->PeekScreen();
    const std::string& own = parts_.host.gameObject()->Name();
    while (!stack->GameWindowStack.empty()) {
        const std::string top = stack->PeekScreenName();
        // The home screen is never taken down: a stack without the level screen keeps it.
        if (top == own || top == kHomeWindow)
            return;
        const std::size_t before = stack->GameWindowStack.size();
        GameObject* window = stack->PopScreeen();
        // A pop that does not shrink the stack ends the loop, which would otherwise run forever on
        // the same window.
        if (stack->GameWindowStack.size() >= before)
            return;
        if (window != nullptr)
            engine::Object::Destroy(window);
    }
}

// Returns whether the round can be played. On false it has already ended the match, so callers
// must only stop. Without a profile there is nothing to check and the round passes.
bool RobotMode::CheckRoundRecord(int roundNo) {
    const UserProfile* profile = UserProfile::Existing();
    if (profile == nullptr)
        return true;
    std::string reason;
    // The negative test comes first, since a negative index cast to an unsigned size would become
    // huge.
    if (roundNo < 0 || static_cast<std::size_t>(roundNo) >= profile->receiveImageData_List.size()) {
        // Against the computer the rounds may be drawn on this device.
        if (Constants::isAIPlayer())
            return true;
        reason = "round " + std::to_string(roundNo + 1) + " has no record";
    } else {
        const std::string& level =
            profile->receiveImageData_List[static_cast<std::size_t>(roundNo)].bgImageName;
        // A name that is not a number reads as 0 and fails the test for at least 1. Level 12 is
        // looked up at index 11, and an empty slot there counts as missing.
        const int levelNo = LevelLayers::ParseInt(level).value_or(0);
        if (levelNo >= 1 && static_cast<std::size_t>(levelNo) <= profile->levelDataList.size() &&
            profile->levelDataList[static_cast<std::size_t>(levelNo - 1)])
            return true;
        reason = "round " + std::to_string(roundNo + 1) + " names level \"" + level +
                 "\", which is not on this device";
    }
    EndMatchUnplayable(reason);
    return false;
}

// Stops the clock and the computer's find before play is marked as over, then lifts the input
// block and the round flag that a round change may have set.
void RobotMode::EndMatchUnplayable(const std::string& reason) {
    const LevelParts& s = parts_;
    engine::LogWarning("Gameplay") << "the duel ends unplayed: " << reason;
    s.host.StopCoroutine(kTimeShow);
    Port<DuelPort>().CancelComputerFind();
    Constants::isGamePlaying() = false;
    InputController::EnableInput(false);
    Port<DuelPort>().SetRoundAnimationWorking(false);
    MatchEnded();
    // When the duel side reports the match as abandoned, nothing more is shown. Otherwise the
    // player gets a toast, if one is available.
    if (Port<DuelPort>().AbandonMatch(reason))
        return;
    if (ShowToast* toast = ShowToast::Instance())
        toast->MyShowToastMethod(LocalizationExtention::GetTextFromID("txtDuelUnavailable"));
}

// Passes the end on only in robot mode or a duel, so callers need not check the mode themselves.
void RobotMode::MatchEnded() {
    if (LevelMode::IsRobotOrDuel())
        Port<DuelPort>().MatchEnded();
}

}  // namespace spotdiff
