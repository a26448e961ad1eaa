#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/windows/BackHandler.h"

namespace engine {
class LoadContext;
}

namespace spotdiff {

// The pointing-hand help card over the chapter screen (window "HintHelp", also opened under the
// name "FunModeHelp", and the difference-selection card "Hint_Help"). The card decides whether
// the back key may close it; the flag comes with the window's layout and is raised by code that
// lets the player leave early.
//
// The opener picks what the card shows with SetHelpPositionAndText: the customise help shows
// "SafeArea/MainContent/Customization" and the pointing hand, the fun-mode help
// "SafeArea/MainContent/FunModeHelp"; the chapter screen closes the fun-mode variant itself on
// the next tap. What the card shows is only the opener's choice: a card whose opener picks
// nothing keeps its layout as it is.
//
// JSON: "IsBackAllow" (bool, default false). The hand is the child "SafeArea/HandHelp", found
// when the card comes up (none in a card without it).
class Hint_Help : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    bool IsBackAllow = false;
    // The pointing hand of the customise help.
    engine::Ref<engine::GameObject> HandHelp;

    // "CustomizationHelp" shows the customise text and the hand; "FunModeHelp" shows the
    // fun-mode text; any other name changes nothing. A part the card lacks is reported and
    // skipped.
    void SetHelpPositionAndText(const std::string& helpName);

    // Asked by the back rule: true lets the rule close the card; false leaves it open and
    // does nothing else.
    bool OnBackButton() const { return IsBackAllow; }
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "HintHelp"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
};

}  // namespace spotdiff
