#pragma once

#include <functional>
#include <optional>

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
// record exists. Nothing is written while `curruntText` is unset or destroyed.
class TextStatusUpdater : public engine::Behaviour {
  public:
    TextStatusUpdater();

    // The balances come from the profile controller above the frame; installed by the start-up
    // wiring (game/GameWiring). Empty links show nothing.
    struct Links {
        // Joins the balance notice (kind, new total); the token leaves it.
        std::function<engine::Subscription(std::function<void(GameDataType, int)>)> balances;
        // The coin total of the player record; none while there is no record.
        std::function<std::optional<int>()> coinTotal;
    };
    static inline Links links;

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
