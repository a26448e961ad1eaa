#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"

namespace spotdiff {

// The free-hint offer (window "FreeHintPopup"): 4 free hints for a rewarded video (placement
// FreeHintPopup), or `free_hint_count` free hints for a plain claim. No flow opens it yet.
//
// Contract: a completed video counts only when this window asked for it; each grant is booked
// once (UpdateTotalHint, free kind) and then the window closes through the back rule. Offline
// or without a video the notice windows open and the offer stays.
//
// Handlers: "OnGetItFreeButtonPressed", "OnClaimButtonPressed".
class FreeHintPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr int kVideoHints = 4;
    static constexpr double kVideoResultDelay = 0.5;

    void Bind(engine::Binder& binder) override;

    void OnGetItFreeButtonPressed();
    void OnClaimButtonPressed();
    void OnGetItFreeButton();
    void OnClaimButton();
    void OnVideoAdCompleted();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Grant(int hints);

    bool asked_ = false;
    bool done_ = false;
    engine::Subscription videoCompleted_;
    engine::Subscription videoFailed_;
};

}  // namespace spotdiff
