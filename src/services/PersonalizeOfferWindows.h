#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"

namespace spotdiff {

// The personalised-advert windows after consent, and the turning-off confirmation they share
// with the personalised-offer question. Every button follows the button pattern (0.5 s input
// block, tap sound, the action 0.3 s later; the policy links block 0.3 s). The choice is saved,
// written to the cloud profile (nothing offline) and applied to the ads network.

// "PersonalizeOfferOffConfiration": confirms turning personalised adverts off. Agree saves the
// choice (off, modified, the time now), writes it to the cloud, closes this window and, as it
// hides, the window beneath it ("PersonalizeOfferAccept" or "PersonalizeOfferOff"); Go back
// closes only this one. Handlers "OnAgree", "OnGoBack".
class PersonalizeOfferOffConfirmation : public engine::Behaviour, public engine::LayoutBound {
  public:
    // True until the player agreed.
    bool IsGoback = true;

    void Bind(engine::Binder& binder) override;
    void OnAgree();
    void OnGoBack();
    void Agree();
    void GoBack();

  protected:
    void OnDisable() override;
};

// "PersonalizeOfferOff", from the settings while personalised adverts are on: its off button
// opens the confirmation above; close closes it. Handlers "OnOffButtonClick",
// "OnCloseButonClick", "onPrivacyPolicyClicked", "onTermsPolicyClicked".
class PersonalizeOfferOff : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnOffButtonClick();
    void OnCloseButonClick();
    void OnOffClick();
    void onClick();
};

// "PersonalizeOfferOn", from the settings while personalised adverts are off: turning them on
// saves the choice (on, modified, the time now), writes it to the cloud, closes the window and
// applies it to the ads network. Handlers "OnPersonalizeOn", "OnCloseButton",
// "onPrivacyPolicyClicked", "onTermsPolicyClicked".
class PersonalizeOfferOn : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnPersonalizeOn();
    void OnCloseButton();
    void PersonalizeOn();
    void OnClose();
};

// "PersonalizeOfferLegal", the settings' legal window: the data request closes it and opens
// the erasure information ("PersonalizeDataDeleteInfo") while an erasure is pending, else the
// erasure request ("PersonalizeDataDeleteRequest"). Handlers "OnDataRequestButtonPress",
// "OnCloseButtonClick", "onPrivacyPolicyClicked", "onTermsPolicyClicked".
class PersonalizeLegal : public engine::Behaviour, public engine::LayoutBound {
  public:
    void Bind(engine::Binder& binder) override;
    void OnDataRequestButtonPress();
    void OnCloseButtonClick();
    void DataRequest();
    void OnClose();
};

// The policy links of these windows and of the terms-and-policy window: the handlers
// "onPrivacyPolicyClicked" and "onTermsPolicyClicked" on `owner`.
void BindPolicyLinks(engine::Behaviour& owner, engine::Binder& binder);

}  // namespace spotdiff
