#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace spotdiff {

struct LevelParts;
struct LevelImageData;

// The find routine's bookkeeping and the player's found-mark style.
struct FindState {
    // Differences found.
    int correctAttemptCount = 0;

    // The found-mark colours.
    engine::Color selectedSpotOuterColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color selectedSpotInnerColor{1.0f, 1.0f, 1.0f, 1.0f};

    // A find routine is between its first and third step.
    bool callCorrectAttempt = false;

    // The chosen mark shape stretches to the patch size.
    bool isStrachable = false;

    // The player's found-mark pictures.
    std::string selectedSpotShadowSprite;
    std::string selectedSpotOuterSprite;
    std::string selectedSpotInnerSprite;
};

// The find routine of the level screen: one routine per picture holder for every find, all
// four sharing one find index. It puts the found mark ("Correct_" + the difference's name,
// a copy of the holder orientation's template under the holder's parent, anchored on the
// holder's patch), flies its trail to the top panel's check icon, plays the find sounds, pays
// the bonus-mode coin once per difference and, in the `parent_1` routine only, counts the find
// (achievement, check icon, counter or scores) and starts the level's end after the last one.
//
// Timings: the mark and its trail at once, the burst 0.2 s later; 0.5 s later the trail flies
// for 0.4 s from the first picture's mark to the check icon (hidden at once on the second
// picture); 0.4 s after that the mark settles and the find is counted.
//
// Colour sets: green, except in the robot mode and duels (Blue for the player, Red for the
// opponent). The collect sounds follow CollectSound. Main loop only.
class FindRoutine {
  public:
    // What CollectSound answers: none, collectItem_1Sound .. collectItem_8Sound, or
    // collectItem_LastSound.
    static constexpr int kNoSound = 0;
    static constexpr int kLastSound = 9;

    explicit FindRoutine(const LevelParts& screen) : parts_(screen) {}
    FindRoutine(const FindRoutine&) = delete;
    FindRoutine& operator=(const FindRoutine&) = delete;

    // One holder's routine (see the class note). `tappedPatch` may be null (finds made for
    // the opponent or by the author build).
    engine::Routine Run(int index, engine::GameObject* holder, const engine::GameObject* tmpl,
                        std::string name, engine::GameObject* tappedPatch, bool isOtherPlayer);

    // The collect sound of the player's own find number `index` (from 0) in a level of
    // `total` differences: the last find plays the last sound whatever its index; earlier
    // finds 0..9 play 1..8, 1, 2; later ones play none.
    static int CollectSound(int index, int total);
    // The name of a colour set: "green", "Blue" or "Red".
    static std::string_view ColourSet(bool robotOrDuel, bool isOtherPlayer);
    // The marks of a found difference: true when `parent`'s parent holds "Correct_" + name.
    static bool IsFoundOn(const engine::GameObject* parent, std::string_view differenceName);
    // After 0.2 s shows "CorrectAttempt/" + `blastName` under the mark (when it still exists).
    static engine::Routine callBlastAnimaTrue(engine::GameObject* mark, std::string blastName);
    // When `particle` exists, hides it 0.7 s later.
    static engine::Routine CheckMarkParticle(engine::GameObject* particle);

    // Bonus mode: pays the coin of `name` unless the level record already holds it (see
    // BonusCoins::IsPaid); appends
    // it and writes the record's row (BonusCoins::Pay). True when it paid. Coin and text
    // objects are placed on `patch` and returned through the out parameters (null when not
    // made).
    bool PayBonusCoin(const std::string& name, engine::GameObject* patch, engine::GameObject*& coin,
                      engine::GameObject*& text);

  private:
    // Step 1's bookkeeping: the input lock at the last find, the hint pointer on this
    // difference cleared, the speed mode's attempt, the duel's find sent once.
    void StartFind(int index, int total, const std::string& name, bool isOtherPlayer);
    // The mark copied under the holder's parent and shown with its trail and burst; null
    // when the template cannot be copied.
    engine::Ref<engine::GameObject> PlaceMark(engine::GameObject* holder,
                                              const engine::GameObject* tmpl,
                                              const std::string& name,
                                              engine::GameObject* holderPatch,
                                              const std::string& trailName,
                                              const std::string& burstName, bool isOtherPlayer);
    // The player's fixed ring size, or the opponent's ring style.
    void StyleRing(engine::GameObject* mark, engine::GameObject* ring,
                   engine::GameObject* holderPatch, engine::GameObject* tappedPatch,
                   bool isOtherPlayer);
    void PlayFindSound(int index, bool isOtherPlayer);
    // Step 2: the first picture's trail flies to the check icon; elsewhere it hides.
    void FlyTrail(engine::GameObject* holder, int index,
                  const engine::Ref<engine::GameObject>& trail,
                  const engine::Ref<engine::GameObject>& blast);
    // The part of a find counted once, by the `parent_1` routine.
    void CountFind(int index, int total, bool isOtherPlayer);
    // The score labels and the profile's scores after a find in the robot mode or a duel.
    void UpdateScores(bool isOtherPlayer, bool opponentCounts);
    // After the last find: the next round, the win or the loss by score; else the level end.
    void EndAtLastFind(bool robotOrDuel);

    const LevelParts& parts_;
};

}  // namespace spotdiff
