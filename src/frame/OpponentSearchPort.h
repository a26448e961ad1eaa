#pragma once

namespace engine {
class AudioSource;
}

namespace spotdiff {

// What the frame asks of the duel's opponent search screen (folder duel). The bodies here are
// what happens while there is no search screen.
class OpponentSearchPort {
  public:
    virtual ~OpponentSearchPort() = default;

    // The search screen's own sound source; null while there is no search screen.
    virtual engine::AudioSource* SearchSound() { return nullptr; }
};

}  // namespace spotdiff
