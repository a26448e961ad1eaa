/*
 * Fills the help card by switching on the parts that belong to the name its opener passes. Parts
 * are looked up by path under the card, and a missing one is logged without stopping the rest.
 */
#include "play/Hint_Help.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PropertyReader.h"

namespace spotdiff {

namespace {

void ShowPart(engine::GameObject& card, std::string_view path) {
    if (engine::GameObject* part = card.FindChild(path))
        part->SetActive(true);
    else
        engine::LogWarning("Hint_Help") << card.Name() << " has no \"" << path << "\"";
}

}  // namespace

void Hint_Help::Awake() {
    // A hand that is already set is kept; the lookup only fills an empty reference.
    if (!HandHelp)
        HandHelp = gameObject()->FindChild("SafeArea/HandHelp");
}

// Parts are only switched on here, so a second call with the other name leaves both texts shown.
void Hint_Help::SetHelpPositionAndText(const std::string& helpName) {
    if (helpName == "CustomizationHelp") {
        ShowPart(*gameObject(), "SafeArea/MainContent/Customization");
        if (HandHelp)
            HandHelp->SetActive(true);
        else
            engine::LogWarning("Hint_Help") << gameObject()->Name() << " has no pointing hand";
    } else if (helpName == "FunModeHelp") {
        ShowPart(*gameObject(), "SafeArea/MainContent/FunModeHelp");
    }
}

void Hint_Help::WriteProperties(nlohmann::json& out) const {
    out["IsBackAllow"] = IsBackAllow;
}

void Hint_Help::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "Hint_Help");
    reader.Bool("IsBackAllow", IsBackAllow);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
