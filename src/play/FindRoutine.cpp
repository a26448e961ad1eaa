#include "play/FindRoutine.h"

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/ElementTweens.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/windows/InputController.h"
#include "play/DuelPort.h"
#include "play/FoundMarkStyle.h"
#include "play/Gameplay.h"
#include "play/PlayState.h"
#include "profile/CoinType.h"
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

void Show(GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

// The first "/"-separated number of a score label; 0 when it has none.
int FirstScore(const engine::Text* label) {
    if (label == nullptr)
        return 0;
    const std::string& text = label->GetText();
    return ExtentionMenthods::TryParseInt(text.substr(0, text.find('/')), 0);
}

void SetScore(engine::Text* label, int score) {
    if (label != nullptr)
        label->SetText(std::to_string(score));
}

}  // namespace

int FindRoutine::CollectSound(int index, int total) {
    if (index + 1 == total)
        return kLastSound;
    if (index < 0 || index > 9 || index + 1 > total)
        return kNoSound;
    return index % 8 + 1;
}

std::string_view FindRoutine::ColourSet(bool robotOrDuel, bool isOtherPlayer) {
    if (!robotOrDuel)
        return "green";
    return isOtherPlayer ? "Red" : "Blue";
}

bool FindRoutine::PayBonusCoin(const std::string& name, GameObject* patch, GameObject*& coin,
                               GameObject*& text) {
    return screen_.Bonus().Pay(name, patch, coin, text);
}

engine::Routine FindRoutine::Run(int index, GameObject* holderIn, const GameObject* tmplIn,
                                 std::string name, GameObject* patchIn, bool isOtherPlayer) {
    Gameplay& s = screen_;
    const engine::Ref<GameObject> holder = holderIn;
    const engine::Ref<GameObject> patch = patchIn;
    if (holder == nullptr || holder->Parent() == nullptr || tmplIn == nullptr) {
        engine::LogWarning("Gameplay") << "find \"" << name << "\": no holder or template";
        co_return;
    }
    const GameModes mode = Gameplay::CurrentMode();
    const int total = Constants::isCreatorCopy() ? s.totalDifference() * 2 : s.totalDifference();
    const bool counts = holder.Get() == s.parent_1().Get();

    // Step 1: the mark, its ring and trail, the burst, the coin and the sounds.
    StartFind(index, total, name, isOtherPlayer);
    const std::string set(ColourSet(Gameplay::IsRobotOrDuel(), isOtherPlayer));
    const std::string trailName = "correct_trail_" + set;
    const std::string burstName = "correct_" + set;
    const std::string blastName = "power_blast_" + set;
    GameObject* holderPatch = holder->FindChild(name);
    const engine::Ref<GameObject> mark =
        PlaceMark(holder.Get(), tmplIn, name, holderPatch, trailName, burstName, isOtherPlayer);
    if (!mark) {
        engine::LogWarning("Gameplay") << "find \"" << name << "\": template not copied";
        s.callCorrectAttempt() = false;
        co_return;
    }
    GameObject* ring = mark->FindChild("CorrectAttempt");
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
    if (ring != nullptr && mark->FindChild("CorrectAttempt") == ring) {
        if (auto* animator = ring->GetComponent<engine::Animator>())
            animator->SetEnabled(false);
        Show(ring->FindChild(burstName), false);
    }
    // The idle effect's trigger collider is content: the engine draws particles without
    // collisions, so only the effect itself is shown.
    Show(mark->FindChild("CorrectAttempt_Idle"), true);
    s.StartCoroutine(s.CheckMarkParticle(blast.Get()));
    s.callCorrectAttempt() = false;
    if (mode == GameModes::BonusMode)
        s.DestroyBonusCoins(coinRef.Get(), textRef.Get());
    if (counts)
        CountFind(index, total, isOtherPlayer);
}

void FindRoutine::StartFind(int index, int total, const std::string& name, bool isOtherPlayer) {
    Gameplay& s = screen_;
    if (index + 1 == total)
        InputController::DisableInputForDelay(3.0f);
    if (!s.currentShowhintDifferenceName().empty() && s.currentShowhintDifferenceName() == name) {
        Show(s.hintIdleAnim().Get(), false);
        if (s.hintAnimationObj())
            engine::Object::Destroy(s.hintAnimationObj().Get());
        s.currentShowhintDifferenceName().clear();
    }
    if (Gameplay::CurrentMode() == GameModes::SpeedMode) {
        InputController::DisableInputForDelay(5.0f);
        if (!s.callCorrectAttempt() && Constants::isAIPlayer())
            Port<DuelPort>().CancelComputerFind();
        s.ManageAttemptCallSpeedModeLessSec() = true;
    }
    s.callCorrectAttempt() = true;
    if (Gameplay::IsDuel() && !isOtherPlayer &&
        std::find(s.selectNameList().begin(), s.selectNameList().end(), name) ==
            s.selectNameList().end()) {
        s.selectNameList().push_back(name);
        Port<DuelPort>().AddPlayerCount();
        if (!Constants::isAIPlayer())
            Port<DuelPort>().SendFind(name, s.speedModeCurrentAttempt(), true);
    }
}

engine::Ref<GameObject> FindRoutine::PlaceMark(GameObject* holder, const GameObject* tmpl,
                                               const std::string& name, GameObject* holderPatch,
                                               const std::string& trailName,
                                               const std::string& burstName, bool isOtherPlayer) {
    Gameplay& s = screen_;
    const engine::Ref<GameObject> mark = engine::Object::Instantiate(*tmpl, holder->Parent());
    if (!mark)
        return mark;
    mark->SetName("Correct_" + name);
    mark->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    mark->rect().SetLocalPosition({0.0f, 0.0f, 0.0f});
    if (holderPatch != nullptr)
        mark->rect().SetAnchoredPosition(holderPatch->rect().AnchoredPosition());
    if (!isOtherPlayer && s.isStrachable())
        FoundMarkStyle::SizeRing(mark.Get(), mark->FindChild("CorrectAttempt"), holderPatch, true);
    if (!isOtherPlayer)
        Show(mark->FindChild(trailName), true);
    s.StartCoroutine(s.callBlastAnimaTrue(mark.Get(), burstName));
    mark->SetActive(true);
    return mark;
}

void FindRoutine::StyleRing(GameObject* mark, GameObject* ring, GameObject* holderPatch,
                            GameObject* tappedPatch, bool isOtherPlayer) {
    if (!isOtherPlayer) {
        if (!screen_.isStrachable() && tappedPatch != nullptr && ring != nullptr) {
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
    Gameplay& s = screen_;
    if (isOtherPlayer) {
        ExtentionMenthods::audio_playOneShot(s.gameObject(), s.Opponent_Word_Complete());
        return;
    }
    switch (const int sound = CollectSound(index, s.totalDifference()); sound) {
        case kNoSound:
            break;
        case kLastSound:
            ExtentionMenthods::audio_playOneShot(s.gameObject(), s.collectItem_LastSound());
            break;
        default: {
            const Gameplay::ClipPtr* clips[] = {&s.collectItem_1Sound(), &s.collectItem_2Sound(),
                                                &s.collectItem_3Sound(), &s.collectItem_4Sound(),
                                                &s.collectItem_5Sound(), &s.collectItem_6Sound(),
                                                &s.collectItem_7Sound(), &s.collectItem_8Sound()};
            ExtentionMenthods::audio_playOneShot(s.gameObject(), *clips[sound - 1]);
        }
    }
}

void FindRoutine::FlyTrail(GameObject* holder, int index, const engine::Ref<GameObject>& trail,
                           const engine::Ref<GameObject>& blast) {
    Gameplay& s = screen_;
    const bool firstPicture = holder == s.parent_1().Get() || holder == s.parent_1L().Get();
    if (!firstPicture || !trail) {
        Show(trail.Get(), false);
        return;
    }
    trail->rect().SetAnchoredPosition3D({0.0f, 0.0f, -800.0f});
    const int slot =
        Gameplay::CurrentMode() == GameModes::SpeedMode ? s.speedModeCurrentAttempt() : index;
    GameObject* check =
        s.checkMarkParent()
            ? s.checkMarkParent()->FindChild("imgChekGameplay_" + std::to_string(slot))
            : nullptr;
    const Vector3 target = check != nullptr ? check->rect().Position() : trail->rect().Position();
    if (blast)
        blast->rect().SetPosition(target);
    engine::Tweens::DoMove(trail.Get(), target, 0.4).OnComplete([trail, blast] {
        Show(trail.Get(), false);
        Show(blast.Get(), true);
    });
}

void FindRoutine::UpdateScores(bool isOtherPlayer, bool opponentCounts) {
    Gameplay& s = screen_;
    UserProfile* profile = UserProfile::Instance();
    if (!isOtherPlayer) {
        const int mine = FirstScore(s.MeScoreText().Get()) + 1;
        SetScore(s.MeScoreText().Get(), mine);
        if (profile != nullptr)
            profile->MePlayerProfileData.score = mine;
    } else if (opponentCounts) {
        // The duel's counter is at least 1 once counted; 0 means no duel counts, and the score
        // text counts on.
        const int counted = Port<DuelPort>().AddOtherPlayerCount();
        const int theirs = counted > 0 ? counted : FirstScore(s.OtherScoreText().Get()) + 1;
        SetScore(s.OtherScoreText().Get(), theirs);
        if (profile != nullptr)
            profile->otherPlayerProfileData.score = theirs;
    }
}

void FindRoutine::CountFind(int index, int total, bool isOtherPlayer) {
    Gameplay& s = screen_;
    const GameModes mode = Gameplay::CurrentMode();
    const bool robotOrDuel = Gameplay::IsRobotOrDuel();
    const bool duel = Gameplay::IsDuel();
    if (!isOtherPlayer) {
        if (UserDataManager* data = UserDataManager::Existing())
            data->UpdateAchievementsProgress(1, 1, false);
    }
    if (mode == GameModes::SpeedMode) {
        if (duel)
            UpdateScores(isOtherPlayer, Constants::isAIPlayer());
        s.ManageSpeedModeTimer(true, isOtherPlayer, false);
        return;
    }
    ExtentionMenthods::audio_playOneShot(s.gameObject(), s.greenCheckmarkSound());
    GameObject* panel = s.checkMarkParent().Get();
    const std::string n = std::to_string(index);
    if (panel != nullptr) {
        GameObject* check = panel->FindChild("imgChekGameplay_" + n);
        if (isOtherPlayer && check != nullptr && s.redimgChek()) {
            if (auto* image = check->GetComponent<engine::Image>())
                image->SetSprite(s.redimgChek());
        }
        if (mode == GameModes::BonusMode)
            Show(panel->FindChild("imgCoinCircle_" + n), false);
        Show(check, true);
    }
    if (robotOrDuel) {
        UpdateScores(isOtherPlayer, !duel || Constants::isAIPlayer());
    } else {
        if (GameObject* label = panel != nullptr ? panel->FindChild("differences_text") : nullptr)
            if (auto* t = label->GetComponent<engine::Text>())
                t->SetText(std::to_string(index + 1) + "/" + std::to_string(s.totalDifference()));
        if (mode == GameModes::BonusMode && index == 4)
            s.AnimationForBonusMode();
    }
    if (index + 1 == total)
        EndAtLastFind(robotOrDuel);
}

void FindRoutine::EndAtLastFind(bool robotOrDuel) {
    Gameplay& s = screen_;
    if (robotOrDuel) {
        UserProfile* profile = UserProfile::Instance();
        const int mine = FirstScore(s.MeScoreText().Get());
        const int theirs = FirstScore(s.OtherScoreText().Get());
        if (profile != nullptr) {
            profile->MePlayerProfileData.score = mine;
            profile->otherPlayerProfileData.score = theirs;
            profile->currentRoundNo -= 1;
        }
        if (profile != nullptr && profile->currentRoundNo > 0) {
            s.StartCoroutine("resetAndFillMultiplayerMode", s.resetAndFillMultiplayerMode());
        } else if (mine > theirs) {
            s.StartCoroutine("LevelCompleteAnimationComplete", s.LevelCompleteAnimationComplete());
        } else {
            s.SpawnLevelFailed(false);
        }
        return;
    }
    if (s.isComboPowerApplied()) {
        s.Invoke("LevelCompleteAnimationCompleteAfterCombo", 2.0, [screen = &s] {
            screen->StartCoroutine("LevelCompleteAnimationComplete",
                                   screen->LevelCompleteAnimationComplete());
        });
    } else {
        s.StartCoroutine("LevelCompleteAnimationComplete", s.LevelCompleteAnimationComplete());
    }
}

}  // namespace spotdiff
