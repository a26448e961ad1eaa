/*
 * Confirms a coin credit by counting the balance label up to a balance that already includes it.
 * Start launches Show, which fills in the texts and schedules coinanim; that works out the
 * starting balance and hands over to IncrementCoinEffect, which plays the values from
 * CountUpSteps. No coins are granted here, so the opener must have credited them before the count
 * begins.
 */
#include "results/ThanksForWatchingPopup.h"

#include <algorithm>

#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {
// Sets the step size and is no hard limit on the steps: 49 coins give a step of 1 and so 49
// values.
constexpr int kMostSteps = 25;
}

std::vector<int> ThanksForWatchingPopup::CountUpSteps(int from, int to, int coins) {
    std::vector<int> shown;
    if (coins <= 0)
        return shown;
    // The divisor never exceeds coins, so the step is at least 1 and the loop ends. For 200 coins
    // the step is 8, giving 25 values.
    const int step = coins / std::min(coins, kMostSteps);
    int value = from;
    for (int counted = 0; counted < coins; counted += step) {
        // The cap absorbs an uneven last step: 55 coins go by 2 in 28 steps, which would overshoot
        // by 1.
        value = std::min(value + step, to);
        shown.push_back(value);
    }
    return shown;
}

// The wait shrinks with the credit, not with the step count: 10 coins wait 0.05 s a step, 200
// coins 0.0025 s.
double ThanksForWatchingPopup::StepWait(int coins) {
    return coins > 0 ? 0.5 / static_cast<double>(coins) : 0.0;
}

void ThanksForWatchingPopup::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Amount", txtCoinValue);
    binder.Element("MainContent/Credited", txtCoinCredite);
    binder.Object("MainContent/CoinEffect", coinAnimObj);
    binder.Object("MainContent/Balance", coinContainer);
    binder.Handler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
}

void ThanksForWatchingPopup::Start() {
    StartCoroutine("Show", Show());
}

engine::Routine ThanksForWatchingPopup::Show() {
    if (popupOpenSound)
        if (UIAudioController* audio = UIAudioController::Instance())
            audio->OnPlayAudioOneShot(popupOpenSound);
    co_await engine::WaitForSeconds(kTextDelay);
    LocalizationExtention::setText(txtCoinValue.Get(), " X " + std::to_string(coinValue));
    LocalizationExtention::setFormattedTextWithID(txtCoinCredite.Get(), "txt_coinsCredited",
                                                  TextFormation("###", std::to_string(coinValue)));
    Invoke("coinanim", kCountDelay, [this] { coinanim(); });
}

void ThanksForWatchingPopup::coinanim() {
    if (engine::GameObject* effect = coinAnimObj.Get())
        effect->SetActive(true);
    // The layout binds only the container, so its label is looked up here before the first text is
    // set.
    if (engine::GameObject* container = coinContainer.Get())
        if (engine::GameObject* label = container->FindChild("coinValue_text"))
            coinText = label->GetComponent<engine::Text>();
    const UserProfile* profile = UserProfile::Instance();
    const int balance = profile != nullptr ? profile->GetTotalCoin() : 0;
    if (coinValue <= 0) {
        // Nothing to count: the balance as it is.
        curValue = balance;
        LocalizationExtention::setText(coinText.Get(), std::to_string(curValue));
        return;
    }
    // With a balance of 1200 after a credit of 200, the count starts at 1000.
    curValue = balance - coinValue;
    LocalizationExtention::setText(coinText.Get(), std::to_string(curValue));
    StartCoroutine("IncrementCoinEffect", IncrementCoinEffect(balance));
}

engine::Routine ThanksForWatchingPopup::IncrementCoinEffect(int target) {
    // The whole list is fixed before the first wait, so a balance that changes during the count is
    // not followed.
    const std::vector<int> steps = CountUpSteps(curValue, target, coinValue);
    const double wait = StepWait(coinValue);
    co_await engine::WaitForSeconds(kFirstStepWait);
    for (int value : steps) {
        curValue = value;
        LocalizationExtention::setText(coinText.Get(), std::to_string(curValue));
        co_await engine::WaitForSeconds(wait);
    }
}

void ThanksForWatchingPopup::OnOkButtonPressed() {
    ButtonPattern::Press(
        *this, "OnOkButton", [this] { OnOkButton(); }, ButtonPattern::kTap);
}

void ThanksForWatchingPopup::OnOkButton() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
