/*
 * Pays coins for a difference found in a bonus level and shows the payment. Pay does the work in a
 * fixed order: check that the name is unpaid, credit the player's record, put the coin and "+n"
 * objects on the patch, start the pulse and count-up routines, then note the name in the level's
 * record. The routines run on the screen and may outlast the objects they change, so they hold
 * Refs and test them after a wait. The count-up works back from the balance already credited.
 */
#include "play/BonusCoins.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/ExtentionMenthods.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "profile/CoinType.h"
#include "profile/LevelChoice.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"

using engine::GameObject;

namespace spotdiff {

namespace {

// A fresh copy of `tmpl` named `name` under `parent`, scale 1 and local position 0, shown.
GameObject* CopyOn(const engine::Ref<GameObject>& tmpl, GameObject* parent, const char* name) {
    GameObject* copy = ExtentionMenthods::CreateFromTemplate(tmpl.Get(), parent, true);
    if (copy == nullptr)
        return nullptr;
    // A fixed name and transform replace whatever the template carries. Pay later moves the text
    // sideways from this zero position.
    copy->SetName(name);
    copy->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    copy->rect().SetLocalPosition({0.0f, 0.0f, 0.0f});
    return copy;
}

}  // namespace

int BonusCoins::CoinValue(int remoteValue) {
    // 0 and -3 both become kDefaultCoinValue, while 1 is paid as it is.
    if (remoteValue < 1)
        return kDefaultCoinValue;
    return remoteValue;
}

int BonusCoins::CoinValue(const RemoteConfig* config) {
    if (config == nullptr)
        return kDefaultCoinValue;
    const int value = CoinValue(config->bonusModeCoinValue);
    // A difference means that the configured value was replaced, which is worth a log line since
    // the player gets another amount than the one set.
    if (value != config->bonusModeCoinValue)
        engine::LogWarning("Gameplay") << "bonus coin value " << config->bonusModeCoinValue
                                       << " cannot be paid; paying " << value;
    return value;
}

bool BonusCoins::IsPaid(std::string_view differencesDone, std::string_view name) {
    // find reports an empty name as present in any text, so without the first test an empty name
    // would count as paid.
    return !name.empty() && differencesDone.find(name) != std::string_view::npos;
}

int BonusCoins::Step(int coinValue) {
    // Keeps the division below from dividing by zero and the result at 1 or more, so the count-up
    // loop moves forward.
    if (coinValue < 1)
        return 1;
    // Integer division: a value of 10 gives 10 / 10 = 1, and 100 gives 100 / 25 = 4.
    return coinValue / std::min(coinValue, 25);
}

float BonusCoins::TextX(float patchX, float patchWidth) {
    // For a patch 80 wide the distance is 40 + 50 = 90: a patch at x 100 gets -90, one at x 0 or
    // -100 gets 90.
    return patchX > 0.0f ? -0.5f * patchWidth - kTextGap : 0.5f * patchWidth + kTextGap;
}

engine::Text* BonusCoins::CoinLabel() const {
    GameObject* panel = parts_.objects.bonusModeObj.Get();
    GameObject* label = panel != nullptr ? panel->FindChild("1000coin_text") : nullptr;
    return label != nullptr ? label->GetComponent<engine::Text>() : nullptr;
}

void BonusCoins::ShowBalance() {
    const UserProfile* profile = UserProfile::Instance();
    if (engine::Text* label = CoinLabel(); label != nullptr && profile != nullptr)
        label->SetText(std::to_string(profile->GetTotalCoin()));
}

bool BonusCoins::Pay(const std::string& name, GameObject* tappedPatch, GameObject*& coin,
                     GameObject*& text) {
    const LevelParts& s = parts_;
    // Cleared before the first return, so a caller does not keep objects from an earlier payment
    // when this one pays nothing.
    coin = nullptr;
    text = nullptr;
    const std::shared_ptr<LevelImageData> level = LevelChoice::Current().SelectLevelData();
    if (level == nullptr) {
        engine::LogWarning("Gameplay") << "bonus coin for \"" << name << "\": no level record";
        return false;
    }
    if (IsPaid(level->differencesDone, name))
        return false;
    const int value = CoinValue(RemoteConfig::Existing());
    // The coins first: a payment the record refuses shows nothing and keeps the difference
    // unpaid, so a later try pays it.
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->UpdateTotalCoin(value, CoinType::freeCoins)) {
        engine::LogWarning("Gameplay")
            << "bonus coin for \"" << name << "\": the player's record refused the coins";
        return false;
    }

    GameObject* holder = s.level.isPortrait ? s.objects.parent_1.Get() : s.objects.parent_1L.Get();
    GameObject* holderPatch = holder != nullptr ? holder->FindChild(name) : nullptr;
    // The objects hang on the patch that was tapped; the first picture's patch is the fallback.
    // With neither, the coins are still paid and only the objects are left out.
    GameObject* parent = tappedPatch != nullptr ? tappedPatch : holderPatch;
    if (parent != nullptr) {
        coin = CopyOn(s.objects.bonusCoinAnimationTemplate, parent, "CoinAnim");
        text = CopyOn(s.objects.bonusTextAnimationTemplate, parent, "TextAnim");
    }
    if (text != nullptr) {
        if (GameObject* amount = text->FindChild("coin_amount"))
            if (auto* label = amount->GetComponent<engine::Text>())
                label->SetText("+" + std::to_string(value));
        // The side and distance come from the first picture's patch when there is one, even if the
        // text hangs on the tapped patch. A text exists only with a parent, so this is not null.
        const GameObject* measured = holderPatch != nullptr ? holderPatch : parent;
        text->rect().SetAnchoredPosition(
            {TextX(measured->rect().AnchoredPosition().x, measured->rect().SizeDelta().x), 0.0f});
    }

    // Each routine is stopped by name before it starts again, so two quick payments do not leave
    // two pulses or two waiting count-ups.
    s.host.StopCoroutine("BonusModeCoinScaleAnim");
    s.host.StartCoroutine("BonusModeCoinScaleAnim", BonusModeCoinScaleAnim());
    s.host.StopCoroutine("coinanim");
    s.host.StartCoroutine("coinanim", coinanim(value));
    ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.coinCollectSound);

    // The first name goes in alone and later ones after a comma: "2_5_h", then "2_5_h,2_7_a".
    // IsPaid searches this text, so it is extended before the progress is updated.
    if (!level->differencesDone.empty())
        level->differencesDone += ",";
    level->differencesDone += name;
    if (UserDataManager* data = UserDataManager::Existing())
        data->UpdateLevelProgress(level->levelNo, true, true);
    return true;
}

engine::Routine BonusCoins::coinanim(int coinValue) {
    const engine::Ref<engine::Text> label = CoinLabel();
    if (!label)
        co_return;
    const UserProfile* profile = UserProfile::Instance();
    // The record already holds the payment, so the old balance is found by subtracting: 110 after
    // a payment of 10 starts the label at 100. Calling this before the coins are credited would
    // start the count too low.
    const int start = (profile != nullptr ? profile->GetTotalCoin() : 0) - coinValue;
    label->SetText(std::to_string(start));
    co_await engine::WaitForSeconds(kCountDelay);
    // Started without a name, so the stop of "coinanim" in Pay does not reach a count that has
    // begun.
    if (label)
        parts_.host.StartCoroutine(IncrementCoinEffect(coinValue, label.Get(), start, 0));
}

engine::Routine BonusCoins::IncrementCoinEffect(int coinValue, engine::Text* coinText, int curValue,
                                                int coin) {
    // A raw pointer could not show that the label was destroyed during a wait; the Ref can be
    // tested after each one.
    const engine::Ref<engine::Text> label = coinText;
    const int target = curValue + coinValue;
    if (coinValue < 1) {
        // Nothing to count: the balance shows at once.
        if (label)
            label->SetText(std::to_string(target));
        co_return;
    }
    const int step = Step(coinValue);
    co_await engine::WaitForSeconds(kCountStart);
    // `coin` counts the amount covered so far and `curValue` is the number shown. From 100 with a
    // value of 55 the step is 2: 27 passes reach 154, and the 28th would give 156 but is held at
    // 155.
    while (coin < coinValue) {
        // A value that the step does not divide ends on the balance, not past it.
        curValue = std::min(curValue + step, target);
        if (!label)
            co_return;
        label->SetText(std::to_string(curValue));
        // A value of 10 waits 0.05 s in each of its ten passes, 0.5 s in all. The early return
        // above keeps the divisor at 1 or more.
        co_await engine::WaitForSeconds(kCountSpan / coinValue);
        coin += step;
    }
}

// The panel starts to grow 0.8 s after the payment, reaches 1.2 times its size at 1.1 s, starts to
// shrink at 2.0 s and is back at 2.3 s. Both scales are absolute, so a pulse cut short while the
// panel is large does not add up with the next one, whose shrink brings it back to 1.
engine::Routine BonusCoins::BonusModeCoinScaleAnim() {
    co_await engine::WaitForSeconds(kPulseDelay);
    const engine::Ref<GameObject> panel = parts_.objects.bonusModeObj;
    if (!panel)
        co_return;
    engine::Tweens::DoScale(panel.Get(), kPulseScale, kPulseTween);
    co_await engine::WaitForSeconds(kPulseHold);
    if (panel)
        engine::Tweens::DoScale(panel.Get(), 1.0f, kPulseTween);
}

engine::Routine BonusCoins::DestroyBonusCoins(GameObject* coinObj) {
    const engine::Ref<GameObject> object = coinObj;
    if (!object)
        co_return;
    co_await engine::WaitForSeconds(kLinger);
    // Tested again because the object may have gone with its patch or screen during the wait.
    if (object)
        engine::Object::Destroy(object.Get());
}

}  // namespace spotdiff
