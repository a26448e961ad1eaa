#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace spotdiff {

// The consent window ("GDPRPopup"), opened by the home screen at start while consent was never
// given. It shows the combined terms-and-policy button and hides the two separate links. The
// back key does nothing on it (the back rule), so consent is given only by its accept button.
//
// Accept stores "GDPRPopup" = 1 and "NewUserNewLevelDifficulty" = 1 and marks the record's
// consent. A player outside the EU, or one who already chose in the terms-and-policy window,
// is settled at once ("PersonalizeOfferAcceptSet" = 1; personalised adverts on with the time
// now when no choice was made), the services start, the window closes, input is blocked for
// 0.5 s and the level index is rebuilt. An EU player without a choice gets the personalised-
// offer question next ("PersonalizeOfferAcceptSet" = 0 until it is answered). In both cases the
// consent time and policy version are set and the record saved, the house adverts reload and
// the ads network takes the personalisation flag.
//
// Layout: "MainContent/comBtnTerms", "MainContent/btnPrivacyPolicy" and
// "MainContent/btnTermsOfServices" (the three link buttons); handlers "OnAcceptButton",
// "OnTermsAndPolicy", "onPrivacyPolicyClicked", "onTermsPolicyClicked".
class NewGdprPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr float kAcceptBlock = 1.0f;
    static constexpr float kAcceptDelay = 1.0f;
    static constexpr float kTermsBlock = 0.5f;
    static constexpr float kTermsDelay = 1.0f;

    engine::Ref<engine::GameObject> comBtnTerms;
    engine::Ref<engine::GameObject> btnPrivacyPolicy;
    engine::Ref<engine::GameObject> btnTermsOfServices;

    void Bind(engine::Binder& binder) override;

    // Press handlers (the button pattern), then the actions they run by name.
    void OnAcceptButton();
    void OnTermsAndPolicy();
    void Accept();
    void TermsAndPolicy();

  protected:
    void OnEnable() override;
};

}  // namespace spotdiff
