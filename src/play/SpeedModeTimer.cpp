/*
 * Moves a speed level from slot to slot: it closes the current one as found or missed, picks what
 * follows and starts the next clock after a banner. Close is the coroutine that drives this; it
 * drops late requests, marks the slot, asks ChooseNext, and then either finishes through FollowEnd
 * or goes on to OpenBanner and StartSlotClock. OnTimeOut, ShowSlotClock and OnSlotClockStart
 * handle a clock's expiry, display and start. All of them work on the slot states, slot numbers
 * and clock values reached through LevelParts, so the order in which Close updates these matters.
 */
#include "play/SpeedModeTimer.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "play/Countdown.h"
#include "play/DuelPort.h"
#include "play/FindRoutine.h"
#include "play/HintRoutine.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/RobotMode.h"
#include "play/SpeedSlots.h"
#include "play/TimeAdditions.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// A missed slot may be played again and turn into a found one; Close refuses to close a found slot
// again.
constexpr int kNotPlayed = 0;
constexpr int kMissed = 1;
constexpr int kFound = 2;

// Slot end times are measured on this clock; without an engine it reads 0.
double Now() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetClock().RealtimeSinceStartup() : 0.0;
}

// Parts are named by prefix and slot number from 0, so "imgCancel_" and slot 2 give "imgCancel_2".
// The result is null when the panel or the part is absent, and callers skip such a part.
engine::GameObject* SlotPart(const LevelParts& s, const char* prefix, int slot) {
    engine::GameObject* panel = s.objects.checkMarkParent.Get();
    return panel != nullptr ? panel->FindChild(prefix + std::to_string(slot)) : nullptr;
}

void ShowPart(const LevelParts& s, const char* prefix, int slot, bool on) {
    if (engine::GameObject* part = SlotPart(s, prefix, slot))
        part->SetActive(on);
}

bool PartShown(const LevelParts& s, const char* prefix, int slot) {
    const engine::GameObject* part = SlotPart(s, prefix, slot);
    return part != nullptr && part->ActiveSelf();
}

void SortAbove(const engine::Ref<engine::Canvas>& canvas, bool on) {
    if (canvas)
        canvas->SetOverrideSorting(on);
}

// The search includes `from`, and a negative start counts as 0: states {2, 1, 0, 1} searched from
// 2 give 3. The answer is -1 when no missed slot is left.
int FirstMissed(const std::vector<int>& states, int from) {
    for (int i = std::max(from, 0); i < static_cast<int>(states.size()); ++i)
        if (states[i] == kMissed)
            return i;
    return -1;
}

// The end of the slots: won, the duel's match end, or the rescue for the lowest missed slot.
SpeedModeTimer::Next EndOfSlots(const std::vector<int>& states, bool duel) {
    using Kind = SpeedModeTimer::Next::Kind;
    // An empty list also passes this test and counts as won.
    if (std::all_of(states.begin(), states.end(), [](int state) { return state == kFound; }))
        return {Kind::Won, -1};
    if (duel)
        return {Kind::MatchEnd, -1};
    // With states {2, 1, 1} the rescue is offered for slot 1.
    return {Kind::Rescue, FirstMissed(states, 0)};
}

}  // namespace

SpeedModeTimer::Next SpeedModeTimer::ChooseNext(const std::vector<int>& states, int c, int p,
                                                bool duel) {
    const int last = static_cast<int>(states.size()) - 1;
    // The previous slot counts too, because a rescue goes back to an earlier slot. With {2, 1, 2}
    // closed at slot 2, the rescue makes 1 current and 2 previous; once slot 1 is closed, the
    // previous slot leads straight to the end check, which gives a win if it was found and another
    // rescue if not.
    if (c >= last || p >= last)
        return EndOfSlots(states, duel);
    // The check above guarantees that c + 1 exists.
    if (states[c + 1] == kNotPlayed || states[c + 1] == kMissed)
        return {Next::Kind::Slot, c + 1};
    // The neighbour is already found, so the next missed slot after it is taken: {2, 2, 1} closed
    // at slot 0 continues with slot 2.
    if (const int missed = FirstMissed(states, c + 1); missed >= 0)
        return {Next::Kind::Slot, missed};
    return EndOfSlots(states, duel);
}

namespace {

// The closed slot's clock stops; its marks say found (the check, red for the opponent) or
// missed (the cross).
void MarkClosedSlot(const LevelParts& s, int c, bool correctAttempt, bool isOtherPlayer) {
    std::vector<int>& states = s.speed.speedModeDataManageList;
    // The clock routine is stopped before the marks change, so it cannot go on counting for a
    // closed slot.
    s.host.StopCoroutine("TimeShow");
    ShowPart(s, "second_text_", c, false);
    if (correctAttempt) {
        states[c] = kFound;
        ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.greenCheckmarkSound);
        if (engine::GameObject* check = SlotPart(s, "imgChekGameplay_", c)) {
            if (isOtherPlayer && s.objects.redimgChek)
                if (auto* image = check->GetComponent<engine::Image>())
                    image->SetSprite(s.objects.redimgChek);
            check->SetActive(true);
        }
    } else {
        states[c] = kMissed;
        ShowPart(s, "imgCancel_", c, true);
    }
    // The plain circle is the look of a closed slot, while the dark and white ones belong to a
    // running clock; StartSlotClock shows those again for the next slot.
    ShowPart(s, "imgDifferenceCircle_", c, true);
    ShowPart(s, "imgDifferenceCircleDark_", c, false);
    ShowPart(s, "imgDifferenceCircleWhite_", c, false);
}

// The ends of the slots: the win, the duel's match end, or the remaining-difference rescue.
// False when another slot follows.
bool FollowEnd(const LevelParts& s, const SpeedModeTimer::Next& next, int c) {
    using Kind = SpeedModeTimer::Next::Kind;
    switch (next.kind) {
        case Kind::Won:
            s.speed.ManageAttemptCallSpeedModeLessSec = false;
            s.host.StartCoroutine("LevelCompleteAnimationComplete",
                                  s.screen.LevelCompleteAnimationComplete());
            return true;
        case Kind::MatchEnd:
            s.screen.SpawnLevelFailedOrComplete();
            return true;
        case Kind::Rescue: {
            // Recording the closed slot as the previous one is what makes ChooseNext go to the end
            // check after the replay.
            s.speed.speedModePreviousAttempt = c;
            s.speed.speedModeCurrentAttempt = next.slot;
            s.speed.ManageAttemptCallSpeedModeLessSec = false;
            // The timer rests while the rescue window is up, since no slot clock is started on
            // this path.
            s.screen.PauseTimer();
            ExtentionMenthods::audio_playOneShot(s.host.gameObject(),
                                                 s.objects.timerEndResuceSound);
            StackManager* stack = StackManager::Instance();
            // A window that does not open is only logged; the result is still true, so Close
            // starts no further slot.
            if (stack == nullptr ||
                stack->SpawnUIScreen(SpeedModeTimer::kRescue, false, true) == nullptr)
                engine::LogWarning("Gameplay") << "the remaining-difference rescue did not open";
            return true;
        }
        case Kind::Slot:
            break;
    }
    return false;
}

// The round banner of the next slot, numbered from 1; null when it cannot open.
engine::Ref<engine::GameObject> OpenBanner(int slot) {
    engine::Ref<engine::GameObject> banner;
    if (StackManager* stack = StackManager::Instance())
        banner = engine::Ref<engine::GameObject>(
            stack->SpawnUIScreen(SpeedModeTimer::kBanner, false, true));
    if (!banner) {
        engine::LogWarning("Gameplay") << "the speed banner did not open";
        return banner;
    }
    if (engine::GameObject* number = banner->FindChild(SpeedModeTimer::kBannerNumber))
        if (auto* text = number->GetComponent<engine::Text>())
            text->SetText(std::to_string(slot + 1));
    return banner;
}

// After the banner: the slot's clock parts shown (unless found meanwhile), the time left
// banked, the slot's clock started, the banner fading.
void StartSlotClock(const LevelParts& s, int slot, const engine::Ref<engine::GameObject>& banner) {
    const float scale = s.speed.SpeedModescaleValue;
    // In a duel the slot can be found while the banner is up; its check is then already visible
    // and the clock parts stay hidden.
    const bool found = PartShown(s, "imgChekGameplay_", slot);
    for (const char* prefix :
         {"imgDifferenceCircleDark_", "imgDifferenceCircleWhite_", "second_text_"}) {
        engine::GameObject* part = SlotPart(s, prefix, slot);
        if (part == nullptr)
            continue;
        part->rect().SetLocalScale({scale, scale, scale});
        part->SetActive(!found);
    }
    // The closed slot's time difference is added to the total before the clock is set up again for
    // the new slot.
    s.speed.speedmodeTimeValue += s.clock.timeDifference;
    // From here on a time-out counts again, because Close ignores one outside duels while this
    // flag is set.
    s.speed.ManageAttemptCallSpeedModeLessSec = false;
    // At clock time 120 with a slot length of 30, the slot ends at 150.
    s.clock.endTime = static_cast<float>(Now()) + s.clock.modeTime;
    // Under the duel's waiting overlay the end time is set but the clock is not restarted.
    if (!s.duel.isShowLoading) {
        TimeAdditions::Restart(s, s.clock.modeTime);
        s.clock.isPauseTimeCalled = false;
    }
    if (banner)
        if (auto* group = banner->GetComponent<engine::CanvasGroup>())
            engine::Tweens::DoFade(group, 0.0f, SpeedModeTimer::kBannerFade);
}

}  // namespace

// `s` is held by reference across every wait, so the parts must outlive the coroutine.
engine::Routine SpeedModeTimer::Close(const LevelParts& s, bool correctAttempt, bool isOtherPlayer,
                                      bool callflag) {
    // The slot this close was asked for; a close that finds another slot current after its
    // frame's wait came too late (that slot was closed meanwhile) and changes nothing.
    const int asked = s.speed.speedModeCurrentAttempt;
    co_await engine::NextFrame();
    // The hint is cleared before the checks below, so even a close that is then dropped removes
    // it.
    if (s.hinting.hintIdleAnim)
        s.hinting.hintIdleAnim->SetActive(false);
    if (s.hinting.hintAnimationObj)
        engine::Object::Destroy(s.hinting.hintAnimationObj.Get());
    s.hinting.currentShowhintDifferenceName.clear();

    const bool duel = LevelMode::IsDuel();
    // A find being closed closes its slot itself; a time-out meanwhile changes nothing. The
    // find is under way from its first step until its own close starts the next slot.
    const bool findUnderWay = s.finding.callCorrectAttempt ||
                              (!correctAttempt && s.speed.ManageAttemptCallSpeedModeLessSec);
    if (findUnderWay && !duel && !callflag)
        co_return;
    // If two closes for slot 1 wait through the same frame, the first makes slot 2 current and the
    // second stops here.
    if (s.speed.speedModeCurrentAttempt != asked)
        co_return;
    std::vector<int>& states = s.speed.speedModeDataManageList;
    const int c = s.speed.speedModeCurrentAttempt;
    // The states are indexed by `c` below and in ChooseNext, so the range has to be settled first.
    if (c < 0 || c >= static_cast<int>(states.size())) {
        engine::LogWarning("Gameplay")
            << "speed slot " << c << " closed outside the " << states.size() << " slots";
        co_return;
    }
    // A win does not change the current slot number, so a repeated close passes the number check
    // above and is caught by the state.
    if (states[c] == kFound) {
        // A found slot is never played again: this is a second close of the same slot (both
        // duel players found it at once), and the first one already chose what follows.
        co_return;
    }
    if (duel) {
        if (Constants::isAIPlayer())
            Port<DuelPort>().CancelComputerFind();
        // OnSlotClockStart accepts only start times above 0, so 0 stands for no running slot
        // clock.
        Port<DuelPort>().SendSpeedModeTimer(0.0);
    }
    // The mark has to come before ChooseNext, which reads the new state of this slot to tell a win
    // from a rescue.
    MarkClosedSlot(s, c, correctAttempt, isOtherPlayer);
    const Next next = ChooseNext(states, c, s.speed.speedModePreviousAttempt, duel);
    if (FollowEnd(s, next, c))
        co_return;

    const int slot = next.slot;
    s.speed.speedModePreviousAttempt = c;
    s.speed.speedModeCurrentAttempt = slot;
    // The count follows only a step to the direct neighbour; a jump to a later missed slot leaves
    // it alone.
    if (slot == c + 1)
        s.finding.correctAttemptCount = slot;
    // A slot played again still carries its cross and circle from the miss, so the old marks are
    // removed before the banner.
    ShowPart(s, "imgChekGameplay_", slot, false);
    ShowPart(s, "imgCancel_", slot, false);
    ShowPart(s, "imgDifferenceCircle_", slot, false);
    co_await engine::WaitForSeconds(kBeforeBanner);

    SpeedSlots::ShowNextDifference(s);
    const engine::Ref<engine::GameObject> banner = OpenBanner(slot);
    // The player panels keep their own sorting from the banner's opening until its fade is over.
    SortAbove(s.objects.mePlayerCanvas, true);
    SortAbove(s.objects.otherPlayerCanvas, true);
    co_await engine::WaitForSeconds(kBannerShown);

    StartSlotClock(s, slot, banner);
    co_await engine::WaitForSeconds(kBannerFade);

    SortAbove(s.objects.mePlayerCanvas, false);
    SortAbove(s.objects.otherPlayerCanvas, false);
    // The banner is closed only while it is the top window; otherwise the back call would hit
    // whatever has opened above it.
    if (StackManager* stack = StackManager::Instance(); stack && stack->PeekScreenName() == kBanner)
        stack->OnBackButtonPressed(true);
    // With the combo power applied, the clock just started is paused for half a second before the
    // screen is told to add time.
    if (s.hinting.isComboPowerApplied) {
        s.screen.PauseTimer();
        co_await engine::WaitForSeconds(0.5);
        s.screen.OnTimerAdded(false, false, true);
    }
}

void SpeedModeTimer::OnTimeOut(const LevelParts& s) {
    if (LevelMode::IsDuel()) {
        const int c = s.speed.speedModeCurrentAttempt;
        // The slot number may lie outside the list of names; a duel time-out without a name closes
        // nothing here.
        const bool named = c >= 0 && c < static_cast<int>(s.speed.speedModeDifferencesList.size());
        const std::string name = named ? s.speed.speedModeDifferencesList[c] : std::string();
        const auto& announced = s.duel.QJVInfoRPCManaged;
        // Announced already (by either side): that message closes the slot on both.
        if (named && std::find(announced.begin(), announced.end(), name) == announced.end()) {
            // Noting the name before sending keeps a second time-out for the same difference from
            // being announced again.
            s.duel.QJVInfoRPCManaged.push_back(name);
            // The computer opponent has no remote side to inform, so the slot is closed only
            // locally.
            if (!Constants::isAIPlayer())
                Port<DuelPort>().SendQJVInfo(name, c, false);
            s.screen.ManageSpeedModeTimer(false, false, false);
        }
    } else {
        s.screen.ManageSpeedModeTimer(false, false, false);
    }
    // This stands after both branches so that the computer's pending find is dropped even when
    // nothing was closed.
    if (Constants::isAIPlayer())
        Port<DuelPort>().CancelComputerFind();
}

void SpeedModeTimer::ShowSlotClock(const LevelParts& s, int wholeSeconds) {
    const int c = s.speed.speedModeCurrentAttempt;
    // A negative rest shows as 0. With 15 of 30 seconds left the circle is half filled, and a slot
    // length of 0 gives an empty circle instead of a division by zero.
    const int shown = std::max(wholeSeconds, 0);
    if (engine::GameObject* white = SlotPart(s, "imgDifferenceCircleWhite_", c))
        if (auto* image = white->GetComponent<engine::Image>())
            image->SetFillAmount(
                s.clock.modeTime > 0.0f ? static_cast<float>(shown) / s.clock.modeTime : 0.0f);
    if (engine::GameObject* label = SlotPart(s, "second_text_", c))
        if (auto* text = label->GetComponent<engine::Text>())
            text->SetText(std::to_string(shown));
}

void SpeedModeTimer::OnSlotClockStart(const LevelParts& s) {
    DuelPort& duel = Port<DuelPort>();
    // Against the computer there is no second clock to match, so only its side is reset for the
    // new slot.
    if (Constants::isAIPlayer()) {
        duel.AIResetForSeedMode();
        return;
    }
    // No service time: no duel service answers, and there is no clock to share.
    const double now = duel.ServiceTime();
    if (now <= 0.0)
        return;
    const double theirStart = duel.PhotonTimeSpeedMode();
    // If the opponent started at 103 and it is now 105, the end moves 2 seconds earlier, so both
    // slots run out together. A start that is unset or not yet past changes nothing.
    if (theirStart > 0.0 && duel.OpponentInRoom() && now > theirStart)
        s.clock.endTime -= static_cast<float>(now - theirStart);
    // The start sent is the present service time, even when the end was just moved to match the
    // opponent.
    duel.SendSpeedModeTimer(now);
}

}  // namespace spotdiff
