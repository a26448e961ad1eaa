#pragma once

#include <functional>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/HandlerProvider.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace spotdiff {

// Sounds of the opponent search, cued by its animation: "onFind_opponent_Ding" plays
// `find_opponent_Ding` once through the interface sound player; "onStopThisAudioSource" stops
// the search window's own audio source, asked of the opponent-search port (the window is
// looked up in the scene when not yet known; without a window or source nothing happens).
class animatorSounds : public engine::Behaviour, public engine::HandlerProvider {
  public:
    std::shared_ptr<engine::AudioClip> find_opponent_Ding;

    void onFind_opponent_Ding();
    void onStopThisAudioSource();

    std::function<void()> FindHandler(std::string_view name) override;
};

}  // namespace spotdiff
