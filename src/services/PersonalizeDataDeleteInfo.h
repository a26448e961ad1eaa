#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The page about a pending personal-data erasure request (window "PersonalizeDataDeleteInfo").
// Until the request is cancelled the back key runs the page's own back action instead of
// closing it.
class PersonalizeDataDeleteInfo : public engine::Behaviour,
                                  public Quillmoor::Controllers::BackHandler {
  public:
    // The erasure request was cancelled from this page.
    bool CancelDataReq = false;

    // Asked by the back rule. True when the request was cancelled (the rule then closes the
    // page). Otherwise runs the back action and answers false.
    bool OnBackButtonPressed() override;
    // The back rule asks this controller on the window of this name.
    std::string_view BackWindowName() const override { return "PersonalizeDataDeleteInfo"; }
    // The page's back action. It has no effect yet: the page stays open until its request is
    // settled.
    void OnBack();
};

}  // namespace spotdiff
