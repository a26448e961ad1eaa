#pragma once

#include <string>

#include "engine/Component.h"

namespace spotdiff {

// Remembers the font a label had before the first switch to a language that needs its own
// font, so that the label gets it back when the player leaves that language.
class ManageFontType : public engine::Component {
  public:
    std::string originalFont;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
};

}  // namespace spotdiff
