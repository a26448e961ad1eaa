#pragma once

#include <functional>
#include <optional>

#include "engine/Notice.h"
#include "frame/GameDataType.h"
#include "frame/GameType.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

// What the frame asks of the profile controller and the player record (folder profile). The
// bodies here are what happens while there is no profile controller: no values, nothing set.
class PlayerRecordPort {
  public:
    virtual ~PlayerRecordPort() = default;

    // The current game type; none while there is no profile controller.
    virtual std::optional<GameType> CurrentGameType() { return std::nullopt; }
    // Sets the game type of the level choice, while there is a profile controller.
    virtual void SetGameType(GameType /*type*/) {}
    // The scene's main canvas as the profile controller holds it; null without one.
    virtual const engine::GameObject* MainCanvas() { return nullptr; }
    // Joins the balance notice (kind, new total); the token leaves it. An empty token
    // without a profile layer.
    virtual engine::Subscription JoinBalances(std::function<void(GameDataType, int)> /*listener*/) {
        return {};
    }
    // The coin total of the player record; none while there is no record.
    virtual std::optional<int> CoinTotal() { return std::nullopt; }
};

}  // namespace spotdiff
