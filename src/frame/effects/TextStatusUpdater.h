#pragma once

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "frame/GameDataType.h"

namespace engine {
class Text;
}

namespace spotdiff {

// A label that shows one balance of the player (coins or hints) while it is shown.
//
// Showing it joins the profile's balance notice and, for a coin label while the player record
// exists, writes the coin balance at once; hiding it leaves the notice. Each notice of the
// label's kind writes its new total as a decimal integer. Until then the label keeps the text
// it was authored with: a hint label always, a coin label when it comes up before the player
// record exists. Nothing is written while `curruntText` is unset or destroyed. The balances
// come from the profile controller through the player-record port; without one the label
// keeps its authored text.
class TextStatusUpdater : public engine::Behaviour {
  public:
    TextStatusUpdater();

    GameDataType curruntDataType = GameDataType::Coin;
    engine::Ref<engine::Text> curruntText;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;

  private:
    void OnGameDataUpdated(GameDataType kind, int total);
    void Show(int total);
};

}  // namespace spotdiff
