#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/HandlerProvider.h"

namespace engine {
class AudioClip;
}

namespace spotdiff {

// Sounds of the duel intro, cued by its animation: the events "onPlayer_Stand" and "onVS"
// play `Player_Stand` and `VS` once through the interface sound player (heard only while
// sound effects are on).
class PlayerStartanimatorSounds : public engine::Behaviour, public engine::HandlerProvider {
  public:
    std::shared_ptr<engine::AudioClip> Player_Stand;
    std::shared_ptr<engine::AudioClip> VS;

    void onPlayer_Stand();
    void onVS();

    std::function<void()> FindHandler(std::string_view name) override;
};

}  // namespace spotdiff
