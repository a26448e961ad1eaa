#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "frame/windows/BackHandler.h"

namespace engine {
class LoadContext;
}

namespace spotdiff {

// The pointing-hand help card over the chapter screen (window "HintHelp"). The card decides
// whether the back key may close it; the flag comes with the window's layout and is raised by
// code that lets the player leave early.
//
// JSON: "IsBackAllow" (bool, default false).
class Hint_Help : public engine::Behaviour, public Quillmoor::Controllers::BackHandler {
  public:
    bool IsBackAllow = false;

    // Asked by the back rule: true lets the rule close the card; false leaves it open and
    // does nothing else.
    bool OnBackButton() const { return IsBackAllow; }
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "HintHelp"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
};

}  // namespace spotdiff
