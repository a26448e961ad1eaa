#pragma once

#include "soundgen/WavFile.h"

namespace tools::soundgen {

// The game's background tunes: mono loops whose last sample runs on into the first, so the
// player can repeat them without a seam (note tails past the end sound at the start).
class MusicComposer {
  public:
    MusicComposer() = delete;

    // Menu music: a gentle eight-bar tune in C at 88 beats a minute (about 21.8 s).
    static WavFile MenuLoop();
    // Duel music: a livelier twelve-bar loop in A minor at 132 beats a minute with a beat
    // (about 21.8 s).
    static WavFile DuelLoop();
};

}  // namespace tools::soundgen
