#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Toggle.h"
#include "engine/UiEvent.h"

namespace spotdiff {

// The terms-and-policy window ("PersonalizeOfferTermsAndPolicy"), reached from the consent
// window before consent is given: two toggles, personalised adverts on and off. It starts with
// the toggle of the record's choice on. Turning "on" on while the record says off saves on
// (modified, the time now), closes the window and applies it to the ads network; turning "off"
// on while the record says on asks the confirmation below. No cloud write: the cloud layer has
// not started yet. The toggles react also while input is closed. Close closes the window
// (button pattern: 0.5 s block, tap sound, 0.3 s).
//
// Layout: "MainContent/Choices/PersonalizeOn" and "MainContent/Choices/Personalizeoff" (the
// two toggles, in one toggle group); handlers
// "OnCloseButtonClick", "onPrivacyPolicyClicked", "onTermsPolicyClicked".
class PersonalizeOfferTermsAndPolicy : public engine::Behaviour, public engine::LayoutBound {
  public:
    engine::Ref<engine::Toggle> PersonalizeOn;
    engine::Ref<engine::Toggle> Personalizeoff;

    void Bind(engine::Binder& binder) override;

    // The toggles' change handlers.
    void OnPersonalizeAccept();
    void OnDeniedPersonalize();
    // The confirmation was left without agreeing: "on" is on again, "off" off.
    void OnBackFromConfirmation();

    void OnCloseButtonClick();
    void OnClose();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::UiEvent<bool>::ListenerId onListener_ = 0;
    engine::UiEvent<bool>::ListenerId offListener_ = 0;
};

// Its confirmation ("PersonalizeOfferTemsPolicyConfirmation"): Agree saves personalised adverts
// off (modified, the time now), closes this window and, as it hides, the terms-and-policy
// window too, and applies the choice to the ads network; no cloud write. Leaving it without
// agreeing (go back or the back key) turns the terms-and-policy toggles back to on.
//
// Handlers "OnAgree", "OnGoBack".
class TermsAndPolicyConfirmation : public engine::Behaviour, public engine::LayoutBound {
  public:
    // The window that opened this one.
    engine::Ref<PersonalizeOfferTermsAndPolicy> TermsAndPolicyObj;
    // The player agreed.
    bool OnAgreeClick = false;

    void Bind(engine::Binder& binder) override;
    void OnAgree();
    void OnGoBack();
    void Agree();
    void GoBack();

  protected:
    void OnDisable() override;
};

}  // namespace spotdiff
