#pragma once

#include <string_view>

namespace Quillmoor::Controllers {

// A window's own say in the back rule. A window's controller implements it beside its
// behaviour base; the rule finds it among the window's components and asks it before it
// closes the window, but only while the window carries exactly the name the handler answers
// for: the same controller under another name is closed by the general rule.
//
// The answer may act (close itself through the stack, open another window): closes asked
// for while the rule runs are queued and run once the rule's run has ended (see BackRule).
class BackHandler {
  public:
    virtual ~BackHandler() = default;

    // The window name this handler answers for.
    virtual std::string_view BackWindowName() const = 0;
    // True lets the rule close the window; false leaves it open, and whatever this did is
    // the whole effect of the back press.
    virtual bool OnBackButtonPressed() = 0;
};

}  // namespace Quillmoor::Controllers
