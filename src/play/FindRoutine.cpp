/*
 * Carries a find from the tap or the opponent's message to its visible mark and its effect on the
 * level. Run is a coroutine started once per picture holder: StartFind does the shared
 * bookkeeping, PlaceMark and StyleRing build the mark, FlyTrail sends its trail to the top panel,
 * and CountFind settles the result about 0.9 s after the start. The routines of one find share the
 * state in LevelParts, so steps that must happen once are guarded by a flag, a name list or the
 * holder's identity. Objects can disappear during the waits, so references are tested again after
 * each one. The score labels also serve as storage: UpdateScores writes them and EndAtLastFind
 * reads them back to choose the next round, the win or the loss.
 */
#include "play/FindRoutine.h"

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/windows/InputController.h"
#include "play/BonusCoins.h"
#include "play/DuelPort.h"
#include "play/FoundMarkStyle.h"
#include "play/HintRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/PlayState.h"
#include "play/RobotMode.h"
#include "play/SpeedSlots.h"
#include "profile/CoinType.h"
#include "profile/GameModes.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Quillmoor::Controllers::InputController;

namespace spotdiff {

namespace {

// Accepts null, so the result of a FindChild can be passed straight in and a missing child is
// simply skipped.
void Show(GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

// The first "/"-separated number of a score label; 0 when it has none.
int FirstScore(const engine::Text* label) {
    if (label == nullptr)
        return 0;
    const std::string& text = label->GetText();
    // Without a slash, find gives npos and substr keeps the whole text, so "3/10" reads as 3 and
    // "7" as 7. Text that does not parse gives the fallback 0.
    return ExtentionMenthods::TryParseInt(text.substr(0, text.find('/')), 0);
}

void SetScore(engine::Text* label, int score) {
    if (label != nullptr)
        label->SetText(std::to_string(score));
}

}  // namespace

int FindRoutine::CollectSound(int index, int total) {
    // Tested before the range check, so a last find beyond index 9 still gets its sound: index 11
    // of 12 answers kLastSound, while index 10 of 12 answers kNoSound.
    if (index + 1 == total)
        return kLastSound;
    if (index < 0 || index > 9 || index + 1 > total)
        return kNoSound;
    // The remainder wraps after eight clips: index 7 gives 7 + 1 = 8, index 8 gives 0 + 1 = 1.
    return index % 8 + 1;
}

// The answer is appended to child names such as "correct_trail_", so its spelling and capitals
// must match the template's children. The views point at literals and stay valid for the whole
// run.
std::string_view FindRoutine::ColourSet(bool robotOrDuel, bool isOtherPlayer) {
    if (!robotOrDuel)
        return "green";
    return isOtherPlayer ? "Red" : "Blue";
}

bool FindRoutine::IsFoundOn(const GameObject* parent, std::string_view differenceName) {
    if (parent == nullptr || parent->Parent() == nullptr)
        return false;
    // Compared in place: a tap asks this for each holder.
    constexpr std::string_view kMark = "Correct_";
    // Marks are siblings of the holder, not its children, because PlaceMark copies the template
    // under the holder's parent.
    const GameObject* beside = parent->Parent();
    for (std::size_t i = 0; i < beside->ChildCount(); ++i) {
        const std::string_view name = beside->GetChild(i)->Name();
        // The length is compared first, so a difference whose name merely begins another's does
        // not match: "Correct_12" has 10 characters and fails for "1", which needs 9.
        if (name.size() == kMark.size() + differenceName.size() && name.starts_with(kMark) &&
            name.substr(kMark.size()) == differenceName)
            return true;
    }
    return false;
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle during the wait. PlaceMark passes the "correct_" burst here, not the "power_blast_"
// child that FlyTrail shows.
engine::Routine FindRoutine::callBlastAnimaTrue(GameObject* markIn, std::string blastName) {
    const engine::Ref<GameObject> mark = markIn;
    co_await engine::WaitForSeconds(0.2);
    if (mark)
        if (GameObject* burst = mark->FindChild("CorrectAttempt/" + blastName))
            burst->SetActive(true);
}

// Run starts this at step 3, about when FlyTrail's tween ends and shows the blast, so the blast
// stays visible for roughly 0.7 s. On the second picture FlyTrail never shows it.
engine::Routine FindRoutine::CheckMarkParticle(GameObject* particleIn) {
    const engine::Ref<GameObject> particle = particleIn;
    if (!particle)
        co_return;
    co_await engine::WaitForSeconds(0.7);
    if (particle)
        particle->SetActive(false);
}

bool FindRoutine::PayBonusCoin(const std::string& name, GameObject* patch, GameObject*& coin,
                               GameObject*& text) {
    return parts_.screen.Bonus().Pay(name, patch, coin, text);
}

engine::Routine FindRoutine::Run(int index, GameObject* holderIn, const GameObject* tmplIn,
                                 std::string name, GameObject* patchIn, bool isOtherPlayer) {
    const LevelParts& s = parts_;
    // The raw pointers are wrapped before the first wait, so an object destroyed meanwhile reads
    // as null. The template stays raw because it is used only before that wait.
    const engine::Ref<GameObject> holder = holderIn;
    const engine::Ref<GameObject> patch = patchIn;
    if (holder == nullptr || holder->Parent() == nullptr || tmplIn == nullptr) {
        engine::LogWarning("Gameplay") << "find \"" << name << "\": no holder or template";
        co_return;
    }
    const GameModes mode = LevelMode::CurrentMode();
    // A creator copy counts twice the differences, so with 5 in the content the last find is index
    // 9 instead of 4.
    const int total =
        Constants::isCreatorCopy() ? s.content.totalDifference * 2 : s.content.totalDifference;
    const bool counts = holder.Get() == s.objects.parent_1.Get();

    // Step 1: the mark, its ring and trail, the burst, the coin and the sounds.
    StartFind(index, total, name, isOtherPlayer);
    const std::string set(ColourSet(LevelMode::IsRobotOrDuel(), isOtherPlayer));
    const std::string trailName = "correct_trail_" + set;
    const std::string burstName = "correct_" + set;
    const std::string blastName = "power_blast_" + set;
    GameObject* holderPatch = holder->FindChild(name);
    const engine::Ref<GameObject> mark =
        PlaceMark(holder.Get(), tmplIn, name, holderPatch, trailName, burstName, isOtherPlayer);
    // StartFind has already raised callCorrectAttempt and step 3 will not be reached, so the flag
    // is lowered here; otherwise a find would seem to be running forever.
    if (!mark) {
        engine::LogWarning("Gameplay") << "find \"" << name << "\": template not copied";
        s.finding.callCorrectAttempt = false;
        co_return;
    }
    GameObject* ring = mark->FindChild("CorrectAttempt");
    // Both stay null outside bonus mode and in a routine for which no coin was made, so the
    // cleanup in step 3 then receives nulls.
    GameObject* coin = nullptr;
    GameObject* text = nullptr;
    if (mode == GameModes::BonusMode)
        PayBonusCoin(name, patch.Get(), coin, text);
    const engine::Ref<GameObject> coinRef = coin;
    const engine::Ref<GameObject> textRef = text;
    StyleRing(mark.Get(), ring, holderPatch, patch.Get(), isOtherPlayer);
    PlayFindSound(index, isOtherPlayer);
    co_await engine::WaitForSeconds(0.5);

    // Step 2: the trail flies to the check icon.
    if (!mark)
        co_return;
    const engine::Ref<GameObject> trail = mark->FindChild(trailName);
    const engine::Ref<GameObject> blast = mark->FindChild(blastName);
    FlyTrail(holder.Get(), index, trail, blast);
    co_await engine::WaitForSeconds(0.4);

    // Step 3: the mark settles and the find counts.
    if (!mark)
        co_return;
    // The ring is a raw pointer held across two waits. Looking the child up again and comparing
    // addresses proves it is still there before it is dereferenced.
    if (ring != nullptr && mark->FindChild("CorrectAttempt") == ring) {
        if (auto* animator = ring->GetComponent<engine::Animator>())
            animator->SetEnabled(false);
        Show(ring->FindChild(burstName), false);
    }
    // The idle effect's trigger collider is content: the engine draws particles without
    // collisions, so only the effect itself is shown.
    Show(mark->FindChild("CorrectAttempt_Idle"), true);
    s.host.StartCoroutine(CheckMarkParticle(blast.Get()));
    // The flag is shared, so the first routine to get here lowers it for the others too. It is
    // lowered before CountFind, whose calls into the screen therefore see no find in progress.
    s.finding.callCorrectAttempt = false;
    if (mode == GameModes::BonusMode)
        s.screen.DestroyBonusCoins(coinRef.Get(), textRef.Get());
    if (counts)
        CountFind(index, total, isOtherPlayer);
}

// Runs once per holder for the same find, so its single-use effects need guards: the hint name is
// cleared after use, the raised flag stops a second cancel, and selectNameList stops a second
// count or send.
void FindRoutine::StartFind(int index, int total, const std::string& name, bool isOtherPlayer) {
    const LevelParts& s = parts_;
    // The find is counted about 0.9 s later, so this 3 s lock keeps further taps out until the
    // level's end has begun.
    if (index + 1 == total)
        InputController::DisableInputForDelay(3.0f);
    if (!s.hinting.currentShowhintDifferenceName.empty() &&
        s.hinting.currentShowhintDifferenceName == name) {
        Show(s.hinting.hintIdleAnim.Get(), false);
        if (s.hinting.hintAnimationObj)
            engine::Object::Destroy(s.hinting.hintAnimationObj.Get());
        s.hinting.currentShowhintDifferenceName.clear();
    }
    if (LevelMode::CurrentMode() == GameModes::SpeedMode) {
        InputController::DisableInputForDelay(5.0f);
        // The flag is read before it is raised below, so only the find's first routine cancels the
        // computer's pending find. Raising it earlier would make this condition impossible.
        if (!s.finding.callCorrectAttempt && Constants::isAIPlayer())
            Port<DuelPort>().CancelComputerFind();
        s.speed.ManageAttemptCallSpeedModeLessSec = true;
    }
    s.finding.callCorrectAttempt = true;
    // Opponent finds never enter the list. A find by the player raises the duel counter in any
    // duel, but is sent only when the opponent is a person.
    if (LevelMode::IsDuel() && !isOtherPlayer &&
        std::find(s.duel.selectNameList.begin(), s.duel.selectNameList.end(), name) ==
            s.duel.selectNameList.end()) {
        s.duel.selectNameList.push_back(name);
        Port<DuelPort>().AddPlayerCount();
        if (!Constants::isAIPlayer())
            Port<DuelPort>().SendFind(name, s.speed.speedModeCurrentAttempt, true);
    }
}

engine::Ref<GameObject> FindRoutine::PlaceMark(GameObject* holder, const GameObject* tmpl,
                                               const std::string& name, GameObject* holderPatch,
                                               const std::string& trailName,
                                               const std::string& burstName, bool isOtherPlayer) {
    const LevelParts& s = parts_;
    const engine::Ref<GameObject> mark = engine::Object::Instantiate(*tmpl, holder->Parent());
    if (!mark)
        return mark;
    mark->SetName("Correct_" + name);
    mark->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    // The reset has to come before the anchoring, or it would overwrite the patch's position. A
    // holder without that patch leaves the mark at its parent's origin.
    mark->rect().SetLocalPosition({0.0f, 0.0f, 0.0f});
    if (holderPatch != nullptr)
        mark->rect().SetAnchoredPosition(holderPatch->rect().AnchoredPosition());
    // Only the player's stretching ring is sized here, before the mark is shown; StyleRing handles
    // the player's fixed sizes and the opponent's rings.
    if (!isOtherPlayer && s.finding.isStrachable)
        FoundMarkStyle::SizeRing(mark.Get(), mark->FindChild("CorrectAttempt"), holderPatch, true);
    // An opponent's trail is not switched on, yet FlyTrail still moves it, because the end of that
    // move is what shows the blast.
    if (!isOtherPlayer)
        Show(mark->FindChild(trailName), true);
    s.host.StartCoroutine(callBlastAnimaTrue(mark.Get(), burstName));
    mark->SetActive(true);
    return mark;
}

void FindRoutine::StyleRing(GameObject* mark, GameObject* ring, GameObject* holderPatch,
                            GameObject* tappedPatch, bool isOtherPlayer) {
    if (!isOtherPlayer) {
        // A stretching ring was already sized in PlaceMark. With no tapped patch, or no fixed size
        // for it, the ring keeps the template's size.
        if (!parts_.finding.isStrachable && tappedPatch != nullptr && ring != nullptr) {
            if (auto size = FoundMarkStyle::FixedRingSize(tappedPatch->rect().SizeDelta()))
                ring->rect().SetSizeDelta(*size);
        }
        return;
    }
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const FoundMarkStyle::Ring style =
        FoundMarkStyle::OpponentRing(profile->otherPlayerProfileData.ShapeAndColor, *profile);
    // The stretch measures the holder's patch, the fixed sizes the tapped one.
    FoundMarkStyle::SizeRing(mark, ring, style.stretch ? holderPatch : tappedPatch, style.stretch);
    FoundMarkStyle::ApplyRing(ring, style);
}

void FindRoutine::PlayFindSound(int index, bool isOtherPlayer) {
    const LevelParts& s = parts_;
    if (isOtherPlayer) {
        ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.Opponent_Word_Complete);
        return;
    }
    switch (const int sound = CollectSound(index, s.content.totalDifference); sound) {
        case kNoSound:
            break;
        case kLastSound:
            ExtentionMenthods::audio_playOneShot(s.host.gameObject(),
                                                 s.objects.collectItem_LastSound);
            break;
        default: {
            const std::shared_ptr<engine::AudioClip>* clips[] = {
                &s.objects.collectItem_1Sound, &s.objects.collectItem_2Sound,
                &s.objects.collectItem_3Sound, &s.objects.collectItem_4Sound,
                &s.objects.collectItem_5Sound, &s.objects.collectItem_6Sound,
                &s.objects.collectItem_7Sound, &s.objects.collectItem_8Sound};
            // Zero and kLastSound are handled above, so sound is 1 to 8 here and sound - 1 stays
            // within the eight entries.
            ExtentionMenthods::audio_playOneShot(s.host.gameObject(), *clips[sound - 1]);
        }
    }
}

void FindRoutine::FlyTrail(GameObject* holder, int index, const engine::Ref<GameObject>& trail,
                           const engine::Ref<GameObject>& blast) {
    const LevelParts& s = parts_;
    const bool firstPicture =
        holder == s.objects.parent_1.Get() || holder == s.objects.parent_1L.Get();
    // The other picture's blast is left hidden as well, since only the tween's completion below
    // shows it.
    if (!firstPicture || !trail) {
        Show(trail.Get(), false);
        return;
    }
    trail->rect().SetAnchoredPosition3D({0.0f, 0.0f, -800.0f});
    // In speed mode the icons follow the slot rather than the find index: find 2 made in slot 5
    // flies to "imgChekGameplay_5".
    const int slot =
        LevelMode::CurrentMode() == GameModes::SpeedMode ? s.speed.speedModeCurrentAttempt : index;
    GameObject* check =
        s.objects.checkMarkParent
            ? s.objects.checkMarkParent->FindChild("imgChekGameplay_" + std::to_string(slot))
            : nullptr;
    // Without an icon the trail flies to where it already is, so the tween still completes and
    // swaps the trail for the blast.
    const Vector3 target = check != nullptr ? check->rect().Position() : trail->rect().Position();
    if (blast)
        blast->rect().SetPosition(target);
    // The references are captured by value, so the callback copes with a mark destroyed in flight.
    // The duration equals Run's second wait; change the two together.
    engine::Tweens::DoMove(trail.Get(), target, 0.4).OnComplete([trail, blast] {
        Show(trail.Get(), false);
        Show(blast.Get(), true);
    });
}

void FindRoutine::UpdateScores(bool isOtherPlayer, bool opponentCounts) {
    const LevelParts& s = parts_;
    UserProfile* profile = UserProfile::Instance();
    if (!isOtherPlayer) {
        // The label holds the running score: "3/10" is read as 3 and rewritten as plain "4", which
        // FirstScore can read again next time.
        const int mine = FirstScore(s.objects.MeScoreText.Get()) + 1;
        SetScore(s.objects.MeScoreText.Get(), mine);
        // The profile copy is kept equal to the label for both sides.
        if (profile != nullptr)
            profile->MePlayerProfileData.score = mine;
    } else if (opponentCounts) {
        // The duel's counter is at least 1 once counted; 0 means no duel counts, and the score
        // text counts on.
        const int counted = Port<DuelPort>().AddOtherPlayerCount();
        const int theirs = counted > 0 ? counted : FirstScore(s.objects.OtherScoreText.Get()) + 1;
        SetScore(s.objects.OtherScoreText.Get(), theirs);
        if (profile != nullptr)
            profile->otherPlayerProfileData.score = theirs;
    }
}

void FindRoutine::CountFind(int index, int total, bool isOtherPlayer) {
    const LevelParts& s = parts_;
    const GameModes mode = LevelMode::CurrentMode();
    const bool robotOrDuel = LevelMode::IsRobotOrDuel();
    const bool duel = LevelMode::IsDuel();
    if (!isOtherPlayer) {
        if (UserDataManager* data = UserDataManager::Existing())
            data->UpdateAchievementsProgress(1, 1, false);
    }
    // Speed mode leaves early: the check icon, the counter text and EndAtLastFind are all skipped,
    // and ManageSpeedModeTimer takes over from here.
    if (mode == GameModes::SpeedMode) {
        if (duel)
            UpdateScores(isOtherPlayer, Constants::isAIPlayer());
        s.screen.ManageSpeedModeTimer(true, isOtherPlayer, false);
        return;
    }
    ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.greenCheckmarkSound);
    GameObject* panel = s.objects.checkMarkParent.Get();
    const std::string n = std::to_string(index);
    if (panel != nullptr) {
        GameObject* check = panel->FindChild("imgChekGameplay_" + n);
        // The picture is swapped before the icon is shown below, so an opponent's find does not
        // first appear with the player's check.
        if (isOtherPlayer && check != nullptr && s.objects.redimgChek) {
            if (auto* image = check->GetComponent<engine::Image>())
                image->SetSprite(s.objects.redimgChek);
        }
        if (mode == GameModes::BonusMode)
            Show(panel->FindChild("imgCoinCircle_" + n), false);
        Show(check, true);
    }
    if (robotOrDuel) {
        // The second argument is false only in a duel against a person; the opponent's score is
        // then left untouched here.
        UpdateScores(isOtherPlayer, !duel || Constants::isAIPlayer());
    } else {
        if (GameObject* label = panel != nullptr ? panel->FindChild("differences_text") : nullptr)
            if (auto* t = label->GetComponent<engine::Text>())
                t->SetText(std::to_string(index + 1) + "/" +
                           std::to_string(s.content.totalDifference));
        if (mode == GameModes::BonusMode && index == 4)
            s.screen.AnimationForBonusMode();
    }
    // Must follow UpdateScores, because EndAtLastFind takes both scores from the labels and would
    // otherwise miss this find.
    if (index + 1 == total)
        EndAtLastFind(robotOrDuel);
}

void FindRoutine::EndAtLastFind(bool robotOrDuel) {
    const LevelParts& s = parts_;
    if (robotOrDuel) {
        UserProfile* profile = UserProfile::Instance();
        const int mine = FirstScore(s.objects.MeScoreText.Get());
        const int theirs = FirstScore(s.objects.OtherScoreText.Get());
        if (profile != nullptr) {
            profile->MePlayerProfileData.score = mine;
            profile->otherPlayerProfileData.score = theirs;
            // The finished round is taken off before the test: 2 becomes 1 and another round
            // starts, 1 becomes 0 and the scores decide. Without a profile the scores decide at
            // once.
            profile->currentRoundNo -= 1;
        }
        if (profile != nullptr && profile->currentRoundNo > 0) {
            // The next round starts whatever the scores are; only the final round compares them.
            s.host.StartCoroutine("resetAndFillMultiplayerMode",
                                  s.screen.resetAndFillMultiplayerMode());
        } else if (mine > theirs) {
            s.host.StartCoroutine("LevelCompleteAnimationComplete",
                                  s.screen.LevelCompleteAnimationComplete());
        } else {
            // A tie ends here too: 6 to 4 wins, 5 to 5 fails.
            s.screen.SpawnLevelFailed(false);
        }
        return;
    }
    if (s.hinting.isComboPowerApplied) {
        // The callback runs 2 s later and holds a plain pointer to the LevelParts, which must
        // therefore outlive the delay.
        s.host.Invoke("LevelCompleteAnimationCompleteAfterCombo", 2.0, [screen = &s] {
            screen->host.StartCoroutine("LevelCompleteAnimationComplete",
                                        screen->screen.LevelCompleteAnimationComplete());
        });
    } else {
        s.host.StartCoroutine("LevelCompleteAnimationComplete",
                              s.screen.LevelCompleteAnimationComplete());
    }
}

}  // namespace spotdiff
