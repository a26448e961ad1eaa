#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The personalised-offer question (window "PersonalizeOfferAccept"), asked of an EU player
// after consent, and again at every start until it is answered. Its description shows the four
// texts "txtRewardsAdsDesc_1".."_4" of the current language, one a line.
//
// Accept allows personalised adverts (status and modified flag on, the time now; saved, so the
// choice outlives a start without a cloud write) and closes the window. Thanks opens the
// turning-off confirmation, whose agreement closes this window too. The back key may close the
// window only once the player has answered.
//
// Hiding the window after an answer settles the question: "PersonalizeOfferAcceptSet" = 1,
// the services start, input is blocked for 0.5 s. Hiding it in any case rebuilds the level
// index, so that the level names follow the level difficulty the consent has just chosen. A
// window taken down unanswered (the program ending) settles nothing: the question comes back at
// the next start.
//
// Layout: "MainContent/Description" (the text label); handlers "OnAccept", "OnThanks".
class PersonalizeOfferAccept : public engine::Behaviour,
                               public engine::LayoutBound,
                               public Quillmoor::Controllers::BackHandler {
  public:
    static constexpr float kBlock = 0.5f;
    static constexpr float kDelay = 0.3f;

    engine::Ref<engine::Text> Description;
    // The player has answered the question.
    bool IfUserInput = false;

    void Bind(engine::Binder& binder) override;

    // Asked by the back rule: true lets the rule close the window; false leaves it open. No
    // other effect.
    bool OnBackButtonPressed() override { return IfUserInput; }
    // The back rule asks this controller on the window of this name.
    std::string_view BackWindowName() const override { return "PersonalizeOfferAccept"; }

    // Press handlers (the button pattern), then the actions they run by name.
    void OnAccept();
    void OnThanks();
    void Accept();
    void Thanks();

  protected:
    void Start() override;
    void OnDisable() override;
};

}  // namespace spotdiff
