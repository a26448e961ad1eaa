#pragma once

#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace spotdiff {

struct LevelParts;
class RemoteConfig;

// The coins a bonus level pays: every difference found for the first time in the level pays
// the coin value in free coins at once, and the level's progress row remembers the name
// (`differencesDone`), so a replay pays only for the differences not paid before.
//
// A payment shows a copy of the coin template ("CoinAnim") and of the "+n" template
// ("TextAnim", its child "coin_amount" reading "+" and the value) on the patch, the "+n"
// beside it on the side towards the picture's centre; it pulses the mode's top panel
// ("BonusModeCoinScaleAnim") and counts its coin label ("1000coin_text") up from the old
// balance to the new one ("coinanim"). Both routines run under those names on the screen, so
// a new payment first stops the running ones; a count already under way goes on writing the
// label. The find routine hands both objects to DestroyBonusCoins at its third step; they go
// 1 s later.
//
// The coin value is the remote `bonusModeCoinValue` as set; a value of 0 or below (the count-up
// divides by it) is refused and the built-in kDefaultCoinValue is paid instead. A value the
// balance cannot hold is refused by the record, which then pays nothing (see Pay).
//
// Main loop only.
class BonusCoins {
  public:
    static constexpr int kDefaultCoinValue = 10;
    // The count-up: its delay after a payment, its pause before the first step, and the span
    // its steps take together.
    static constexpr double kCountDelay = 1.0;
    static constexpr double kCountStart = 0.2;
    static constexpr double kCountSpan = 0.5;
    // The panel pulse: its delay, the time of its grow and of its shrink, the time from the
    // grow's start to the shrink's start, and its scale.
    static constexpr double kPulseDelay = 0.8;
    static constexpr double kPulseTween = 0.3;
    static constexpr double kPulseHold = 1.2;
    static constexpr float kPulseScale = 1.2f;
    // How long a coin or "+n" object stays after it is handed over.
    static constexpr double kLinger = 1.0;
    // The gap between the "+n" text and the patch's edge.
    static constexpr float kTextGap = 50.0f;

    explicit BonusCoins(const LevelParts& screen) : parts_(screen) {}
    BonusCoins(const BonusCoins&) = delete;
    BonusCoins& operator=(const BonusCoins&) = delete;

    // The coin value paid per difference (see the class note); the default without settings.
    static int CoinValue(const RemoteConfig* config);
    static int CoinValue(int remoteValue);
    // Whether `name` counts as paid in the row's `differencesDone` (the paid names joined by
    // ","): the text holds it anywhere, so a name stored with its picture's extension
    // ("2_5_h.png") also covers the same difference found as "2_5_h". The names of one level
    // share their level number and carry a number and a letter after it, so no other name of
    // the level is held inside a paid one.
    static bool IsPaid(std::string_view differencesDone, std::string_view name);
    // The amount one step of the count-up adds: the value over the smaller of the value and
    // 25, so at most 25 steps.
    static int Step(int coinValue);
    // The anchored x of the "+n" text under a patch at anchored x `patchX`, `patchWidth` wide:
    // left of a patch right of the picture centre, right of one at or left of it.
    static float TextX(float patchX, float patchWidth);

    // Pays `name` unless the level's row lists it: the coins, the objects on `tappedPatch`
    // (without one, on the patch of that name in the first picture of the current layout),
    // the sound, the pulse and the count-up, and the row written with the name added. True
    // when it paid; the objects made come back through `coin` and `text` (null when not
    // made). When the player's record refuses the coins nothing is shown or written.
    bool Pay(const std::string& name, engine::GameObject* tappedPatch, engine::GameObject*& coin,
             engine::GameObject*& text);
    // The coin label shows the balance (the level's start).
    void ShowBalance();

    // Routines run on the screen (see the class note).
    engine::Routine coinanim(int coinValue);
    engine::Routine IncrementCoinEffect(int coinValue, engine::Text* coinText, int curValue,
                                        int coin);
    engine::Routine BonusModeCoinScaleAnim();
    engine::Routine DestroyBonusCoins(engine::GameObject* coinObj);

  private:
    engine::Text* CoinLabel() const;

    const LevelParts& parts_;
};

}  // namespace spotdiff
