#pragma once

#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Text.h"

namespace spotdiff {

// The confirmation after coins were credited for a video (window "ThanksForWatchingPopup").
// The opener credits the coins first, then opens the window and sets `coinValue`. On its first
// frame the window plays its sound, shows " X <coins>" and the credited message 0.2 s later,
// and 0.3 s after that counts the balance label up from the balance before the credit to the
// balance now: CountUpSteps gives the steps (whole `coinValue / min(coinValue, 25)` each, never
// beyond the balance, 0.5 / `coinValue` s apart after a first wait of 0.5 s). A credit of 0
// coins or fewer shows the balance without counting. OK closes the window by the back rule.
//
// Layout elements under "MainContent": "Amount" (txtCoinValue), "Credited" (txtCoinCredite),
// "CoinEffect" (coinAnimObj), "Balance" (coinContainer, holding the label "coinValue_text").
// Handler: "OnOkButtonPressed".
class ThanksForWatchingPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr double kTextDelay = 0.2;
    static constexpr double kCountDelay = 0.3;
    static constexpr double kFirstStepWait = 0.5;

    engine::Ref<engine::Text> txtCoinValue, txtCoinCredite;
    engine::Ref<engine::GameObject> coinAnimObj;
    engine::Ref<engine::GameObject> coinContainer;
    std::shared_ptr<engine::AudioClip> popupOpenSound;
    int coinValue = 0;
    engine::Ref<engine::Text> coinText;
    // The balance as the label shows it during the count-up.
    int curValue = 0;

    // The values the label shows, in order, counting from `from` by `coins` up to `to`; empty
    // for a credit of 0 or fewer.
    static std::vector<int> CountUpSteps(int from, int to, int coins);
    // Seconds between two steps; 0 for a credit of 0 or fewer.
    static double StepWait(int coins);

    void Bind(engine::Binder& binder) override;
    void OnOkButtonPressed();
    void OnOkButton();

  protected:
    void Start() override;

  private:
    engine::Routine Show();
    engine::Routine IncrementCoinEffect(int target);
    void coinanim();
};

}  // namespace spotdiff
